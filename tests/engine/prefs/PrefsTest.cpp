/*
 * Tests the preferences store: typed reads and writes in memory, and how changes get to a backend.
 * Prefs takes its first values from the backend, gathers changes and hands them over as upserts
 * and deletes at the end of a frame, on Save, on quit or on destruction. Most tests use an
 * in-memory backend whose committed state can be compared with what the store returns; Scripted
 * stands in for one that is read-only or fails. The store owns its backend, so the tests' pointers
 * and references to one are valid only while that store lives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefsBackend.h"
#include "engine/prefs/Prefs.h"

namespace {

using Engine::LogCapture;
using Engine::MemoryPrefsBackend;
using Engine::Prefs;
using Engine::PrefsChanges;
using Engine::PrefsSnapshot;
using Engine::PrefsValue;

// The store over an in-memory backend that the test can still look into.
class PrefsStore : public ::testing::Test {
 protected:
  // Can be called again within a test to start from other contents: emplace destroys the old store
  // with its backend, and the pointer already refers to the new one.
  void Open(PrefsSnapshot initial = {}) {
    auto owned = std::make_unique<MemoryPrefsBackend>(std::move(initial));
    backend = owned.get();
    prefs.emplace(std::move(owned));
  }
  PrefsStore() { Open(); }
  using Values = decltype(PrefsSnapshot::values);
  // What has been committed, as opposed to what the store holds in memory; changes still pending
  // show up as the difference.
  const Values& stored() const { return backend->stored().values; }

  MemoryPrefsBackend* backend = nullptr;
  std::optional<Prefs> prefs;
};

TEST_F(PrefsStore, ReadingAKeyAsAnotherTypeGivesTheDefault) {
  prefs->SetInt("coins", 5);
  prefs->SetFloat("volume", 0.5f);
  prefs->SetString("name", "Aira");

  EXPECT_EQ(prefs->GetInt("coins"), 5);
  // Types are not converted: the int 5 read as a float gives the default 1.5, not 5.0.
  EXPECT_EQ(prefs->GetFloat("coins", 1.5f), 1.5f);
  EXPECT_EQ(prefs->GetString("coins", "none"), "none");
  EXPECT_EQ(prefs->GetFloat("volume"), 0.5f);
  EXPECT_EQ(prefs->GetInt("volume", -1), -1);
  EXPECT_EQ(prefs->GetString("name"), "Aira");
  EXPECT_EQ(prefs->GetInt("name", 7), 7);
  EXPECT_EQ(prefs->GetInt("missing", 9), 9);
  EXPECT_EQ(prefs->GetString("missing"), "");
}

TEST_F(PrefsStore, SettingAnotherTypeReplacesTheKey) {
  prefs->SetInt("level", 3);
  prefs->SetString("level", "three");
  EXPECT_EQ(prefs->GetInt("level", -1), -1);
  EXPECT_EQ(prefs->GetString("level"), "three");
  prefs->FrameEnd();
  // One entry is left, so the key does not keep its old int beside the new string.
  EXPECT_EQ(stored(), (Values{{"level", PrefsValue(std::string("three"))}}));
}

TEST_F(PrefsStore, HasKeyDeleteKeyAndDeleteAll) {
  prefs->SetInt("a", 1);
  prefs->SetInt("b", 2);
  EXPECT_TRUE(prefs->HasKey("a"));
  prefs->DeleteKey("a");
  EXPECT_FALSE(prefs->HasKey("a"));
  EXPECT_EQ(prefs->GetInt("a", -1), -1);
  EXPECT_TRUE(prefs->HasKey("b"));
  prefs->DeleteAll();
  EXPECT_FALSE(prefs->HasKey("b"));
  EXPECT_EQ(prefs->ToJson(), R"({"ints":{},"floats":{},"strings":{}})");
}

TEST_F(PrefsStore, CommitsOnceAtTheEndOfAFrameThatChangedSomething) {
  prefs->SetInt("coins", 5);
  prefs->SetInt("gems", 1);
  prefs->SetInt("coins", 6);
  EXPECT_EQ(backend->commitCount(), 0);
  EXPECT_TRUE(stored().empty());

  prefs->FrameEnd();
  EXPECT_EQ(backend->commitCount(), 1);
  EXPECT_EQ(stored(), (Values{{"coins", 6}, {"gems", 1}}));

  // Nothing has changed since the last commit here. Below, writing the same value and deleting an
  // absent key must not count as changes either, so the count stays at 1.
  prefs->FrameEnd();
  prefs->SetInt("coins", 6);  // unchanged value
  prefs->DeleteKey("missing");
  prefs->FrameEnd();
  EXPECT_EQ(backend->commitCount(), 1);
}

TEST_F(PrefsStore, ChangesWithinOneFrameCommitAsTheirNetEffect) {
  // "temp" comes and goes within the frame and must leave no trace. "kept" is deleted and then set
  // as a float, so the later write wins; "old" is not touched.
  Open({{{"old", 1}, {"kept", 2}, {"gone", 3}}});
  prefs->DeleteKey("gone");
  prefs->SetInt("temp", 1);
  prefs->DeleteKey("temp");
  prefs->DeleteKey("kept");
  prefs->SetFloat("kept", 2.5f);
  prefs->FrameEnd();
  EXPECT_EQ(stored(), (Values{{"old", 1}, {"kept", 2.5f}}));

  prefs->SetInt("before", 1);
  // Wipes "before" along with everything stored earlier, but not "after", which is set later in
  // the same frame.
  prefs->DeleteAll();
  prefs->SetString("after", "x");
  prefs->FrameEnd();
  EXPECT_EQ(stored(), (Values{{"after", std::string("x")}}));
}

TEST_F(PrefsStore, SaveQuitAndDestructionCommitPendingChanges) {
  prefs->SetInt("a", 1);
  prefs->Save();
  EXPECT_EQ(stored(), (Values{{"a", 1}}));
  prefs->SetInt("b", 2);
  prefs->ApplicationQuit();
  EXPECT_EQ(stored(), (Values{{"a", 1}, {"b", 2}}));

  // The backend dies with the store, so keep what it committed through a snapshot.
  auto shared = std::make_shared<PrefsSnapshot>();
  // Writes into a snapshot shared with the test, which is still there once the store has destroyed
  // this backend. Taking over upserts alone is enough, since the scope below only sets a key.
  class Recording : public Engine::PrefsBackend {
   public:
    explicit Recording(std::shared_ptr<PrefsSnapshot> s) : snapshot(std::move(s)) {}
    PrefsSnapshot Load() override { return {}; }
    bool Commit(const PrefsChanges& changes) override {
      for (const auto& [key, value] : changes.upserts) snapshot->values.insert_or_assign(key, value);
      return true;
    }
    std::shared_ptr<PrefsSnapshot> snapshot;
  };
  {
    // Neither Save nor FrameEnd is called, so the destructor at the end of the block is what has
    // to commit "c".
    Prefs scoped(std::make_unique<Recording>(shared));
    scoped.SetInt("c", 3);
  }
  EXPECT_EQ(shared->values, (Values{{"c", 3}}));
}

// A backend that can refuse: read-only, or failing the next commits.
class Scripted : public Engine::PrefsBackend {
 public:
  // Starts with "coins" stored, so that deleting it is a real change to commit.
  PrefsSnapshot Load() override { return {{{"coins", 10}}}; }
  bool Commit(const PrefsChanges& changes) override {
    // Counts refused commits too, while `last` keeps just the most recent accepted one.
    ++attempts;
    if (failures > 0) {
      --failures;
      return false;
    }
    last = changes;
    return true;
  }
  bool readOnly() const override { return isReadOnly; }
  bool isReadOnly = false;
  int failures = 0;
  int attempts = 0;
  PrefsChanges last;
};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(PrefsBackendSeam, ReadOnlyBackendKeepsSetsInMemoryAndSkipsCommitsWithOneWarning) {
  LogCapture log;
  auto owned = std::make_unique<Scripted>();
  Scripted& backend = *owned;
  // Set before Prefs is built, so the store meets a read-only backend from the start. The
  // reference outlives the move because only the unique_ptr moves, not the object.
  backend.isReadOnly = true;
  Prefs prefs(std::move(owned));
  EXPECT_TRUE(prefs.readOnly());
  EXPECT_EQ(prefs.GetInt("coins"), 10);
  prefs.SetInt("coins", 11);
  prefs.FrameEnd();
  prefs.SetInt("coins", 12);
  prefs.Save();
  EXPECT_EQ(prefs.GetInt("coins"), 12);
  // Two rounds of changes, yet no commit is tried, and the warning appears once and not once per
  // round.
  EXPECT_EQ(backend.attempts, 0);
  EXPECT_EQ(Count(log.text(), "warning: preferences are read-only"), 1u) << log.text();
}

TEST(PrefsBackendSeam, FailedCommitIsRetriedAtTheNextFrameEnd) {
  LogCapture log;
  auto owned = std::make_unique<Scripted>();
  Scripted& backend = *owned;
  // The commits of the first two frames are refused; the third must carry what has gathered by
  // then. "coins" was set to 11 and then deleted, so only the delete remains, next to the new
  // "gems".
  backend.failures = 2;
  Prefs prefs(std::move(owned));
  prefs.SetInt("coins", 11);
  prefs.FrameEnd();
  prefs.DeleteKey("coins");
  prefs.FrameEnd();
  EXPECT_TRUE(prefs.hasPendingChanges());
  prefs.SetInt("gems", 1);
  prefs.FrameEnd();
  EXPECT_EQ(backend.attempts, 3);
  EXPECT_FALSE(prefs.hasPendingChanges());
  EXPECT_EQ(backend.last.upserts, (decltype(PrefsChanges::upserts){{"gems", 1}}));
  EXPECT_EQ(backend.last.deletes, (decltype(PrefsChanges::deletes){"coins"}));
  EXPECT_EQ(Count(log.text(), "error: preferences: commit failed"), 1u) << log.text();
}

TEST_F(PrefsStore, ToJsonGroupsByTypeWithKeysSortedByteWise) {
  prefs->SetInt("b", 3);
  // Upper case sorts first by byte value: 'B' is 0x42 and 'a' is 0x61.
  prefs->SetInt("B", 1);
  prefs->SetInt("a", 2);
  prefs->SetFloat("volume", 0.1f);
  prefs->SetString("name", "A \"quoted\" name");
  prefs->SetString("bad", "\xFF");
  // The expected text is pieced together because a raw string does not process escapes, and the
  // replacement bytes need them.
  EXPECT_EQ(prefs->ToJson(),
            R"({"ints":{"B":1,"a":2,"b":3},"floats":{"volume":0.1},"strings":{"bad":")"
            "\xEF\xBF\xBD"  // invalid UTF-8 becomes U+FFFD instead of throwing
            R"(","name":"A \"quoted\" name"}})");
}

// Sets an environment variable for a scope and restores it.
class ScopedEnv {
 public:
  // A null value unsets the variable for the scope. The name is kept as a pointer, so it must
  // outlive the object, as a literal does.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because a later setenv may invalidate what getenv returned. An empty
    // optional records that the variable was not set, which differs from set but empty.
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(PrefsDefaultFile, FollowsXdgDataHomeThenHome) {
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(Prefs::DefaultFile(), "/data/xdg/swoonix/prefs.db");
  }
  // Unset, empty and relative values all fall back to HOME. The cast gives the list a single
  // element type.
  for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedEnv xdg("XDG_DATA_HOME", ignored);
    EXPECT_EQ(Prefs::DefaultFile(), "/home/player/.local/share/swoonix/prefs.db");
  }
}

TEST_F(PrefsStore, AStoredStringOverTheLimitReadsAsAbsent) {
  PrefsSnapshot initial;
  // The limit is 256 * 1024 = 262,144 bytes: this value is one byte over, the next one exactly at
  // it.
  initial.values.emplace("huge", std::string(256 * 1024 + 1, 'x'));
  initial.values.emplace("fits", std::string(256 * 1024, 'y'));
  initial.values.emplace("coins", 3);
  // Must exist before Open, since loading is when the oversized value is noticed and logged.
  LogCapture log;
  Open(std::move(initial));
  EXPECT_FALSE(prefs->HasKey("huge"));
  EXPECT_EQ(prefs->GetString("fits").size(), 256u * 1024);
  EXPECT_EQ(prefs->GetInt("coins"), 3);
  EXPECT_TRUE(log.Contains("1 stored string(s) longer than 262144 bytes ignored (the first: key \"huge\")")) << log.text();
}

}  // namespace
