#pragma once
#include "engine/prefs/PrefsBackend.h"

namespace Engine {

/// Keeps committed preferences in memory (tests, headless runs).
class MemoryPrefsBackend : public PrefsBackend {
 public:
  MemoryPrefsBackend() = default;
  explicit MemoryPrefsBackend(PrefsSnapshot initial) : stored_(std::move(initial)) {}

  PrefsSnapshot Load() override { return stored_; }
  bool Commit(const PrefsChanges& changes) override;

  /// What a later `Load` would return.
  const PrefsSnapshot& stored() const { return stored_; }
  int commitCount() const { return commitCount_; }

 private:
  PrefsSnapshot stored_;
  int commitCount_ = 0;
};

}  // namespace Engine
