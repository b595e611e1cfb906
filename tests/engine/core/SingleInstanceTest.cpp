/*
 * Checks a service that keeps one instance across scene loads through a static pointer. Awake
 * claims the pointer and OnDestroy releases it; a copy that finds it taken loses the claim and its
 * object is destroyed. Both test scenes hold a copy, tagged 1 or 2, so the tag tells which one is
 * the holder.
 */
#include <gtest/gtest.h>

#include "engine/core/SingleInstance.h"
#include "tests/support/SceneFixture.h"

namespace {

/// A persistent service as the game writes them.
class Service : public Engine::Component {
 public:
  static Service* instance;
  explicit Service(int serviceTag) : tag(serviceTag) {}
  void Awake() override {
    // A losing copy must leave before the next line, or it would be made persistent.
    if (!Engine::ClaimSingleInstance(instance, *this)) return;
    if (!gameObject().parent()) runtime().DontDestroyOnLoad(gameObject());
  }
  // Losing copies come through here too, so the release names the caller: the holder's claim must
  // survive a duplicate's end.
  void OnDestroy() override { Engine::ReleaseSingleInstance(instance, *this); }
  int tag;
};
Service* Service::instance = nullptr;

class SingleInstance : public SceneFixture {
 protected:
  void SetUp() override {
    // Every scene carries a copy of the service, as scenes do with the game's master object.
    for (const char* name : {"a", "b"})
      runtime().scenes().Register(name, [this, name](Engine::Scene&) {
        runtime().CreateObject("Service").AddComponent<Service>(name[0] == 'a' ? 1 : 2);
        runtime().CreateObject(std::string("Content_") + name);
      });
  }
};

TEST_F(SingleInstance, FirstCopyWinsSurvivesSceneLoadsAndLaterCopiesDestroyThemselves) {
  ASSERT_TRUE(runtime().LoadSceneImmediate("a"));
  ASSERT_NE(Service::instance, nullptr);
  Engine::Ref<Service> first = Service::instance;
  EXPECT_EQ(first->tag, 1);

  runtime().LoadScene("b");
  // The load happens at the end of the first frame; the second leaves time for the duplicate's
  // deferred destruction.
  RunFrames(2);
  EXPECT_EQ(Service::instance, first.Get());
  EXPECT_TRUE(first->gameObject().isPersistent());
  EXPECT_EQ(runtime().activeScene().Find("Service"), nullptr) << "the later copy destroyed its object";
  EXPECT_NE(runtime().activeScene().Find("Content_b"), nullptr);
}

TEST_F(SingleInstance, DestroyingTheHolderClearsInstanceSoANewCopyCanClaimIt) {
  ASSERT_TRUE(runtime().LoadSceneImmediate("a"));
  runtime().Destroy(Service::instance->gameObject());
  RunFrames(1);
  EXPECT_EQ(Service::instance, nullptr);
  runtime().LoadScene("b");
  RunFrames(1);
  ASSERT_NE(Service::instance, nullptr);
  EXPECT_EQ(Service::instance->tag, 2);
}

}  // namespace
