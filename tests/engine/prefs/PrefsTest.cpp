/*
 * Exercises a typed key-value store through backends held in memory. Setters and deletes change
 * what Prefs reads back at once, while the backend receives the pending changes as one batch at a
 * frame end, a save, a quit or destruction. Prefs owns its backend, so tests that inspect one take
 * a raw pointer or reference before moving it in, and may use it only while that Prefs lives.
 * Other tests cover refused commits, the JSON text, the default path and the limits on keys and
 * bytes, often by reading the captured log, which must exist before the call that writes to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
  // The pointer is taken before the move empties owned. A second call replaces the store: emplace
  // destroys the old Prefs together with its backend, so backend has to be set anew each time.
  void Open(PrefsSnapshot initial = {}) {
    auto owned = std::make_unique<MemoryPrefsBackend>(std::move(initial));
    backend = owned.get();
    prefs.emplace(std::move(owned));
  }
  PrefsStore() { Open(); }
  using Values = decltype(PrefsSnapshot::values);
  // Shows only what has been committed; changes still pending in prefs do not appear here.
  const Values& stored() const { return backend->stored().values; }

  MemoryPrefsBackend* backend = nullptr;
  std::optional<Prefs> prefs;
};

TEST_F(PrefsStore, ReadingAKeyAsAnotherTypeGivesTheDefault) {
  prefs->SetInt("coins", 5);
  prefs->SetFloat("volume", 0.5f);
  prefs->SetString("name", "Aira");

  EXPECT_EQ(prefs->GetInt("coins"), 5);
  // No conversion between types: the int 5 read as a float gives the caller's 1.5, not 5.0.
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

// Three sets cost one commit, holding the last value of "coins". Afterwards a frame without
// changes, a set to the same value and the deletion of an absent key must not raise the count.
TEST_F(PrefsStore, CommitsOnceAtTheEndOfAFrameThatChangedSomething) {
  prefs->SetInt("coins", 5);
  prefs->SetInt("gems", 1);
  prefs->SetInt("coins", 6);
  EXPECT_EQ(backend->commitCount(), 0);
  EXPECT_TRUE(stored().empty());

  prefs->FrameEnd();
  EXPECT_EQ(backend->commitCount(), 1);
  EXPECT_EQ(stored(), (Values{{"coins", 6}, {"gems", 1}}));

  prefs->FrameEnd();
  prefs->SetInt("coins", 6);  // unchanged value
  prefs->DeleteKey("missing");
  prefs->FrameEnd();
  EXPECT_EQ(backend->commitCount(), 1);
}

// Order within the frame decides the result: "temp" is set and deleted, so it never lands, while
// "kept" is deleted and set, so it survives with its new type. In the second frame DeleteAll drops
// "before" and the stored keys but not "after", which is set later.
TEST_F(PrefsStore, ChangesWithinOneFrameCommitAsTheirNetEffect) {
  Open({{{"old", 1}, {"kept", 2}, {"gone", 3}}});
  prefs->DeleteKey("gone");
  prefs->SetInt("temp", 1);
  prefs->DeleteKey("temp");
  prefs->DeleteKey("kept");
  prefs->SetFloat("kept", 2.5f);
  prefs->FrameEnd();
  EXPECT_EQ(stored(), (Values{{"old", 1}, {"kept", 2.5f}}));

  prefs->SetInt("before", 1);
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
  class Recording : public Engine::PrefsBackend {
   public:
    explicit Recording(std::shared_ptr<PrefsSnapshot> s) : snapshot(std::move(s)) {}
    PrefsSnapshot Load() override { return {}; }
    bool Commit(const PrefsChanges& changes) override {
      // Deletes are ignored, which is enough here because the scoped store only sets one key.
      for (const auto& [key, value] : changes.upserts) snapshot->values.insert_or_assign(key, value);
      return true;
    }
    std::shared_ptr<PrefsSnapshot> snapshot;
  };
  {
    // Neither a frame end nor a save follows, so only the destructor at the closing brace can
    // commit "c".
    Prefs scoped(std::make_unique<Recording>(shared));
    scoped.SetInt("c", 3);
  }
  EXPECT_EQ(shared->values, (Values{{"c", 3}}));
}

// A backend that can refuse: read-only, or failing the next commits.
class Scripted : public Engine::PrefsBackend {
 public:
  PrefsSnapshot Load() override { return {{{"coins", 10}}}; }
  // Counts each call, refused ones included. With failures at 2, the first two calls return false
  // and the third is accepted; last keeps only accepted changes.
  bool Commit(const PrefsChanges& changes) override {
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
  // Moves on by one character, so overlapping matches count too: "aa" is found twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(PrefsBackendSeam, ReadOnlyBackendKeepsSetsInMemoryAndSkipsCommitsWithOneWarning) {
  LogCapture log;
  auto owned = std::make_unique<Scripted>();
  Scripted& backend = *owned;
  backend.isReadOnly = true;
  Prefs prefs(std::move(owned));
  EXPECT_TRUE(prefs.readOnly());
  EXPECT_EQ(prefs.GetInt("coins"), 10);
  prefs.SetInt("coins", 11);
  prefs.FrameEnd();
  prefs.SetInt("coins", 12);
  prefs.Save();
  EXPECT_EQ(prefs.GetInt("coins"), 12);
  EXPECT_EQ(backend.attempts, 0);
  // Both FrameEnd and Save had changes to write, yet the warning appears once.
  EXPECT_EQ(Count(log.text(), "warning: preferences are read-only"), 1u) << log.text();
}

// Refused changes stay pending and merge with later ones. The first commit would set "coins" to
// 11, the second would delete it, and the third succeeds with "gems" added. It carries the delete
// but no upsert of "coins", since the later change to a key wins. Two failures in a row log one
// error.
TEST(PrefsBackendSeam, FailedCommitIsRetriedAtTheNextFrameEnd) {
  LogCapture log;
  auto owned = std::make_unique<Scripted>();
  Scripted& backend = *owned;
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
  prefs->SetInt("B", 1);
  prefs->SetInt("a", 2);
  prefs->SetFloat("volume", 0.1f);
  prefs->SetString("name", "A \"quoted\" name");
  prefs->SetString("bad", "\xFF");
  // 'B' (0x42) sorts before 'a' (0x61). The expected text is joined from several literals because
  // a raw string would not interpret the \x escapes.
  EXPECT_EQ(prefs->ToJson(),
            R"({"ints":{"B":1,"a":2,"b":3},"floats":{"volume":0.1},"strings":{"bad":")"
            "\xEF\xBF\xBD"  // invalid UTF-8 becomes U+FFFD instead of throwing
            R"(","name":"A \"quoted\" name"}})");
}

// Sets an environment variable for a scope and restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copies the old value, since the pointer from getenv may not survive the setenv or unsetenv
    // below.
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
  // Empty when the variable was not set, so the destructor can tell that from a variable set to an
  // empty string and unset it again.
  std::optional<std::string> previous_;
};

TEST(PrefsDefaultFile, FollowsXdgDataHomeThenHome) {
  ScopedEnv home("HOME", "/home/player");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(Prefs::DefaultFile(), "/data/xdg/swoonix/prefs.db");
  }
  // An unset, empty or relative XDG_DATA_HOME falls back to the path under HOME. The cast gives
  // the list one element type; a bare nullptr would not deduce together with the string literals.
  for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedEnv xdg("XDG_DATA_HOME", ignored);
    EXPECT_EQ(Prefs::DefaultFile(), "/home/player/.local/share/swoonix/prefs.db");
  }
}

TEST_F(PrefsStore, AStoredStringOverTheLimitReadsAsAbsent) {
  PrefsSnapshot initial;
  // One byte over 256 * 1024 = 262144, while "fits" is exactly at the limit. Only the long one is
  // dropped; the rest of the store still loads.
  initial.values.emplace("huge", std::string(256 * 1024 + 1, 'x'));
  initial.values.emplace("fits", std::string(256 * 1024, 'y'));
  initial.values.emplace("coins", 3);
  LogCapture log;
  Open(std::move(initial));
  EXPECT_FALSE(prefs->HasKey("huge"));
  EXPECT_EQ(prefs->GetString("fits").size(), 256u * 1024);
  EXPECT_EQ(prefs->GetInt("coins"), 3);
  EXPECT_TRUE(log.Contains("1 stored string(s) longer than 262144 bytes ignored (the first: key \"huge\")")) << log.text();
}

// The store's limits, small here so each edge is a few keys: a key's bytes are its name plus its
// string, or 4 for a number.
TEST(PrefsLimit, NewKeysAndGrowthStopAtTheLimitsWithOneLine) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, PrefsValue>> sets;
    std::vector<bool> kept;
  };
  const std::string s95(95, 's');
  // kept[i] says whether set i must read back right after it is made. In "updates" the last set
  // shrinks "k" to 1 + 80 = 81 bytes, 86 with "a", so it is accepted although the one before was
  // refused.
  const Case cases[] = {
      {"keys", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}, {true, true, true, false}},
      // 96 + 4 = 100 bytes fit exactly; 5 more do not.
      {"bytes", {{"k", s95}, {"n", std::string("abc")}, {"o", 1}}, {true, true, false}},
      // Updates: a number always, a string that shrinks, not one that grows past the limit.
      // (91 + 5 = 96; 100 + 5 would be 105.)
      {"updates", {{"k", std::string(90, 's')}, {"a", 1}, {"a", 2}, {"k", std::string(99, 'x')}, {"k", std::string(80, 'y')}},
       {true, true, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto owned = std::make_unique<MemoryPrefsBackend>();
    MemoryPrefsBackend* backend = owned.get();
    Prefs prefs(std::move(owned), {3, 100});
    LogCapture log;
    for (size_t i = 0; i < c.sets.size(); ++i) {
      const auto& [key, value] = c.sets[i];
      if (const int* n = std::get_if<int>(&value)) prefs.SetInt(key, *n);
      else prefs.SetString(key, std::get<std::string>(value));
      // HasKey alone is not enough: a refused update leaves the key with its old value, so the
      // value is compared as well.
      bool written = prefs.HasKey(key) && (std::holds_alternative<int>(value)
                                               ? prefs.GetInt(key) == std::get<int>(value)
                                               : prefs.GetString(key) == std::get<std::string>(value));
      EXPECT_EQ(written, c.kept[i]) << "set " << i << " of " << key;
    }
    prefs.Save();
    EXPECT_LE(backend->stored().values.size(), 3u);
    EXPECT_LE(prefs.storedBytes(), 100u);
    bool refused = std::find(c.kept.begin(), c.kept.end(), false) != c.kept.end();
    EXPECT_EQ(log.Contains("not written, nor any later one past the limit"), refused) << log.text();
    // Said once, however often it happens again.
    prefs.SetInt("e", 5);
    prefs.SetInt("f", 6);
    size_t first = log.text().find("not written");
    // Without a refusal first would be npos and first + 1 would wrap to 0, so the search for a
    // second line makes sense only here.
    if (refused) {
      EXPECT_EQ(log.text().find("not written", first + 1), std::string::npos) << log.text();
    }
  }
}

// The sizes add up as 5 * (4 + 40) = 220 for the strings and 5 + 4 = 9 for "coins", 229 in all.
// Over the limits, a number can still change and a string can shrink, but growing "key1" by one
// byte or adding a key is refused.
TEST(PrefsLimit, AStoreBeyondTheLimitsLoadsWholeAndKeepsItsKeysWritable) {
  PrefsSnapshot initial;
  for (int i = 0; i < 5; ++i) initial.values.emplace("key" + std::to_string(i), std::string(40, 'x'));
  initial.values.emplace("coins", 10);
  LogCapture log;
  Prefs prefs(std::make_unique<MemoryPrefsBackend>(std::move(initial)), {3, 100});
  EXPECT_EQ(prefs.keyCount(), 6u);
  EXPECT_TRUE(log.Contains("the store holds 6 keys and 229 bytes, beyond its limits (3 keys, 100 bytes)")) << log.text();
  prefs.SetInt("coins", 9);
  prefs.SetString("key0", "shorter");
  prefs.SetString("key1", std::string(41, 'x'));
  prefs.SetInt("new", 1);
  EXPECT_EQ(prefs.GetInt("coins"), 9);
  EXPECT_EQ(prefs.GetString("key0"), "shorter");
  EXPECT_EQ(prefs.GetString("key1").size(), 40u);
  EXPECT_FALSE(prefs.HasKey("new"));
  // Room made by deleting is room again.
  for (const char* key : {"key1", "key2", "key3", "key4"}) prefs.DeleteKey(key);
  prefs.SetInt("new", 1);
  EXPECT_EQ(prefs.GetInt("new"), 1);
}

TEST(PrefsLimit, AStringTooLongToBeReadBackIsNeverWritten) {
  // With no backend the store still serves sets and gets from memory. The limit is the one applied
  // on loading, so a string that the next load would ignore is refused at the set.
  Prefs prefs(nullptr);
  prefs.SetString("fits", std::string(262144, 'a'));
  prefs.SetString("long", std::string(262145, 'a'));
  EXPECT_EQ(prefs.GetString("fits").size(), 262144u);
  EXPECT_FALSE(prefs.HasKey("long"));
}

TEST(PrefsLimit, TheGamesStoreTakesAMillionKeys) {
  // Room for ten chats at their history limit of 100,000 lines.
  PrefsSnapshot initial;
  initial.values.reserve(999999);
  for (int i = 0; i < 999999; ++i) initial.values.emplace(std::to_string(i), i);
  Prefs prefs(std::make_unique<MemoryPrefsBackend>(std::move(initial)));
  // Brings the count to exactly 1,000,000 under the default limits, so the next new key is
  // refused.
  prefs.SetInt("last", 1);
  prefs.SetInt("one more", 1);
  EXPECT_TRUE(prefs.HasKey("last"));
  EXPECT_FALSE(prefs.HasKey("one more"));
}

}  // namespace
