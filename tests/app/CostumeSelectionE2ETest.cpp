// The hero's costume selection end to end through the headless runner on the sample content:
// the chat hands over, the player buys an outfit with diamonds and a hairstyle, and the story
// scene shows the jacket and necklace he bought. (`swoonix script play` plays the same chat on
// through the story and into her next episode, in both languages.)
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/HeadlessRunner.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "game/story/PlayRigAnim.h"
#include "tests/app/AppProcess.h"

namespace {

struct Language {
  const char* code;
  const char* wear;  // the free button's caption
};

TEST(CostumeSelectionE2E, TheChatsStorySceneShowsTheJacketAndNecklaceBought) {
  for (const Language lang : {Language{"en", "\"Wear it\""}, Language{"id", "Pakai"}}) {
    SCOPED_TRACE(lang.code);
    AppOptions options;
    options.mode = AppOptions::Mode::Headless;
    options.quiet = true;
    std::ostringstream out;
    auto runner = std::make_unique<HeadlessRunner>(options, out);
    // What Dinda's first chat writes at its end (the chat's own tests hold that it does).
    const std::string script = std::string("pref string LangPref ") + lang.code +
                               "\npref int Currency_Balance_1 10\n"
                               "pref string Tovan_Costume_Selection_Scene TovanOutfit1\n"
                               "pref string Tovan_Costume_Selection_NextScene DindaStory\n"
                               "pref string Dinda_SwoonixStory_Block Rooftop\n"
                               "pref string Dinda_SwoonixFinishStory_key DindaStory_Finished\n"
                               "scene CostumeSelection\nwait 0.6\ntap TapArea\nwait 2.6\n"
                               // Two steps on: "Bomber Night", 3 diamonds, with a chain.
                               "tap >\nwait 0.9\ntap >\nwait 0.9\ntap 3\nwait 4.5\n"
                               "tap TapArea\nwait 2.6\ntap " + lang.wear + "\nwait 2\n"
                               "tap TapArea\nwait 0.6\ntap TapArea\nwait 2\n";
    ASSERT_EQ(runner->Run(ParseScript(script)), 0) << out.str();
    Engine::Runtime& runtime = runner->runtime();
    EXPECT_EQ(runtime.prefs().GetInt("Currency_Balance_1", -1), 7);
    EXPECT_EQ(runtime.prefs().GetString("You_Selection_Jacket"), "Front/You/Jacket/Bomber");
    EXPECT_EQ(runtime.prefs().GetString("You_Selection_Necklace"), "Front/You/Necklace/Chain");
    EXPECT_EQ(runtime.activeSceneName(), "DindaStory");

    // Through her lines until he stands beside her.
    PlayRigAnim* tovan = nullptr;
    for (int i = 0; i < 60 && !tovan; ++i) {
      ASSERT_EQ(runner->Run(ParseScript("wait 1\ntap-at 540 1000\n")), 0) << out.str();
      for (PlayRigAnim* figure : runtime.activeScene().FindAll<PlayRigAnim>())
        if (figure->gameObject().name() == "TovanFigure" && figure->gameObject().activeInHierarchy()) tovan = figure;
    }
    ASSERT_NE(tovan, nullptr) << out.str();
    ASSERT_EQ(runner->Run(ParseScript("wait 0.5\n")), 0);
    EXPECT_EQ(tovan->jacketSkin, "SideCut/You/Jacket/Bomber");
    EXPECT_EQ(tovan->accNecklaceSkin, "SideCut/You/Necklace/Chain");

  }
}

}  // namespace
