/*
 * Loads chat scripts for one character and language and checks what the library makes of them: the
 * episode list, lookups by name, the step texts with their file lines, and the faults it logs.
 * Episodes enter either from disk through Load or from a string through AddEpisode, and both land
 * in the same list that the searches and the label check read. Load also sets the character whose
 * name later becomes the default sender.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "game/chat/SwoonixChatLibrary.h"
#include "tests/support/SceneFixture.h"

namespace {

std::vector<std::string> Names(const SwoonixChatLibrary& library) {
  std::vector<std::string> names;
  for (const ChatEpisode& episode : library.chatData()) names.push_back(episode.name);
  return names;
}

TEST(SwoonixChatLibrary, LoadsTheScriptsOfOneLanguageInByteOrder) {
  Engine::Resources resources(SceneFixture::TestData() / "chat" / "loader");
  SwoonixChatLibrary library;
  ASSERT_TRUE(library.Load(resources, "Dewi", "id"));
  // Names compare byte by byte, not as numbers: "1" sorts before "2", so 10 precedes 2, and
  // capital "E" sorts before small "e".
  EXPECT_EQ(Names(library), (std::vector<std::string>{"Episode 10", "Episode 2", "episode 1"}));
  EXPECT_EQ(library.chatData()[0].file, "Room/SwoonixChat/Dewi/id/Episode 10.txt");
  // The byte order mark is not part of the first step.
  EXPECT_EQ(library.chatData()[0].fixedConversationStep, (std::vector<std::string>{"spawnChat(LeftChat;\"ten\")"}));

  EXPECT_EQ(library.SelectedEpisode("")->name, "Episode 10");
  EXPECT_EQ(library.SearchEpisode("Episode 2")->fixedConversationStep[0], "spawnChat(LeftChat;\"two\")");
  EXPECT_EQ(library.SearchEpisode("Episode 1"), nullptr);  // names match exactly
  EXPECT_EQ(library.SelectedEpisode("Episode 3"), nullptr);

  EXPECT_FALSE(library.Load(resources, "Dewi", "en"));
  // A failed load also drops the episodes of the earlier one, so no stale language stays behind.
  EXPECT_TRUE(library.chatData().empty());
}

TEST(SwoonixChatLibrary, ReadsTheLanguageAndEpisodeKeys) {
  Engine::Prefs prefs(nullptr);
  // With nothing stored under the key, the language falls back to "id".
  EXPECT_EQ(SwoonixChatLibrary::Language(prefs), "id");
  prefs.SetString("LangPref", "en");
  EXPECT_EQ(SwoonixChatLibrary::Language(prefs), "en");
  EXPECT_EQ(SwoonixChatLibrary::EpisodeSelectedKey("Aira"), "Aira_Swoonix_Episode_Selected");
  EXPECT_EQ(SwoonixChatLibrary::ChattingDataPath("Aira"), "Room/SwoonixChat/Aira");
}

TEST(SwoonixChatLibrary, ReadsStepsWithTheirCharacterAndFileLine) {
  SwoonixChatLibrary library;
  Engine::Resources resources(SceneFixture::TestData() / "chat" / "loader");
  library.Load(resources, "Dewi", "id");
  library.AddEpisode("Extra", "\n\nspawnChat(LeftChat;\"x\")\nspawnChta()\n::OptionChat == \"k\"::\n", "Extra.txt");
  const ChatEpisode& extra = *library.SearchEpisode("Extra");
  EXPECT_EQ(extra.stepLines, (std::vector<int>{3, 4, 5}));
  // A label resolves to its step index, 2, and not to its file line, 5.
  EXPECT_EQ(extra.LabelStep("k"), 2);
  EXPECT_EQ(extra.LabelStep("x"), -1);

  ChatStep step = library.ReadStep(extra, 0);
  // The script names no sender; "Dewi" was remembered from Load, although this episode came
  // through AddEpisode.
  EXPECT_EQ(step.sender, "Dewi");
  EXPECT_EQ(step.where, "Extra.txt:3");

  Engine::LogCapture log;
  library.LogFaults(extra);
  EXPECT_EQ(log.text(), "warning: Extra.txt:4: unknown command \"spawnChta\"\n");
}

TEST(SwoonixChatLibrary, SearchAllEpisodesReportsLabelsRepeatedAcrossFiles) {
  SwoonixChatLibrary library;
  library.AddEpisode("A", "::OptionChat == \"end\"::\n::OptionChat == \"a\"::\n");
  library.AddEpisode("B", "::OptionChat == \"end\"::\n");
  std::vector<OptionChatting> all;
  Engine::LogCapture log;
  // True means a repeat was found, not that the search succeeded. All three labels are still
  // collected, the repeated one included.
  EXPECT_TRUE(library.SearchAllEpisodes(all));
  EXPECT_EQ(all.size(), 3u);
  EXPECT_TRUE(log.Contains("Optionduplicateitem : ::OptionChat == \"end\"::"));
  EXPECT_TRUE(log.Contains("StatusOptionDuplicateAll : True"));

  SwoonixChatLibrary clean;
  clean.AddEpisode("A", "::OptionChat == \"a\"::\n");
  std::vector<OptionChatting> none;
  log.Clear();
  EXPECT_FALSE(clean.SearchAllEpisodes(none));
  EXPECT_TRUE(log.Contains("StatusOptionDuplicateAll : False"));
}

}  // namespace
