// The level manager on the virtual clock: moves, cascades and their score, the combo flag, the
// states (pre-win once, out of moves and its continue), stars, the idle hint, the booster, and a
// property run over many seeds through the real resolution.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/match3/Match3BoardView.h"
#include "engine/match3/Match3LevelManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"
#include "tests/engine/match3/Match3Fixture.h"
#include "tests/support/SceneFixture.h"

namespace {

using Engine::Match3LevelManager;
using Engine::Match3State;
using Match3Test::Background;
using Match3Test::Level;

class Match3LevelManagerTest : public SceneFixture {
 public:
  Match3LevelManager& Make(Engine::Match3Level level) {
    Match3LevelManager* made = nullptr;
    LoadScene("Date", [&](Engine::Scene&) {
      made = &runtime().CreateObject("Board").AddComponent<Match3LevelManager>();
    });
    made->SetLevel(std::move(level));
    made->onStateChanged = [this](Match3State s) { states.push_back(Engine::Match3StateName(s)); };
    return *made;
  }
  // Lets a move play out.
  void Settle(Match3LevelManager& m) {
    RunUntil([&] { return m.state() != Match3State::Resolving; }, 60, "the board at rest");
  }
  std::vector<std::string> states;
};

// Three in a row on the top row after swapping cells 2 and 3 of a 7-wide board.
std::vector<std::string> ThreeOnTop() { return Background(7, 7, {{0, 0, 5}, {1, 0, 5}, {3, 0, 5}}); }

TEST_F(Match3LevelManagerTest, AnIllegalSwapGoesBackAndSpendsNoMove) {
  Match3LevelManager& m = Make(Level(7, 7, ThreeOnTop()));
  std::vector<bool> swaps;
  m.onSwap = [&](Engine::Match3Move, bool legal) { swaps.push_back(legal); };
  std::vector<std::string> before = m.board().Rows();
  EXPECT_FALSE(m.Swap(4 * 7 + 4, 4 * 7 + 5));
  EXPECT_FALSE(m.Drag(0, -1, 0)) << "off the board";
  EXPECT_FALSE(m.Drag(8, 1, 1)) << "diagonal";
  EXPECT_EQ(swaps, std::vector<bool>{false});
  EXPECT_EQ(m.movesLeft(), 10);
  EXPECT_EQ(m.board().Rows(), before);
  EXPECT_EQ(m.state(), Match3State::Playing);
  // A legal one costs a move, and none is taken while it resolves.
  EXPECT_TRUE(m.Drag(2, 1, 0));
  EXPECT_EQ(m.movesLeft(), 9);
  EXPECT_EQ(m.state(), Match3State::Resolving);
  EXPECT_FALSE(m.Swap(4 * 7 + 4, 4 * 7 + 5));
  Settle(m);
  EXPECT_EQ(m.state(), Match3State::Playing);
  EXPECT_EQ(m.movesLeft(), 9);
}

TEST_F(Match3LevelManagerTest, CascadesScorePerTileTimesDepthAndRaiseTheCombo) {
  // Clearing the bottom row's 5 5 5 drops column 2's 3 beside the two 3s on its right: depth 2.
  Match3LevelManager& m = Make(Level(5, 5, Background(5, 5, {{0, 4, 5}, {1, 4, 5}, {3, 4, 5}, {2, 4, 3}, {4, 4, 3}, {2, 3, 3}})));
  std::vector<Engine::Match3Step> steps;
  m.onStep = [&](const Engine::Match3Step& s) { steps.push_back(s); };
  ASSERT_TRUE(m.Swap(4 * 5 + 2, 4 * 5 + 3));
  RunFor(0.15);  // the swap's tween
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(m.score(), 30) << "3 tiles x 10 x depth 1";
  EXPECT_FALSE(m.combo) << "a run of three at depth 1";
  Settle(m);
  ASSERT_GE(steps.size(), 2u);
  EXPECT_EQ(steps[1].depth, 2);
  EXPECT_GE(steps[1].cleared.size(), 3u);
  int expected = 0;
  for (const auto& s : steps) expected += static_cast<int>(s.cleared.size()) * 10 * s.depth;
  EXPECT_EQ(m.score(), expected);
  EXPECT_EQ(m.lastDepth(), static_cast<int>(steps.size()));
  EXPECT_TRUE(m.combo);
  // The shown score counts up and arrives.
  RunFor(0.5);
  EXPECT_FLOAT_EQ(m.shownScore(), static_cast<float>(m.score()));
}

TEST_F(Match3LevelManagerTest, ARunOfFourRaisesTheComboAtDepthOne) {
  Match3LevelManager& m = Make(Level(7, 7, Background(7, 7, {{0, 0, 5}, {1, 0, 5}, {3, 0, 5}, {2, 1, 5}})));
  ASSERT_TRUE(m.Swap(2, 9));
  RunFor(0.15);
  EXPECT_TRUE(m.combo);
  m.combo = false;  // the game shows it and clears it
  Settle(m);
  EXPECT_EQ(m.combo, m.lastDepth() >= 2);
}

TEST_F(Match3LevelManagerTest, TheTargetEntersPreWinOnceAndLeftoverMovesBecomeBonus) {
  Engine::Match3Level level = Level(7, 7, ThreeOnTop());
  level.target = 30;
  level.moves = 5;
  Match3LevelManager& m = Make(level);
  ASSERT_TRUE(m.Swap(2, 3));
  Settle(m);
  EXPECT_EQ(m.state(), Match3State::PreWin);
  int atTarget = m.score();
  EXPECT_FALSE(m.Swap(10, 11)) << "no play in pre-win";
  RunUntil([&] { return m.state() == Match3State::Won; }, 5, "won");
  EXPECT_EQ(m.score(), atTarget + 4 * 50);
  EXPECT_EQ(m.movesLeft(), 0);
  EXPECT_EQ(std::count(states.begin(), states.end(), "pre-win"), 1);
  EXPECT_EQ(states.back(), "won");
  RunFor(2);
  EXPECT_EQ(std::count(states.begin(), states.end(), "pre-win"), 1);
}

TEST_F(Match3LevelManagerTest, OutOfMovesContinueAddsMovesAndGivingUpLoses) {
  Engine::Match3Level level = Level(7, 7, ThreeOnTop());
  level.moves = 1;
  Match3LevelManager& m = Make(level);
  m.ContinueLevel();  // in play: ignored
  EXPECT_EQ(m.movesLeft(), 1);
  ASSERT_TRUE(m.Swap(2, 3));
  Settle(m);
  ASSERT_EQ(m.state(), Match3State::OutOfMoves);
  EXPECT_FALSE(m.Swap(10, 11));
  m.ContinueLevel();
  EXPECT_EQ(m.state(), Match3State::Playing);
  EXPECT_EQ(m.movesLeft(), 5);
  auto move = m.board().FindMove();
  ASSERT_TRUE(move);
  EXPECT_TRUE(m.Swap(move->a, move->b));
  Settle(m);
  m.SetMoves(0);
  m.SetState(Match3State::OutOfMoves);
  m.GiveUp();
  EXPECT_EQ(m.state(), Match3State::Lost);
  m.ContinueLevel();
  EXPECT_EQ(m.state(), Match3State::Lost);
}

TEST_F(Match3LevelManagerTest, StarsCountTheThresholdsReached) {
  Match3LevelManager& m = Make(Level(7, 7, ThreeOnTop()));  // stars at 100, 200, 300
  struct Case {
    int score, stars;
  };
  for (Case c : {Case{0, 0}, {99, 0}, {100, 1}, {101, 1}, {199, 1}, {200, 2}, {201, 2}, {299, 2}, {300, 3}, {301, 3}}) {
    m.SetScore(c.score);
    EXPECT_EQ(m.StarsEarned(), c.stars) << c.score;
  }
}

TEST_F(Match3LevelManagerTest, AMoveIsHintedAfterFiveIdleSecondsAndATouchHidesIt) {
  Match3LevelManager& m = Make(Level(7, 7, ThreeOnTop()));
  int shown = 0;
  m.onHint = [&](std::optional<Engine::Match3Move> h) { shown += h ? 1 : 0; };
  RunFrames(299);
  EXPECT_FALSE(m.hint());
  RunFrames(1);  // 300 frames of 1/60 s: 5 s
  ASSERT_TRUE(m.hint());
  EXPECT_EQ(shown, 1);
  Engine::Match3Board probe = m.board();
  EXPECT_TRUE(probe.Swap(m.hint()->a, m.hint()->b));
  // Any swap tried, legal or not, starts the idle time again.
  m.Swap(4 * 7 + 4, 4 * 7 + 5);
  EXPECT_FALSE(m.hint());
  RunFrames(299);
  EXPECT_FALSE(m.hint());
  RunFrames(1);
  EXPECT_TRUE(m.hint());
}

TEST_F(Match3LevelManagerTest, TheBoosterClearsATileOnceWithoutSpendingAMove) {
  Engine::Match3Level level = Level(7, 7, ThreeOnTop());
  level.booster = Engine::Match3Booster{"hammer", 3};
  Match3LevelManager& m = Make(level);
  ASSERT_NE(m.boosterOffer(), nullptr);
  EXPECT_EQ(m.boosterOffer()->price, 3);
  ASSERT_TRUE(m.UseBooster(3 * 7 + 3));
  EXPECT_EQ(m.score(), 10);
  EXPECT_EQ(m.movesLeft(), 10);
  Settle(m);
  EXPECT_EQ(m.state(), Match3State::Playing);
  EXPECT_EQ(m.boosterOffer(), nullptr);
  EXPECT_FALSE(m.UseBooster(3 * 7 + 3));
}

TEST_F(Match3LevelManagerTest, HiddenMidMoveTheBoardResolvesWhenShownAgainAndOnlyOnce) {
  Match3LevelManager& m = Make(Level(7, 7, ThreeOnTop()));
  std::vector<int> depths;
  m.onStep = [&](const Engine::Match3Step& s) { depths.push_back(s.depth); };
  ASSERT_TRUE(m.Swap(2, 3));
  RunFrames(2);
  // Disabled alone, the component keeps its routine: enabling it again starts no second one.
  m.SetEnabled(false);
  m.SetEnabled(true);
  RunFor(0.3);  // past the swap: the first cascade step is falling
  m.gameObject().SetActive(false);
  RunFor(1);
  EXPECT_EQ(m.state(), Match3State::Resolving);
  m.gameObject().SetActive(true);
  Settle(m);
  EXPECT_EQ(m.state(), Match3State::Playing);
  EXPECT_FALSE(m.board().HasRun());
  for (size_t i = 0; i < depths.size(); ++i) EXPECT_EQ(depths[i], static_cast<int>(i) + 1);
  EXPECT_EQ(states, (std::vector<std::string>{"resolving", "playing"}));
}

TEST_F(Match3LevelManagerTest, LevelsLoadByPathAndTheMusicLoopsUntilStopped) {
  Engine::RuntimeConfig config = DefaultConfig();
  config.contentRoot = TestData();
  Reset(std::move(config));
  Match3LevelManager& m = Make(Level(7, 7, ThreeOnTop()));
  Engine::LogCapture log;
  EXPECT_FALSE(m.LoadLevel("match3/missing.json"));
  EXPECT_EQ(m.level().name, "test") << "a refused level leaves the one in play";
  ASSERT_TRUE(m.LoadLevel("match3/date.json"));
  EXPECT_EQ(m.level().name, "date");
  EXPECT_EQ(m.movesLeft(), 18);
  Engine::Match3Level level = Level(7, 7, ThreeOnTop());
  level.music = "resources/Audio/Click";
  m.SetLevel(level);
  RunFrames(1);
  EXPECT_TRUE(m.musicPlaying());
  m.StopMusic();
  EXPECT_FALSE(m.musicPlaying());
}

TEST_F(Match3LevelManagerTest, OverManySeedsTheBoardAtRestHasNoHoleNoRunAndAMove) {
  // A board with holes (a cross of missing corners) and a full one, played by the hint.
  Engine::Match3Level holed = Level(9, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) holed.mask[static_cast<size_t>(y)][static_cast<size_t>(x)] = !((x < 2 || x > 6) && (y < 2 || y > 6));
  holed.kinds = 4;
  Engine::Match3Level full = Level(6, 8);
  full.kinds = 6;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Engine::Match3Level level = seed % 2 ? holed : full;
    level.seed = seed;
    level.moves = 12;
    Match3LevelManager& m = Make(level);
    for (int move = 0; move < 12; ++move) {
      const Engine::Match3Board& b = m.board();
      for (int i = 0; i < b.size(); ++i) {
        bool cell = level.mask[static_cast<size_t>(i / b.width())][static_cast<size_t>(i % b.width())];
        ASSERT_EQ(b.At(i) >= 0, cell) << "seed " << seed << " cell " << i;
      }
      ASSERT_FALSE(b.HasRun()) << "seed " << seed;
      auto hint = b.FindMove();
      ASSERT_TRUE(hint) << "seed " << seed;
      ASSERT_TRUE(m.Swap(hint->a, hint->b));
      Settle(m);
    }
    EXPECT_EQ(m.state(), Match3State::OutOfMoves);
  }
}

}  // namespace

