// The time-service probe and its lives counter, on a scene of their own and on the main menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/FakeHttpTransport.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/shared/ConfigController.h"
#include "game/economy/GetTimeService.h"
#include "game/economy/HeartManager.h"
#include "game/infra/WallClock.h"
#include "game/shared/DateTimeText.h"
#include "tests/support/SceneFixture.h"

using Engine::FakeHttpTransport;

namespace {

// Dereferences the parse result without checking it, so the text must be a valid date. The same
// conversion sets the device clock and gives the expected times.
int64_t At(const char* text) { return *DateTimeText::Parse(text); }

class TimeProbeTest : public SceneFixture {
 protected:
  FakeHttpTransport* http = nullptr;
  GetTimeService* probe = nullptr;
  HeartManager* hearts = nullptr;
  int raised = 0;
  // The signal is reached through the class rather than the probe instance, and its callback
  // captures this fixture, so the connection is kept as a member beside the counter it raises.
  Engine::ScopedConnection listening;

  TimeProbeTest() {
    Engine::RuntimeConfig config = DefaultConfig();
    auto transport = std::make_unique<FakeHttpTransport>();
    // Taken before the move: the config then owns the transport, and this raw pointer still refers
    // to the same object, which the tests use to queue answers and count requests.
    http = transport.get();
    config.httpTransport = std::move(transport);
    Reset(std::move(config));
    GameConfig settings;
    settings.timeServiceHost = "https://time.test";
    ConfigController::SetConfig(settings);
    // The device clock stands at noon while the first test's server answers 12:30, so the half
    // hour between them tells which clock was used.
    WallClock::SetNow(At("2024-05-01 12:00:00"));
  }
  void Open() {
    LoadScene("Probe", [this](Engine::Scene& scene) {
      Engine::Object& o = scene.runtime().CreateObject("TimeProbe");
      probe = &o.AddComponent<GetTimeService>();
      probe->timeNow = &o.CreateChild("Now").AddComponent<Engine::Label>();
      probe->timeTemp = &o.CreateChild("Temp").AddComponent<Engine::Label>();
      hearts = &o.AddComponent<HeartManager>();
      hearts->getTimeService = probe;
    });
    // Connected after LoadScene returns, so a date announced before that is not counted; the test
    // therefore asks for at least one.
    listening = GetTimeService::OnDateReceived.Connect([this] { ++raised; });
  }
};

TEST_F(TimeProbeTest, AsksTwiceAtStartRunsItsClockAndReadsTheStoredKeys) {
  runtime().prefs().SetString("TimeTemp", "2024-04-30 08:00:00");
  runtime().prefs().SetInt("lives", 3);
  runtime().prefs().SetFloat("restTime", 12.5f);
  runtime().prefs().SetString("DateOfExit", "2024-05-01 11:00:00");
  // The answer and the stored keys are in place before Open, because both components pick them up
  // as the scene starts.
  http->Respond("https://time.test/gettime.php", FakeHttpTransport::Ok("2024-05-01 12:30:00"), 0);
  Open();
  RunFrames(1);
  EXPECT_EQ(http->requestedUrls().size(), 2u) << "created and enabled";
  EXPECT_EQ(probe->timeTemp->text(), "2024-04-30 08:00:00");
  EXPECT_EQ(hearts->lives, 3);
  EXPECT_FLOAT_EQ(hearts->RestLifeTimer, 12.5f);
  EXPECT_EQ(hearts->DateOfExit, "2024-05-01 11:00:00");
  RunUntil([this] { return probe->dateReceived; }, 1, "the answer");
  EXPECT_EQ(probe->serverTime, At("2024-05-01 12:30:00"));
  EXPECT_EQ(probe->lifeTime.year, 2024);
  EXPECT_EQ(probe->lifeTime.month, 5);
  EXPECT_EQ(probe->lifeTime.hour, 12);
  EXPECT_EQ(probe->lifeTime.minute, 30);
  EXPECT_GE(raised, 1);
  // 1.5 hours from the date of exit to the probe's clock.
  EXPECT_DOUBLE_EQ(hearts->secondsSinceExit(), 5400);
  RunFrames(5);
  RunFor(2);
  // 12:30:00 plus 2 s; the five extra frames add less than a tenth of a second at 60 Hz, so the
  // text still reads :02.
  EXPECT_EQ(probe->timeNow->text(), "2024-05-01 12:30:02");
  EXPECT_EQ(probe->answers(), 2);
  // It only reads.
  EXPECT_FALSE(runtime().prefs().HasKey("currentEnergy"));
}

TEST_F(TimeProbeTest, AnAnswerThatIsNotATimeGivesTheDeviceClock) {
  http->Respond("https://time.test/gettime.php", FakeHttpTransport::Ok("<html>down</html>"), 0);
  Open();
  RunUntil([this] { return probe->dateReceived; }, 1, "the answer");
  // The request itself succeeds; it is the body that does not parse, and the probe still reports a
  // date, taken from the noon set in the constructor.
  EXPECT_EQ(probe->serverTime, At("2024-05-01 12:00:00"));
  // Nothing is stored in this test, so these are the starting values: 5 lives and a timer of 5.
  EXPECT_EQ(hearts->lives, 5);
  EXPECT_FLOAT_EQ(hearts->RestLifeTimer, 5);
}

}  // namespace
