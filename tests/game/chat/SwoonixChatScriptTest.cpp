/*
 * Checks the script reader from raw file text to finished steps, without a scene. Text is cut into
 * trimmed lines that remember their file line, each line is split at brackets and separators, and
 * the pieces become a ChatStep with its command, fields and faults. Malformed input is not thrown
 * out: the step keeps what could be read and lists the rest as faults. Labels take a second path,
 * into a table that turns a jump key into a step index. The small splitting and trimming helpers
 * are tested on their own too, since the odd results of whole lines follow from them.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/chat/SwoonixChatScript.h"
#include "game/shared/PriceText.h"

namespace {

using Strings = std::vector<std::string>;

Strings StepTexts(std::string_view file) {
  Strings texts;
  for (const ScriptLine& line : SwoonixChatScript::CutSteps(file)) texts.push_back(line.text);
  return texts;
}

// No file position is passed, so faults read through this helper carry no "file:line: " prefix.
// "Aira" is the character that becomes the default sender of left messages.
ChatStep Read(std::string_view text) { return SwoonixChatScript::ReadStep(text, 0, "Aira"); }

TEST(SwoonixChatScript, CutsFilesIntoTrimmedStepsWhateverTheLineEnds) {
  const Strings expected = {"spawnChat(LeftChat;\"a\")", "waitForClick()", "endChat()"};
  // The four files differ in line ends, blanks and notes but must give the same three steps. In
  // the last one "||" drops the whole line wherever it stands, so the message "a || b" vanishes
  // just like the note.
  const std::array<std::string, 4> files = {
      "spawnChat(LeftChat;\"a\")\nwaitForClick()\nendChat()\n",
      "spawnChat(LeftChat;\"a\")\r\nwaitForClick()\r\nendChat()",
      "\r\n   \n\t spawnChat(LeftChat;\"a\")  \r\r\n\nwaitForClick()\n \nendChat()\n\n",
      "spawnChat(LeftChat;\"a\")\rwaitForClick()\rspawnChat(LeftChat;\"a || b\")\r||note\rendChat()",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(StepTexts(file), expected);
    // Splitting first and filtering afterwards must agree with CutSteps, which does both and keeps
    // line numbers.
    EXPECT_EQ(SwoonixChatScript::CheckAndAssignString(SwoonixChatScript::SplitFileLines(file)), expected);
  }
}

TEST(SwoonixChatScript, KeepsTheFileLineOfEveryStep) {
  // CR LF and a lone CR each end one line; dropped lines still count.
  auto lines = SwoonixChatScript::CutSteps("a()\r\n\r\n|| note\rb()\n  \nc()");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].fileLine, 1);
  EXPECT_EQ(lines[1].fileLine, 4);
  EXPECT_EQ(lines[2].fileLine, 6);
}

TEST(SwoonixChatScript, SplitsAtSeparatorsIntoAtMostCountPieces) {
  static constexpr std::array<char, 2> chars = {';', '_'};
  // Cutting stops once four pieces are off, and the fifth keeps the rest with its separators:
  // "d;e;f". Two separators in a row give an empty piece, so field positions stay fixed.
  EXPECT_EQ(SwoonixChatScript::CheckAndSplitingString("a;;b_c;d;e;f", chars, 5), (Strings{"a", "", "b", "c", "d;e;f"}));
  EXPECT_EQ(SwoonixChatScript::CheckAndSplitingString(";", chars, 5), (Strings{"", ""}));
  // A count of 1 leaves no room for a cut and returns the text whole; a count of 0 returns
  // nothing.
  EXPECT_EQ(SwoonixChatScript::CheckAndSplitingString("a;b", chars, 1), (Strings{"a;b"}));
  EXPECT_TRUE(SwoonixChatScript::CheckAndSplitingString("a;b", chars, 0).empty());
  static constexpr std::array<std::string_view, 4> texts = {"(", ")", "::", "=="};
  // Separators of several characters match as a whole. The "::" at either end leaves an empty
  // piece there, so the key is in the third piece, still with its blank and quotes.
  EXPECT_EQ(SwoonixChatScript::CheckAndSplitingString("::OptionChat == \"k\"::", texts, 5),
            (Strings{"", "OptionChat ", " \"k\"", ""}));
  EXPECT_EQ(SwoonixChatScript::CheckAndSplitingString("a(b)c(d)e(f)g", texts, 5),
            (Strings{"a", "b", "c", "d", "e(f)g"}));
}

// With neither flag set both ends go; a flag limits the removal to one end. Text too short to lose
// a letter becomes or stays empty rather than failing, as "x" and "" show.
TEST(SwoonixChatScript, RemovesFirstAndLastLetterInEachMode) {
  struct Case {
    std::string_view in;
    bool onlyFirst, onlyLast;
    std::string_view out;
  };
  const Case cases[] = {
      {"\"ab\"", false, false, "ab"}, {"\"ab\"", true, false, "ab\""}, {"\"ab\"", false, true, "\"ab"},
      {"\"ab\"", true, true, "\"ab"},  // onlyLast wins
      {"x", false, false, ""},        {"", false, false, ""},           {"", true, false, ""},
      {"", false, true, ""},
      // A character is a whole UTF-8 sequence.
      {"\xE2\x80\x9Chai\xE2\x80\x9D", false, false, "hai"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SwoonixChatScript::RemoveFirstAndLastLetter(c.in, c.onlyFirst, c.onlyLast), c.out)
        << c.in << " first=" << c.onlyFirst << " last=" << c.onlyLast;
  }
}

TEST(SwoonixChatScript, AcceptsEveryWordFullAndWithoutItsFirstLetterInAnyCase) {
  struct Case {
    std::string_view line;
    ChatCommand command;
  };
  // Case and blanks around the word do not matter, and the brackets may be missing, as in
  // "endchat". The shortened form does not extend to goto: "oto" is unknown. One letter too many,
  // as in "spawnChats", is unknown as well.
  const Case cases[] = {
      {"spawnChat(LeftChat;\"x\")", ChatCommand::SpawnChat},
      {"PAWNCHAT(LeftChat;\"x\")", ChatCommand::SpawnChat},
      {"  spawnChat  (LeftChat;\"x\")", ChatCommand::SpawnChat},
      {"spawnChatBtn(RightChat;\"x\")", ChatCommand::SpawnChatBtn},
      {"pawnchatbtn(RightChat;\"x\")", ChatCommand::SpawnChatBtn},
      {"pawnChoice(Choice;\"You\")", ChatCommand::SpawnChoice},
      {"pawnImage(ChatPhotoLeft;\"a\";1;1;0C)", ChatCommand::SpawnImage},
      {"pawnVoice(ChatVoiceLeft;\"a\";0C)", ChatCommand::SpawnVoice},
      {"pawnDialog(\"t\")", ChatCommand::SpawnDialog},
      {"etCooldown(1;0C)", ChatCommand::SetCooldown},
      {"etNextEpisode(\"\";\"e\")", ChatCommand::SetNextEpisode},
      {"etEndChat(success; \"m\")", ChatCommand::SetEndChat},
      {"ndChat()", ChatCommand::EndChat},
      {"endchat", ChatCommand::EndChat},
      {"aitForClick()", ChatCommand::WaitForClick},
      {"GoTo(k)", ChatCommand::Goto},
      {"oto(k)", ChatCommand::Unknown},
      {"oadOption()", ChatCommand::LoadOption},
      {"spawnChats(LeftChat;\"x\")", ChatCommand::Unknown},
      {"::OptionChat == \"k\"::", ChatCommand::Label},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.line).command, c.command) << c.line;
}

TEST(SwoonixChatScript, ReadsSpawnChatSenderAndSentence) {
  struct Case {
    std::string_view line;
    ChatSide side;
    std::string_view sender, sentence;
  };
  // With two fields the second is the sentence and the sender is implied by the side's spelling;
  // with three, the second names the sender. An unrecognised side gives None but still reads the
  // sentence.
  const Case cases[] = {
      {"spawnChat(LeftChat;\"x\")", ChatSide::Left, "Aira", "x"},
      // Only the exact "LeftChat" names the character; the side itself is case-free.
      {"spawnChat(leftchat;\"x\")", ChatSide::Left, "You", "x"},
      {"spawnChat( LeftChat ;\"x\")", ChatSide::Left, "You", "x"},
      {"spawnChat(RightChat;\"You\";\"I'm fine, thanks!\")", ChatSide::Right, "You", "I'm fine, thanks!"},
      {"spawnChat(LeftChat;\"Mia\";\"hey\")", ChatSide::Left, "Mia", "hey"},
      {"spawnChat(Middle;\"x\")", ChatSide::None, "You", "x"},
      // The argument ends at the "(": the quote and the trailing space are stripped off.
      {"spawnChat(LeftChat;\"What (really)?\")", ChatSide::Left, "Aira", "What"},
      // A stray space costs the sentence its first letter.
      {"spawnChat(LeftChat; \"Hi\")", ChatSide::Left, "Aira", "\"Hi"},
  };
  for (const Case& c : cases) {
    ChatStep s = Read(c.line);
    EXPECT_EQ(s.side, c.side) << c.line;
    EXPECT_EQ(s.sender, c.sender) << c.line;
    EXPECT_EQ(s.sentence, c.sentence) << c.line;
  }
  EXPECT_TRUE(Read("spawnChat(LeftChat;\"x\")").faults.empty());
  EXPECT_EQ(Read("spawnChat(LeftChat;\"What (really)?\")").faults.size(), 2u);  // cut text and lost quote
  EXPECT_EQ(Read("spawnChat(LeftChat; \"Hi\")").faults.size(), 1u);
}

TEST(SwoonixChatScript, KeepsTheWordAndFieldsAsThePlayerReadsThem) {
  ChatStep s = Read("  SpawnChat  (LeftChat;\"a\";\"b\";c;d;e;f)");
  EXPECT_EQ(s.rawWord, "  SpawnChat  ");
  EXPECT_EQ(s.word, "spawnchat");
  // Arguments are cut into at most five and keep their quotes; those come off later, when a named
  // field such as the sentence is filled. Text after the fourth ";" stays together in the last
  // one.
  EXPECT_EQ(s.args, (Strings{"LeftChat", "\"a\"", "\"b\"", "c", "d;e;f"}));
  EXPECT_EQ(Read("goto( spaced key )").args, (Strings{" spaced key "}));
  // The key keeps its blanks, so a goto finds its label only if the label's key has the same ones.
  EXPECT_EQ(Read("goto( spaced key )").gotoKey, " spaced key ");
  EXPECT_TRUE(Read("loadOption(ignored)").args.empty());
  EXPECT_TRUE(Read("::OptionChat == \"k\"::").args.empty());
}

TEST(SwoonixChatScript, ReadsTheFieldsOfEveryCommand) {
  // Here the price is written in quotes, and they are stripped; image, voice and cooldown prices
  // stand bare.
  ChatStep btn = Read("spawnChatBtn(RightChat;\"You\";\"Sure\";\"20D\")");
  EXPECT_EQ(btn.sentence, "Sure");
  EXPECT_EQ(btn.price, "20D");
  EXPECT_EQ(Read("spawnChatBtn(RightChat;\"System.Skip\")").sentence, "System.Skip");
  // A missing price leaves the field empty.
  EXPECT_EQ(Read("spawnChatBtn(RightChat;\"System.Skip\")").price, "");

  ChatStep image = Read("spawnImage(ChatPhotoLeft;\"beach_01\";600;800.5;15C)");
  EXPECT_EQ(image.side, ChatSide::Left);
  EXPECT_EQ(image.imageName, "beach_01");
  EXPECT_FLOAT_EQ(image.width, 600);
  EXPECT_FLOAT_EQ(image.height, 800.5f);
  EXPECT_EQ(image.price, "15C");
  EXPECT_TRUE(image.faults.empty());
  // Image sides must match in case, unlike the sides of spawnChat, where "leftchat" is accepted.
  EXPECT_EQ(Read("spawnImage(chatphotoleft;\"a\";1;1;0C)").side, ChatSide::None);

  ChatStep voice = Read("spawnVoice(ChatVoiceRight;\"hello\";3D)");
  EXPECT_EQ(voice.side, ChatSide::Right);
  EXPECT_EQ(voice.clipName, "hello");
  EXPECT_EQ(voice.price, "3D");

  EXPECT_EQ(Read("spawnDialog(\"Monday\")").title, "Monday");

  ChatStep cooldown = Read("setCooldown(3600;50C)");
  EXPECT_FLOAT_EQ(cooldown.seconds, 3600);
  EXPECT_EQ(cooldown.price, "50C");

  ChatStep next = Read("setNextEpisode(\"Scene3\";\"Episode 2\";\"Scene3_Done\";\"Start\";\"\")");
  EXPECT_EQ(next.scene, "Scene3");
  EXPECT_EQ(next.nextEpisode, "Episode 2");
  EXPECT_EQ(next.finishKey, "Scene3_Done");
  EXPECT_EQ(next.block, "Start");
  EXPECT_EQ(next.costumeScene, "");
  // With a scene named, the step does not advance by itself, in contrast to labels and unknown
  // words.
  EXPECT_FALSE(next.Advances());
  // Without a scene the story fields are not read, so they may be left out.
  ChatStep skip = Read("setNextEpisode(\"SkipScene\";\"Episode 2\")");
  EXPECT_EQ(skip.nextEpisode, "Episode 2");
  EXPECT_TRUE(skip.faults.empty());

  // The blank before the message does no harm here, while in spawnChat it would cost the sentence
  // its first letter.
  ChatStep end = Read("setEndChat(success; \"You two had a wonderful time.\")");
  EXPECT_EQ(end.result, "success");
  EXPECT_EQ(end.message, "You two had a wonderful time.");
  EXPECT_TRUE(end.faults.empty());
}

TEST(SwoonixChatScript, ReportsMalformedNumbersAndPricesWithoutThrowing) {
  struct Case {
    std::string_view line;
    std::string_view fault;
  };
  // Each line has a single mistake, so exactly one fault is expected. Numbers take a point and no
  // comma, and "inf" is refused although common parsers accept it. A price is digits followed by C
  // or D: a sign, a fraction or a letter in the amount is refused, and 99999999999 does not fit a
  // 32-bit int.
  const Case cases[] = {
      {"setCooldown(36,5;50C)", "\"setcooldown\" seconds \"36,5\" is not a decimal number"},
      {"setCooldown(;50C)", "\"setcooldown\" seconds \"\" is not a decimal number"},
      {"setCooldown(inf;50C)", "\"setcooldown\" seconds \"inf\" is not a decimal number"},
      {"setCooldown(60)", "\"setcooldown\" has no price (field 2 missing)"},
      {"setCooldown(60;50X)", "\"setcooldown\" price: price \"50X\" does not end in C or D"},
      {"setCooldown(60;C)", "\"setcooldown\" price: price \"C\" has no amount"},
      {"setCooldown(60;5.5C)", "\"setcooldown\" price: price \"5.5C\" has an amount that is not a whole number"},
      {"setCooldown(60;99999999999D)", "\"setcooldown\" price: price \"99999999999D\" is too large"},
      {"spawnImage(ChatPhotoLeft;\"a\";6O0;800;15C)", "\"spawnimage\" width \"6O0\" is not a decimal number"},
      {"spawnImage(ChatPhotoLeft;\"a\";600;800)", "\"spawnimage\" has no price (field 5 missing)"},
      {"spawnVoice(ChatVoiceLeft;\"a\";-1C)", "\"spawnvoice\" price: price \"-1C\" has an amount that is not a whole number"},
      {"spawnChatBtn(RightChat;\"You\";\"a\";\"xD\")", "\"spawnchatbtn\" price: price \"xD\" has an amount that is not a whole number"},
  };
  for (const Case& c : cases) {
    // The step index 3 is not what the fault shows; its prefix is the position text passed last.
    ChatStep s = SwoonixChatScript::ReadStep(c.line, 3, "Aira", "Ep.txt:7");
    ASSERT_EQ(s.faults.size(), 1u) << c.line;
    EXPECT_EQ(s.faults[0], "Ep.txt:7: " + std::string(c.fault));
  }
  // Blanks around a number are read as a decimal reader would; the point is the only separator.
  ChatStep spaced = Read("spawnImage(ChatPhotoLeft;\"a\"; 600 ;.5;0C)");
  // " 600 " is read as 600 and ".5" as 0.5, with no digit needed before the point.
  EXPECT_TRUE(spaced.faults.empty());
  EXPECT_FLOAT_EQ(spaced.height, 0.5f);
}

TEST(SwoonixChatScript, ReadsPriceCurrencyAndAmount) {
  struct Case {
    std::string_view text;
    bool valid;
    int currency, amount;
  };
  // The currency letter must be a capital and come last, and leading zeros are harmless: "007D" is
  // 7 diamonds. Anything invalid reads as 0 coins, the same values as the valid "0C", so callers
  // must look at valid first.
  const Case cases[] = {
      {"150C", true, Currency::Coin, 150}, {"3D", true, Currency::Diamond, 3}, {"0C", true, Currency::Coin, 0},
      {"007D", true, Currency::Diamond, 7}, {"", false, Currency::Coin, 0},   {"15", false, Currency::Coin, 0},
      {"15c", false, Currency::Coin, 0},
  };
  for (const Case& c : cases) {
    PriceText price = PriceText::Parse(c.text);
    EXPECT_EQ(price.valid, c.valid) << c.text;
    EXPECT_EQ(price.currency, c.currency) << c.text;
    EXPECT_EQ(price.amount, c.amount) << c.text;
  }
  EXPECT_TRUE(PriceText::Parse("0C").IsFree());
  EXPECT_EQ(PriceText::AmountText("15C"), "15");
}

TEST(SwoonixChatScript, ReadsChoiceOptionsInEveryForm) {
  auto options = [](std::string_view line) { return Read(line).options; };

  // The "_" cuts this into five pieces: the head and four slots. The last two hold just a blank
  // and yield no option.
  auto two = options("spawnChoice(Choice;\"You\"_\"Sure!\";\"yes\";\"0C\"_\"Not now\";\"no\";\"20C\"_ _ )");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].text, "Sure!");
  EXPECT_EQ(two[0].key, "yes");
  EXPECT_EQ(two[0].price, "0C");
  EXPECT_EQ(two[1].text, "Not now");
  EXPECT_EQ(two[1].key, "no");
  EXPECT_EQ(two[1].price, "20C");
  // Slots count from 1, after the head.
  EXPECT_EQ(two[1].slot, 2);

  auto one = options("spawnChoice(Choice;\"You\"_\"System.Skip\";\"none\";\"0C\")");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].key, "");  // "none": no jump
  EXPECT_EQ(SwoonixChatScript::ChoiceDisplayText(one[0].text), "......");

  // The fourth slot carries two extra leading characters and one extra trailing one.
  auto four = options("spawnChoice(Choice;\"You\"_\"A\";\"a\";\"0C\"_;_ _xy\"D\";\"d\";\"5D\"z)");
  // The pieces ";" and " " in slots 2 and 3 are skipped, yet they still count: the second option
  // found reports slot 4.
  ASSERT_EQ(four.size(), 2u);
  EXPECT_EQ(four[1].text, "D");
  EXPECT_EQ(four[1].key, "d");
  EXPECT_EQ(four[1].price, "5D");
  EXPECT_EQ(four[1].slot, 4);
  // Written like the other slots, the fourth loses its quotes and first letters.
  auto plain = options("spawnChoice(Choice;\"You\"_ _ _ _\"Dd\";\"d\";\"5D\")");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].text, "d");
  // The damaged option is kept and marked incomplete instead of being dropped.
  EXPECT_FALSE(plain[0].complete);

  EXPECT_TRUE(options("spawnChoice(Choice;\"You\")").empty());
  // One option needs no spare slots; head and option, two pieces, is a full form of its own.
  EXPECT_TRUE(Read("spawnChoice(Choice;\"You\"_\"Sure!\";\"yes\";\"0C\")").faults.empty());
}

TEST(SwoonixChatScript, ReportsChoiceArityAndIncompleteOptionsButKeepsThemPlayable) {
  // Head, "A" and "B" make three pieces, where two or five are expected. Both options are still
  // read, and the second lacks its price, so two faults come out: first the one about the whole
  // line, then the one about the option.
  ChatStep three = SwoonixChatScript::ReadStep("spawnChoice(Choice;\"You\"_\"A\";\"a\";\"0C\"_\"B\";\"b\")", 0, "Aira",
                                               "f:2");
  ASSERT_EQ(three.options.size(), 2u);
  EXPECT_EQ(three.options[1].key, "b");
  EXPECT_EQ(three.options[1].price, "");
  EXPECT_FALSE(three.options[1].complete);
  EXPECT_EQ(three.faults,
            (Strings{"f:2: \"spawnchoice\" splits into 3 pieces at \"_\"; write Head_Option for one option or "
                     "Head_Option_Option_Option_Option (spare slots empty) for more",
                     "f:2: \"spawnchoice\" option 2 has no price (write \"Text\";\"Key\";\"Price\")"}));

  ChatStep keyless = Read("spawnChoice(Choice;\"You\"_\"Only text\")");
  ASSERT_EQ(keyless.options.size(), 1u);
  EXPECT_EQ(keyless.options[0].key, "");
  // Key and price are both missing, but one fault is reported, for the first gap.
  EXPECT_EQ(keyless.faults, (Strings{"\"spawnchoice\" option 1 has no key (write \"Text\";\"Key\";\"Price\")"}));
}

TEST(SwoonixChatScript, MakesLabelsInSequenceNoOpsAndUnknownWordsSkippableFaults) {
  ChatStep label = SwoonixChatScript::ReadStep("::OptionChat == \"end\"::", 4, "Aira", "Ep.txt:9");
  EXPECT_EQ(label.command, ChatCommand::Label);
  EXPECT_EQ(label.labelKey, "end");
  EXPECT_TRUE(label.Advances());
  EXPECT_TRUE(label.faults.empty());

  ChatStep unknown = SwoonixChatScript::ReadStep("spawnChta(LeftChat;\"x\")", 2, "Aira", "Ep.txt:3");
  EXPECT_EQ(unknown.command, ChatCommand::Unknown);
  EXPECT_EQ(unknown.rawWord, "spawnChta");
  // Advancing past an unknown word lets a chat with a typing error play on.
  EXPECT_TRUE(unknown.Advances());
  EXPECT_EQ(unknown.faults, (Strings{"Ep.txt:3: unknown command \"spawnChta\""}));

  // The blanks around "==" are required. A line that starts like a label gets a message about
  // labels rather than one about an unknown command.
  ChatStep malformed = Read("::OptionChat==\"end\"::");
  EXPECT_EQ(malformed.command, ChatCommand::Unknown);
  EXPECT_EQ(malformed.faults,
            (Strings{"malformed label line \"::OptionChat==\"end\"::\" (write ::OptionChat == \"Key\"::)"}));
}

TEST(SwoonixChatScript, ResolvesLabelsNewestFirstOrOnlyInTheFilePlayed) {
  std::vector<OptionChatting> table;
  // Episode 1 adds "end" at step 1, "old" at 2 and "end" again at 3; Episode 2 adds "end" at 1.
  // Other lines add no entry but count towards the index, which starts at 0.
  SwoonixChatScript::SetupOptionChatting(table,
                                         {"spawnChat(LeftChat;\"a\")", "::OptionChat == \"end\"::",
                                          "::OptionChat == \"old\"::", "::OptionChat == \"end\"::"},
                                         "Episode 1");
  SwoonixChatScript::SetupOptionChatting(table, {"waitForClick()", "::OptionChat == \"end\"::"}, "Episode 2");
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table[0].option, "::OptionChat == \"end\"::");
  EXPECT_EQ(table[0].optionLinesID, 1);
  EXPECT_EQ(table[0].episode, "Episode 1");

  // Episode 1 alone would answer 3, so this 1 comes from Episode 2.
  EXPECT_EQ(SwoonixChatScript::GetOptionData(table, "end"), 1);  // the newest file wins
  EXPECT_EQ(SwoonixChatScript::GetOptionData(table, "old"), 2);  // an earlier file still resolves
  EXPECT_EQ(SwoonixChatScript::GetOptionData(table, "End"), -1);
  EXPECT_EQ(SwoonixChatScript::GetOptionData(table, ""), -1);

  EXPECT_EQ(SwoonixChatScript::GetOptionData(table, "end", "Episode 1"), 3);  // the later label of a file wins
  // Naming an episode shuts out the others, even when the key exists elsewhere.
  EXPECT_EQ(SwoonixChatScript::GetOptionData(table, "old", "Episode 2"), -1);
  EXPECT_EQ(SwoonixChatScript::GetOptionData(table, "end", "Episode 2"), 1);

  SwoonixChatScript::SetupOptionChatting(table, {"::OptionChat == \"\"::"}, "Episode 3");
  // Step 0 is a valid target, so a miss must be tested as -1 and not as zero.
  EXPECT_EQ(SwoonixChatScript::GetOptionData(table, ""), 0);
}

TEST(SwoonixChatScript, LogsEveryRepeatedOption) {
  Engine::LogCapture log;
  EXPECT_FALSE(SwoonixChatScript::HasDuplicatesOption(Strings{"a", "b"}));
  EXPECT_EQ(log.text(), "");
  EXPECT_TRUE(SwoonixChatScript::HasDuplicatesOption(Strings{"a", "b", "a", "a"}));
  // Three times "a" gives two warnings, one for each repeat after the first; "b" gives none.
  EXPECT_EQ(log.text(), "warning: Optionduplicateitem : a\nwarning: Optionduplicateitem : a\n");
  // The check is generic and works on numbers as well as on text.
  EXPECT_TRUE(SwoonixChatScript::HasDuplicatesOption(std::vector<int>{3, 3}));
}

}  // namespace