namespace {

// The board view: a drag through the input system swaps, and once the board rests every tile
// image sits on its cell, full size, showing the board's kind.
class Match3BoardViewTest : public Match3LevelManagerTest {
 public:
  Engine::Match3BoardView& MakeView(Engine::Match3Level level) {
    Engine::Match3BoardView* view = nullptr;
    Match3LevelManager* made = nullptr;
    LoadScene("Date", [&](Engine::Scene&) {
      Engine::Object& canvas = Engine::Canvas::Create(runtime(), "Canvas").gameObject();
      Engine::Object& board = canvas.CreateChild("Board");
      made = &board.AddComponent<Match3LevelManager>();
      view = &board.AddComponent<Engine::Match3BoardView>();
    });
    made->SetLevel(std::move(level));
    RunFrames(1);
    return *view;
  }
  void ExpectDrawnAsTheBoard(const Engine::Match3BoardView& view) {
    const Engine::Match3Board& b = view.level->board();
    for (int i = 0; i < b.size(); ++i) {
      Engine::Object* tile = view.TileAt(i);
      ASSERT_NE(tile, nullptr) << i;
      EXPECT_NEAR(tile->rect().anchoredPosition.x, view.CellCenter(i).x, 0.01) << i;
      EXPECT_NEAR(tile->rect().anchoredPosition.y, view.CellCenter(i).y, 0.01) << i;
      EXPECT_FLOAT_EQ(tile->rect().localScale.x, 1) << i;
      EXPECT_EQ(tile->GetComponent<Engine::Image>()->color, view.kindColors[static_cast<size_t>(b.At(i))]) << i;
    }
  }
  Engine::Vec2 ScreenOf(const Engine::Match3BoardView& view, int cell) { return Engine::ScreenCenter(*view.TileAt(cell)); }
};

TEST_F(Match3BoardViewTest, ADragSwapsAndTheTilesFollowTheBoard) {
  Engine::Match3BoardView& view = MakeView(Level(7, 7, ThreeOnTop()));
  ExpectDrawnAsTheBoard(view);
  // Refused: the tiles go half-way and back, no move spent.
  Drag(ScreenOf(view, 4 * 7 + 4), {60, 0});
  RunFor(0.5);
  EXPECT_EQ(view.level->movesLeft(), 10);
  ExpectDrawnAsTheBoard(view);
  // A short drag (under a third of a cell) does nothing.
  Drag(ScreenOf(view, 2), {20, 0});
  EXPECT_EQ(view.level->movesLeft(), 10);
  // The three on top: drag cell 2 to the right.
  Drag(ScreenOf(view, 2), {60, 0});
  EXPECT_EQ(view.level->movesLeft(), 9);
  RunUntil([&] { return view.level->state() != Match3State::Resolving; }, 30, "rest");
  RunFor(0.5);  // the last fall's bounce
  EXPECT_GE(view.level->score(), 30);
  ExpectDrawnAsTheBoard(view);
}

}  // namespace

namespace {

TEST_F(Match3BoardViewTest, TheHintPulsesAndStopsWhenTheHintedSwapIsMadeAtOnce) {
  Engine::Match3BoardView& view = MakeView(Level(7, 7, ThreeOnTop()));
  RunUntil([&] { return view.level->hint().has_value(); }, 6, "the hint");
  Engine::Match3Move hint = *view.level->hint();
  Engine::Object* pulsing = view.TileAt(hint.a);
  // Taken in the frame it appeared, the pair is still at scale 1.
  ASSERT_TRUE(view.level->Swap(hint.a, hint.b));
  RunUntil([&] { return view.level->state() != Match3State::Resolving; }, 30, "rest");
  RunFor(0.5);
  EXPECT_FLOAT_EQ(pulsing->rect().localScale.x, 1);
  ExpectDrawnAsTheBoard(view);
  RunUntil([&] { return view.level->hint().has_value(); }, 6, "the next hint");
  RunFor(0.2);
  EXPECT_GT(view.TileAt(view.level->hint()->a)->rect().localScale.x, 1.01f) << "the new hint pulses";
}

}  // namespace
