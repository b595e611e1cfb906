/*
 * These tests check which attachment a slot ends up showing and where a bone ends up. Skins are
 * layered into one or set by name on a Skeleton, whose slots then resolve their attachments
 * against the skin and, failing that, the default skin. The attachment sizes differ from skin to
 * skin, so a width or height tells which one supplied it.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/RigFixture.h"

using namespace Engine;

namespace {

float BodyWidth(const Skeleton& s) {
  // An empty slot gives -1, which no expected width equals, so a missing body fails the comparison
  // instead of crashing.
  const auto& a = s.slots()[s.data().findSlotIndex("Body")].attachment;
  return a ? a->width : -1;
}

TEST(Skin, TheSkinAddedLastWinsForTheSameSlotAndName) {
  auto data = RigTest::Figure();
  ASSERT_TRUE(data);
  struct Case {
    std::vector<const char*> layers;
    float bodyWidth, armHeight;
  };
  // The body is 40 wide in the default skin, 60 in Front/Coat and 80 in Front/Coat/Long. In the
  // second row Front/Coat comes last and sets 60, but it has no arm, so the arm keeps the 30 from
  // Front/Coat/Long.
  for (const Case& c : {Case{{"default", "Front/Coat", "Front/Coat/Long"}, 80, 30},
                        Case{{"default", "Front/Coat/Long", "Front/Coat"}, 60, 30},
                        Case{{"Front/Coat/Long", "default"}, 40, 20}}) {
    Skin combined("character-combined");
    for (const char* layer : c.layers) combined.addSkin(*data->findSkin(layer));
    // Same slot and name replaces the entry, so three layers still leave one each for Body, Arm
    // and Eye.
    EXPECT_EQ(combined.size(), 3u);
    Skeleton skeleton(data);
    skeleton.setSkin(combined);
    skeleton.setSlotsToSetupPose();
    EXPECT_EQ(BodyWidth(skeleton), c.bodyWidth) << c.layers.back();
    EXPECT_EQ(skeleton.findSlot("Arm")->attachment->height, c.armHeight) << c.layers.back();
  }
}

TEST(Skin, MissingAttachmentsFallBackToTheDefaultSkin) {
  auto data = RigTest::Figure();
  Skeleton skeleton(data);
  ASSERT_TRUE(skeleton.setSkin("Front/Coat"));  // has only the body
  skeleton.setSlotsToSetupPose();
  EXPECT_EQ(BodyWidth(skeleton), 60);
  ASSERT_TRUE(skeleton.findSlot("Eye")->attachment);
  EXPECT_EQ(skeleton.findSlot("Eye")->attachment->type, AttachmentType::Mesh);

  LogCapture log;
  EXPECT_FALSE(skeleton.setSkin("Front/Nope"));
  EXPECT_TRUE(log.Contains("no skin \"Front/Nope\"")) << log.text();
  // A failed switch leaves the current skin and its attachments in place.
  EXPECT_EQ(skeleton.skin().name(), "Front/Coat");
  EXPECT_EQ(BodyWidth(skeleton), 60);

  // Switching skins re-resolves what the slots show by name.
  ASSERT_TRUE(skeleton.setSkin(""));
  // There is no setup pose call here: the switch alone takes the body from 60 back to 40.
  EXPECT_EQ(BodyWidth(skeleton), 40);
}

TEST(Skeleton, WorldTransformsChainFromTheRoot) {
  auto data = RigTest::Figure();
  Skeleton skeleton(data);
  skeleton.findBone("hip")->rotation = 90;
  skeleton.x = 10;
  skeleton.scaleX = -1;  // mirrored
  // World transforms are not refreshed by writing the fields, so this must run before `world` is
  // read.
  skeleton.updateWorldTransform();
  // The arm bone sits 50 up the hip; turned 90° that is 50 to the left, mirrored to the right.
  Vec2 arm = skeleton.findBone("arm")->world.Apply({0, 0});
  EXPECT_NEAR(arm.x, 10 + 50, 1e-3f);
  // The hip's own height of 100 is all that is left, since the turned arm offset is purely
  // sideways.
  EXPECT_NEAR(arm.y, 100, 1e-3f);
}

}  // namespace
