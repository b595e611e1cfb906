/*
 * Serves typed preferences from a hash map filled once from the backend, and writes changes back
 * in batches. The typed setters funnel into one `Set`, which checks the limits, updates `values_`
 * and marks the key in `dirty_`; deleting a held key marks it too. `Commit` later looks each
 * marked key up in `values_`: one still there becomes an upsert, one gone becomes a delete. Once
 * the constructor has run, `bytes_` equals the sum of `Cost` over `values_`, so code that changes
 * the map must adjust both together.
 */
#include "engine/prefs/Prefs.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/prefs/MemoryPrefsBackend.h"

namespace Engine {

Prefs::Prefs(std::unique_ptr<PrefsBackend> backend, PrefsLimits limits)
    : backend_(backend ? std::move(backend) : std::make_unique<MemoryPrefsBackend>()), limits_(limits) {
  values_ = std::move(backend_->Load().values);
  // Must run before the sum below: it erases entries without touching `bytes_`, which is still 0
  // here.
  DropOversizedStrings();
  for (const auto& [key, value] : values_) bytes_ += Cost(key, value);
  // Kept whole: only new keys and growth are refused past the limits.
  if (values_.size() > limits_.maxKeys || bytes_ > limits_.maxBytes) {
    Log::Warn("preferences: the store holds {} keys and {} bytes, beyond its limits ({} keys, {} bytes); new keys "
              "will be refused",
              values_.size(), bytes_, limits_.maxKeys, limits_.maxBytes);
    // This warning stands in for the one in `Refuse`, so later refusals are silent.
    limitReported_ = true;
  }
}

size_t Prefs::Cost(const std::string& key, const PrefsValue& value) {
  const std::string* text = std::get_if<std::string>(&value);
  // Key "name" holding "Ada" counts 4 + 3 = 7; holding an int or a float it counts 4 + 4 = 8.
  return key.size() + (text ? text->size() : 4);
}

size_t Prefs::CostOf(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : Cost(key, it->second);
}

// All refusals share one flag, whatever their reason. The setters return nothing, so a caller
// learns of a refusal only by reading back.
void Prefs::Refuse(const std::string& key, const std::string& why) {
  if (limitReported_) return;
  limitReported_ = true;
  Log::Warn("preferences: {}: key {} not written, nor any later one past the limit (said once)", why, Log::Quote(key));
}

void Prefs::DropOversizedStrings() {
  // A damaged or edited store may hold a string of any size; nothing the game writes comes near
  // the limit. Dropped in memory only: the file keeps it until the key is written again.
  int dropped = 0;
  std::string first;
  for (auto it = values_.begin(); it != values_.end();) {
    const std::string* text = std::get_if<std::string>(&it->second);
    if (text && text->size() > Limits::MaxStoredStringBytes) {
      // The map is unordered, so the key named in the log is the first met, not the first by name.
      if (dropped++ == 0) first = it->first;
      it = values_.erase(it);
    } else {
      ++it;
    }
  }
  if (dropped > 0) {
    Log::Warn("preferences: {} stored string(s) longer than {} bytes ignored (the first: key {})", dropped,
              Limits::MaxStoredStringBytes, Log::Quote(first));
  }
}

// Whatever the last frame changed is not lost when the owner goes away without quitting.
Prefs::~Prefs() { Commit(); }

namespace {
// Null means either no such key or a value of another type, which is how the getters fall back to
// the default without converting. The pointer leads into the map itself, so nothing is copied.
template <class T> const T* Find(const std::unordered_map<std::string, PrefsValue>& values, const std::string& key) {
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) const {
  const int* v = Find<int>(values_, key);
  return v ? *v : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
  const float* v = Find<float>(values_, key);
  return v ? *v : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
  const std::string* v = Find<std::string>(values_, key);
  return v ? *v : defaultValue;
}

const std::string* Prefs::FindString(const std::string& key) const { return Find<std::string>(values_, key); }

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void Prefs::Set(const std::string& key, PrefsValue value) {
  if (const std::string* text = std::get_if<std::string>(&value); text && text->size() > Limits::MaxStoredStringBytes) {
    // It would be dropped when the store is next read.
    Refuse(key, fmt::format("a string of {} bytes is longer than the {} a stored string may have", text->size(),
                            Limits::MaxStoredStringBytes));
    // The key keeps its former value, if any, and is not marked for commit.
    return;
  }
  const size_t cost = Cost(key, value);
  auto it = values_.find(key);
  if (it != values_.end()) {
    // Re-setting the same value must not cost a commit every frame.
    if (it->second == value) return;
    const size_t old = Cost(key, it->second);
    // Only growth is checked, so a store loaded above its limits can still be updated in place or
    // shrunk. With a limit of 100, 98 bytes held and an old cost of 10, a new cost of 12 gives
    // exactly 100 and passes, while 13 gives 101 and is refused.
    if (cost > old && bytes_ - old + cost > limits_.maxBytes) {
      Refuse(key, fmt::format("the store would grow past its {} bytes", limits_.maxBytes));
      return;
    }
    bytes_ = bytes_ - old + cost;
    it->second = std::move(value);
  } else {
    // The new key adds one, hence `>=`: with `maxKeys` 3, a store holding 2 takes it and one
    // holding 3 does not. Bytes may reach the limit exactly.
    if (values_.size() >= limits_.maxKeys || bytes_ + cost > limits_.maxBytes) {
      Refuse(key, fmt::format("the store is full ({} keys, {} bytes; at most {} keys and {} bytes)", values_.size(),
                              bytes_, limits_.maxKeys, limits_.maxBytes));
      return;
    }
    bytes_ += cost;
    values_.emplace(key, std::move(value));
  }
  // Refused and unchanged values have returned by now, so they cause no commit.
  dirty_.insert(key);
}

bool Prefs::HasKey(const std::string& key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  // Counted before the erase, which invalidates `it`.
  bytes_ -= Cost(key, it->second);
  values_.erase(it);
  // A marked key missing from `values_` is what tells `Commit` to delete it.
  dirty_.insert(key);
}

// Earlier marks are moot because the backend wipes everything first; keys set afterwards are
// marked anew and go in after the wipe. The flag is set even when the map is empty, since the
// backend may still hold strings dropped at load.
void Prefs::DeleteAll() {
  values_.clear();
  bytes_ = 0;
  dirty_.clear();
  deleteAllPending_ = true;
}

void Prefs::Save() { Commit(); }

bool Prefs::readOnly() const { return backend_->readOnly(); }

void Prefs::Commit() {
  if (!hasPendingChanges()) return;
  if (backend_->readOnly()) {
    if (!readOnlyReported_) {
      Log::Warn("preferences are read-only: changes are kept for this session only");
      readOnlyReported_ = true;
    }
    // The marks stay, so `hasPendingChanges()` remains true and later calls end here without
    // another log line.
    return;
  }
  PrefsChanges changes;
  changes.deleteAll = deleteAllPending_;
  changes.upserts.reserve(dirty_.size());
  // `dirty_` is a set, so a key lands in at most one of the two lists, as `PrefsChanges` requires.
  // After `DeleteAll`, a key set and deleted again lands in neither: the wipe already covers it.
  for (const auto& key : dirty_) {
    auto it = values_.find(key);
    if (it != values_.end()) {
      changes.upserts.emplace_back(key, it->second);
    } else if (!deleteAllPending_) {
      changes.deletes.push_back(key);
    }
  }
  if (!backend_->Commit(changes)) {
    // Keep the changes and retry next frame; one line per failure streak, not one per frame.
    if (!commitFailing_) Log::Error("preferences: commit failed; will retry at the end of the next frame");
    commitFailing_ = true;
    return;
  }
  if (commitFailing_) Log::Info("preferences: commit succeeded again");
  commitFailing_ = false;
  // Cleared only after success. Following a failure, the next call rebuilds the batch from the
  // values held by then, so it sends the latest ones.
  dirty_.clear();
  deleteAllPending_ = false;
}

std::string Prefs::ToJson() const {
  nlohmann::ordered_json ints = nlohmann::ordered_json::object();
  nlohmann::ordered_json floats = nlohmann::ordered_json::object();
  nlohmann::ordered_json strings = nlohmann::ordered_json::object();
  // Pointers into the map, sorted in place of copies; they hold because the map does not change
  // here.
  std::vector<const std::pair<const std::string, PrefsValue>*> sorted;
  sorted.reserve(values_.size());
  for (const auto& entry : values_) sorted.push_back(&entry);
  // std::string compares bytes as unsigned char; ordered_json keeps insertion order.
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
  for (const auto* entry : sorted) {
    const auto& [key, value] = *entry;
    // A value has one type, so just one of these three tests succeeds. Visiting entries in sorted
    // order leaves each group sorted.
    if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
    if (const float* f = std::get_if<float>(&value)) floats[key] = JsonDetail::FloatForJson(*f);
    if (const std::string* s = std::get_if<std::string>(&value)) strings[key] = *s;
  }
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["ints"] = std::move(ints);
  out["floats"] = std::move(floats);
  out["strings"] = std::move(strings);
  // Invalid UTF-8 in a stored string is replaced rather than thrown.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::filesystem::path Prefs::DefaultFile() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base directory spec says relative values are invalid and must be ignored.
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "swoonix" / "prefs.db";
  }
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "swoonix" / "prefs.db";
  // With neither variable usable, the path is relative and depends on the working directory.
  return std::filesystem::path("swoonix") / "prefs.db";
}

}  // namespace Engine
