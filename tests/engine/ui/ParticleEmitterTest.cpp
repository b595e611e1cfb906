/*
 * Drives an emitter on the canvas frame by frame, then checks both its live particle list and the
 * rectangles the draw list builds from it. One case follows a manual burst to its death, the other
 * counts steady emission until it is stopped.
 */
#include "engine/render/DrawListBuilder.h"
#include "engine/ui/ParticleEmitter.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace Engine;
using UiTest::Child;

namespace {

class ParticleEmitterTest : public UiFixture {
 protected:
  ParticleEmitter& emitter = Child(root, "Sparkles").AddComponent<ParticleEmitter>();
};

TEST_F(ParticleEmitterTest, BurstFallsShrinksFadesAndDies) {
  emitter.minSpeed = emitter.maxSpeed = 0;
  emitter.startSize = 24;
  emitter.endSize = 8;
  RunFrames(1);
  emitter.Emit(5);
  RunFrames(30);  // half a lifetime
  ASSERT_EQ(emitter.particles().size(), 5u);
  EXPECT_LT(emitter.particles()[0].position.y, -50);
  EXPECT_EQ(emitter.particles()[0].position.x, 0);

  auto commands = BuildDrawList(runtime()).commands;
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(commands[0].kind, DrawCommand::Kind::Rect);
  // Halfway between startSize 24 and endSize 8 is 16, just as alpha is halfway from 1 to 0.
  EXPECT_NEAR(commands[0].size.x, 16, 0.01f);
  EXPECT_NEAR(commands[0].color.a, 0.5f, 0.01f);
  // Below the emitter: y grows down the screen.
  EXPECT_GT(commands[0].toScreen.ty, 960);

  // Added to the half second already run, this passes the end of the one-second life.
  RunFor(0.6);
  EXPECT_TRUE(emitter.particles().empty());
  EXPECT_TRUE(BuildDrawList(runtime()).commands.empty());
}

TEST_F(ParticleEmitterTest, EmitsAtItsRateWhilePlaying) {
  emitter.emissionRate = 60;
  // Outlives the 40 frames run here, so the count reflects emission alone.
  emitter.lifetime = 10;
  emitter.Play();
  RunFrames(30);
  EXPECT_NEAR(static_cast<double>(emitter.particles().size()), 30, 1);
  emitter.Stop();
  size_t count = emitter.particles().size();
  RunFrames(10);
  EXPECT_EQ(emitter.particles().size(), count);
}

}  // namespace
