// Action timers, delayed calls and the configuration record.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/economy/CUtils.h"
#include "game/shared/ConfigController.h"
#include "game/shared/Timer.h"
#include "game/infra/WallClock.h"
#include "game/shared/DateTimeText.h"
#include "tests/game/economy/ServiceFixture.h"

namespace {

using ServicesTest = ServiceFixture;

constexpr int64_t Noon = 1'717'243'200;  // 2024-06-01 12:00:00

// Each row sets up a record of a given age, asks once, and checks both the answer and whether a
// record exists afterwards.
TEST_F(ServicesTest, IsActionAvailableCountsWholeSecondsSinceTheRecord) {
  struct Case {
    const char* what;
    std::optional<int64_t> recordedAgo;  // none: no record
    int seconds;
    bool availableFirstTime, expected, recordAfter;
  };
  // Elapsed time is compared with the wait, and equal is enough: 59 of 60 refuses, 60 of 60
  // allows. A record 30 s in the future gives -30, which is below 10 and refuses.
  const Case cases[] = {
      {"no record, available first", std::nullopt, 60, true, true, false},
      {"no record, not available first", std::nullopt, 60, false, false, true},
      {"one second short", 59, 60, true, false, true},
      {"exactly the wait", 60, 60, false, true, true},
      {"past the wait", 61, 60, true, true, true},
      {"no wait", 0, 0, true, true, true},
      {"clock set back", -30, 10, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous row left, or the rows without a record would find one.
    runtime().prefs().DeleteKey("ActionTime_rewarded_video");
    WallClock::SetNow(Noon);
    if (c.recordedAgo) {
      // Moves the clock back to write the record through the real call, then returns it to noon
      // for the question.
      WallClock::SetNow(Noon - *c.recordedAgo);
      CUtils::SetActionTime("rewarded_video");
      WallClock::SetNow(Noon);
    }
    EXPECT_EQ(CUtils::IsActionAvailable("rewarded_video", c.seconds, c.availableFirstTime), c.expected);
    EXPECT_EQ(runtime().prefs().HasKey("ActionTime_rewarded_video"), c.recordAfter);
    // A refusal on the first look records now: the wait starts there.
    if (!c.recordedAgo && c.recordAfter) {
      EXPECT_EQ(runtime().prefs().GetString("ActionTime_rewarded_video"), "2024-06-01 12:00:00");
    }
  }
}

TEST_F(ServicesTest, ActionTimeIsATimeTextThatAdvancesWithTheFrames) {
  // A leap day one second before midnight, so the wait also crosses a day and a month.
  WallClock::SetNow(*DateTimeText::Parse("2024-02-29 23:59:59"));
  CUtils::SetActionTime("rewarded_video");
  EXPECT_EQ(runtime().prefs().GetString("ActionTime_rewarded_video"), "2024-02-29 23:59:59");
  // Ten seconds of frames bring the clock to 00:00:09 on 1 March; the elapsed 10 s satisfies a
  // wait of 10 but not of 11.
  RunFor(10);
  EXPECT_TRUE(CUtils::IsActionAvailable("rewarded_video", 10));
  EXPECT_FALSE(CUtils::IsActionAvailable("rewarded_video", 11));
}

TEST_F(ServicesTest, UnreadableActionTimeCountsAsNoRecord) {
  Engine::LogCapture log;
  runtime().prefs().SetString("ActionTime_gift", "yesterday");
  EXPECT_TRUE(CUtils::IsActionAvailable("gift", 3600, true));
  EXPECT_TRUE(log.Contains("ActionTime_gift"));
  // With no first-time allowance the refusal starts the wait, replacing the unreadable text with a
  // time that parses.
  EXPECT_FALSE(CUtils::IsActionAvailable("gift", 3600, false));
  EXPECT_TRUE(DateTimeText::Parse(runtime().prefs().GetString("ActionTime_gift")).has_value());
}

TEST_F(ServicesTest, ScheduledTaskRunsOnceAfterItsDelay) {
  LoadScene("Test", [](Engine::Scene&) {});
  Engine::Object& owner = runtime().CreateObject("Owner");
  auto& probe = owner.AddComponent<ProbeComponent>(calls, "owner");
  int later = 0, nextFrame = 0;
  Timer::Schedule(probe, 0.5, [&later] { ++later; });
  // A zero delay still waits for the next frame; the callback must not run inside Schedule.
  Timer::Schedule(probe, 0, [&nextFrame] { ++nextFrame; });
  EXPECT_EQ(nextFrame, 0);
  RunFrames(1);
  EXPECT_EQ(nextFrame, 1);
  // With the frame above this makes 29 frames, about 0.483 s, just short of the delay.
  RunFrames(28);
  EXPECT_EQ(later, 0);
  RunFrames(1);  // 30 frames reach 0.5 s
  EXPECT_EQ(later, 1);
  RunFor(1);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(nextFrame, 1);
}

TEST_F(ServicesTest, ScheduledTaskDiesWithItsOwner) {
  LoadScene("Test", [](Engine::Scene&) {});
  Engine::Object& owner = runtime().CreateObject("Owner");
  auto& probe = owner.AddComponent<ProbeComponent>(calls, "owner");
  int ran = 0;
  Timer::Schedule(probe, 0.1, [&ran] { ++ran; });
  // Destroyed before the 0.1 s are up, so the pending call must go with its owner rather than run
  // on a dead component.
  runtime().Destroy(owner);
  RunFor(1);
  EXPECT_EQ(ran, 0);
}

TEST_F(ServicesTest, ConfigIsTheAuthoredRecordAndNoIdentifierIsBuiltIn) {
  Engine::LogCapture log;
  const GameConfig& config = ConfigController::Config();
  EXPECT_EQ(config.rewardedVideoAmount, 1);
  EXPECT_EQ(config.openClueCost, 1);
  EXPECT_EQ(config.removeEpisodeAdCost, 5);
  EXPECT_EQ(config.youRingCost, 250);
  // The content names the stand-in networks' house units; the code names none.
  EXPECT_EQ(config.adUnitIds.androidRewarded, "house-rewarded-play-again");
  EXPECT_EQ(config.adUnitIds.videoNetworkGameId, "house-video-game");
  // A default record shows what the code itself supplies: empty identifiers, so the values above
  // can come only from the content.
  EXPECT_EQ(GameConfig{}.adUnitIds.androidRewarded, "");
  EXPECT_EQ(GameConfig{}.adUnitIds.videoNetworkGameId, "");
  EXPECT_EQ(config.timeServiceHost, "");
  // An empty log shows that the shipped record is read without a single fallback.
  EXPECT_EQ(log.text(), "");
}

// One bad member must not cost the others: in the wrong type row openClueCost falls back to 1
// while openEpisodeCost keeps its 4. Malformed text gives defaults for both.
TEST_F(ServicesTest, BrokenConfigFallsBackMemberByMember) {
  struct Case {
    const char* what;
    const char* file;  // null: no file
    int openClueCost, openEpisodeCost;
    const char* logged;
  };
  const Case cases[] = {
      {"missing", nullptr, 1, 1, "Config/GameConfig.json"},
      {"malformed", "{\"openClueCost\": ", 1, 1, "Config/GameConfig.json:1"},
      {"wrong type", R"({"openClueCost": "three", "openEpisodeCost": 4})", 1, 4, "openClueCost"},
      {"negative price", R"({"openClueCost": -3, "openEpisodeCost": 2})", 1, 2, "openClueCost -3 is outside 0..1000000"},
      {"huge price", R"({"openEpisodeCost": 2000000000})", 1, 1, "openEpisodeCost 2000000000 is outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one row, so its folder is gone before the next row creates one of the same name.
    TempContent content;
    if (c.file) content.Write("Config/GameConfig.json", c.file);
    Reset(ContentConfig(content.root()));
    // Starts before the first Config() call of the row, since that is when the complaint is
    // logged.
    Engine::LogCapture log;
    EXPECT_EQ(ConfigController::Config().openClueCost, c.openClueCost);
    EXPECT_EQ(ConfigController::Config().openEpisodeCost, c.openEpisodeCost);
    EXPECT_TRUE(log.Contains(c.logged)) << log.text();
  }
}

}  // namespace
