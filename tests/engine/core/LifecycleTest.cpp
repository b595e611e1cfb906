/*
 * Pins down the order in which the runtime calls components and the moment at which each change
 * takes effect. Probe components append "label.Callback" to the fixture's shared list, tests add
 * their own marks to it, and Take returns the list and empties it. A test usually builds a scene,
 * runs frames to get past Awake and Start, drops those calls with Take, then makes one change and
 * compares the whole list. Showing, hiding and reparenting act at once, while Destroy and
 * LoadScene wait for the end of the frame.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/support/SceneFixture.h"

using Engine::Object;

namespace {

class Lifecycle : public SceneFixture {
 protected:
  ProbeComponent& Probe(Object& o, const std::string& label) { return o.AddComponent<ProbeComponent>(calls, label); }
  // Swapping in an empty list means each check sees only the calls made since the last Take;
  // without it earlier callbacks would show up in later comparisons.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(Lifecycle, SceneAwakesInBuildOrderAfterFieldsAreSetThenStartsBeforeFirstUpdate) {
  LoadScene("s", [this](Engine::Scene&) {
    Object& a = runtime().CreateObject("A");
    Probe(a, "a");
    Object& b = a.CreateChild("B");
    Probe(b, "b");
    calls.push_back("built");
  });
  // "built" comes first because Awake is held back until the build function returns, so fields set
  // during the build are visible to it. Each component then gets Awake and OnEnable as a pair,
  // parent before child.
  EXPECT_EQ(Take(), (Calls{"built", "a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  RunFrames(2);
  EXPECT_EQ(Take(), (Calls{"a.Start", "b.Start", "a.Update", "b.Update", "a.Update", "b.Update"}));
}

TEST_F(Lifecycle, ObjectCreatedInactiveAwakesOnFirstShowAndStartsAfterCallersSynchronousCalls) {
  LoadScene("s", [](Engine::Scene&) {});
  Object& panel = runtime().CreateObject("Panel");
  panel.SetActive(false);
  auto& probe = Probe(panel, "panel");
  RunFrames(2);
  EXPECT_TRUE(Take().empty());

  // Awake and OnEnable run inside this call, but Start waits for the next frame, so the caller can
  // still configure the panel before Start sees it.
  panel.SetActive(true);
  calls.push_back("caller.Configure");  // e.g. the hub setting the character on the shown panel
  RunFrames(1);
  EXPECT_EQ(Take(), (Calls{"panel.Awake", "panel.OnEnable", "caller.Configure", "panel.Start", "panel.Update"}));
  EXPECT_TRUE(probe.started());
}

TEST_F(Lifecycle, UpdateRunsOnlyWhileActiveInHierarchyAndStartRunsOnce) {
  LoadScene("s", [this](Engine::Scene&) {
    Object& root = runtime().CreateObject("Root");
    Probe(root.CreateChild("Child"), "c");
  });
  RunFrames(1);
  Take();
  Get("Root").SetActive(false);
  RunFrames(3);
  EXPECT_EQ(Take(), (Calls{"c.OnDisable"}));
  Get("Root").SetActive(true);
  RunFrames(1);
  // Start is absent: it ran in the first frame, and showing the object again repeats OnEnable
  // only.
  EXPECT_EQ(Take(), (Calls{"c.OnEnable", "c.Update"}));
}

// A long update list with most entries never started (hidden items) and holes far up it (items
// destroyed, components whose Update is the base no-op): the live ones still update once a
// frame in creation order, one shown late joins in its place, a destroyed one never again.
TEST_F(Lifecycle, ALongUpdateListWithHolesAndHiddenItemsUpdatesTheLiveOnesInOrder) {
  LoadScene("s", [](Engine::Scene&) {});
  std::vector<Object*> items;
  for (int i = 0; i < 300; ++i) {
    Object& o = runtime().CreateObject("Item" + std::to_string(i));
    // Hides 5, 15, 25 and so on up to 295, which is 30 of the 300. This comes before the probe is
    // added, so those probes have not had Awake.
    o.SetActive(i % 10 != 5);
    Probe(o, "p" + std::to_string(i));
    o.AddComponent<Engine::Component>();  // leaves the lists after its first Update
    items.push_back(&o);
  }
  // Two frames, so that the plain components have had their first Update and left the list before
  // anything is compared.
  RunFrames(2);
  Take();
  // Builds the expected calls of one frame in creation order. An index in gone is left out even if
  // shown names it too; shown matters only for the items that began hidden.
  auto updates = [&](std::initializer_list<int> gone, std::initializer_list<int> shown) {
    Calls out;
    for (int i = 0; i < 300; ++i) {
      bool live = (i % 10 != 5 || std::find(shown.begin(), shown.end(), i) != shown.end()) &&
                  std::find(gone.begin(), gone.end(), i) == gone.end();
      if (live) out.push_back("p" + std::to_string(i) + ".Update");
    }
    return out;
  };
  for (int i : {10, 20, 30, 40, 50}) runtime().Destroy(*items[static_cast<size_t>(i)]);
  // The destroyed items still update in this frame and get OnDisable and OnDestroy at its end, so
  // its calls are dropped and the next frame is the one compared.
  RunFrames(1);
  Take();
  RunFrames(1);
  EXPECT_EQ(Take(), updates({10, 20, 30, 40, 50}, {}));
  items[35]->SetActive(true);
  RunFrames(1);
  Calls expected = updates({10, 20, 30, 40, 50}, {35});
  // Item 35 gets Awake and OnEnable inside SetActive, then Start ahead of the frame's updates, so
  // these three lead the list. Its Update still falls between those of 34 and 36.
  expected.insert(expected.begin(), {"p35.Awake", "p35.OnEnable", "p35.Start"});
  EXPECT_EQ(Take(), expected);
  runtime().DestroyImmediate(*items[0]);
  RunFrames(2);
  const Calls once = updates({0, 10, 20, 30, 40, 50}, {35});
  Calls twice = once;
  // The copy is extended from once and not from itself, since inserting a vector's own range into
  // it is undefined.
  twice.insert(twice.end(), once.begin(), once.end());
  Calls got = Take();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "p0.OnDisable");
  got.erase(got.begin(), got.begin() + 2);  // its OnDisable and OnDestroy
  EXPECT_EQ(got, twice);
}

TEST_F(Lifecycle, ComponentAddedToActiveObjectAtRunTimeAwakesAtOnce) {
  LoadScene("s", [](Engine::Scene&) {});
  Object& o = runtime().CreateObject("O");
  Probe(o, "late");
  // No frame has run: once the scene is built, adding to an active object calls Awake and OnEnable
  // inside AddComponent.
  EXPECT_EQ(Take(), (Calls{"late.Awake", "late.OnEnable"}));
}

TEST_F(Lifecycle, InstantiatedPrefabAwakesAfterWholeTreeIsBuilt) {
  LoadScene("s", [](Engine::Scene&) {});
  Engine::Prefab prefab = [this](Object& root) {
    Probe(root, "root");
    Probe(root.CreateChild("Child"), "child");
    calls.push_back("prefab.built");
  };
  runtime().Instantiate(prefab, nullptr, "Item");
  // Instantiate defers Awake as a scene build does, so the root's Awake can already find its
  // children.
  EXPECT_EQ(Take(), (Calls{"prefab.built", "root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndExpiresRefs) {
  LoadScene("s", [this](Engine::Scene&) { Probe(runtime().CreateObject("Doomed"), "d"); });
  RunFrames(1);
  Take();
  Engine::Ref<Object> ref = &Get("Doomed");
  auto& probe = *ref->GetComponent<ProbeComponent>();
  probe.onUpdate = [&] {
    runtime().Destroy(*ref);
    // In the frame that destroys it the object is still valid through the Ref, but Find no longer
    // returns it. The mark falls between d.Update and d.OnDisable, which shows that the teardown
    // waits.
    calls.push_back(ref && !runtime().Find("Doomed") ? "alive.unfindable" : "wrong");
  };
  RunFrames(2);
  EXPECT_EQ(Take(), (Calls{"d.Update", "alive.unfindable", "d.OnDisable", "d.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(runtime().Find("Doomed"), nullptr);
}

TEST_F(Lifecycle, NeverAwokenComponentIsDestroyedSilently) {
  LoadScene("s", [](Engine::Scene&) {});
  Object& o = runtime().CreateObject("Hidden");
  o.SetActive(false);
  Probe(o, "h");
  runtime().Destroy(o);
  RunFrames(1);
  // Without an Awake there is nothing to undo, so neither OnDisable nor OnDestroy is called.
  EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, ApplicationQuitReachesEveryLiveComponentIncludingInactiveAndPersistent) {
  LoadScene("s", [this](Engine::Scene&) {
    Probe(runtime().CreateObject("A"), "a");
    Object& keep = runtime().CreateObject("Keep");
    Probe(keep, "keep");
    runtime().DontDestroyOnLoad(keep);
    Object& b = runtime().CreateObject("B");
    Probe(b, "b");
  });
  Get("B").SetActive(false);
  Take();
  runtime().Quit();
  // The order is that of creation: the persistent object keeps its place between the others, and
  // the hidden one is called as well.
  EXPECT_EQ(Take(), (Calls{"a.OnApplicationQuit", "keep.OnApplicationQuit", "b.OnApplicationQuit"}));
}

TEST_F(Lifecycle, SceneLoadHappensAtEndOfFrameAndKeepsPersistentObjects) {
  runtime().scenes().Register("first", [this](Engine::Scene&) {
    Probe(runtime().CreateObject("Old"), "old");
    Object& keep = runtime().CreateObject("Keep");
    Probe(keep, "keep");
    runtime().DontDestroyOnLoad(keep);
  });
  runtime().scenes().Register("second", [this](Engine::Scene&) { Probe(runtime().CreateObject("New"), "new"); });
  ASSERT_TRUE(runtime().LoadSceneImmediate("first"));
  RunFrames(1);
  Take();
  // Only asks for the change. The current frame still updates the old scene, then "old" is torn
  // down before "new" awakes; new.Start is not in the list because it waits for the next frame.
  ASSERT_TRUE(runtime().LoadScene("second"));
  RunFrames(1);
  Calls c = Take();
  Calls expected{"old.Update", "keep.Update", "old.OnDisable", "old.OnDestroy", "new.Awake", "new.OnEnable"};
  EXPECT_EQ(c, expected);
  EXPECT_EQ(runtime().activeSceneName(), "second");
  EXPECT_NE(runtime().Find("Keep"), nullptr);
}

TEST_F(Lifecycle, UnknownSceneIsLoggedAndIgnored) {
  LoadScene("here", [](Engine::Scene&) {});
  Engine::LogCapture log;
  EXPECT_FALSE(runtime().LoadScene("nowhere"));
  RunFrames(1);
  EXPECT_EQ(runtime().activeSceneName(), "here");
  EXPECT_TRUE(log.Contains("nowhere"));
}

TEST_F(Lifecycle, DisablingOneComponentLeavesSiblingsRunning) {
  LoadScene("s", [this](Engine::Scene&) {
    Object& o = runtime().CreateObject("O");
    Probe(o, "x");
    Probe(o, "y");
  });
  RunFrames(1);
  Take();
  Get("O").GetComponents<ProbeComponent>()[0]->SetEnabled(false);
  RunFrames(1);
  EXPECT_EQ(Take(), (Calls{"x.OnDisable", "y.Update"}));
}

TEST_F(Lifecycle, ReparentingUnderInactiveParentDisables) {
  LoadScene("s", [this](Engine::Scene&) {
    runtime().CreateObject("Hidden").SetActive(false);
    Probe(runtime().CreateObject("Item"), "i");
  });
  RunFrames(1);
  Take();
  Get("Item").SetParent(&Get("Hidden"));
  // Taken without running a frame, so the OnDisable came from SetParent itself.
  EXPECT_EQ(Take(), (Calls{"i.OnDisable"}));
  EXPECT_EQ(Get("Hidden/Item").siblingIndex(), 0);
}

TEST(TimeTest, SixtyFramesMakeOneSecondAndTimeScaleLeavesUnscaledAlone) {
  Engine::Runtime rt;
  // The frame length must be rounded up to whole microseconds for 60 frames to reach a second: 60
  // × 16666 would give 0.99996 s, and 60 × 16667 gives 1.00002 s.
  for (int i = 0; i < 60; ++i) rt.Tick(Engine::Time::Frame60Micros);
  EXPECT_GE(rt.time().time(), 1.0);
  EXPECT_LT(rt.time().time(), 1.0 + 1.0 / 60);
  rt.time().SetTimeScale(0.5f);
  rt.Tick(Engine::Time::Frame60Micros);
  EXPECT_NEAR(rt.time().deltaTime(), 0.5f / 60, 1e-5);
  EXPECT_NEAR(rt.time().unscaledDeltaTime(), 1.f / 60, 1e-5);
  EXPECT_EQ(rt.time().frameCount(), 61);
}

}  // namespace
