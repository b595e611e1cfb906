/*
 * Applies each change set to a map in memory and reports success.
 */
#include "engine/prefs/MemoryPrefsBackend.h"

namespace Engine {

bool MemoryPrefsBackend::Commit(const PrefsChanges& changes) {
  // Clearing first lets upserts of the same transaction survive.
  if (changes.deleteAll) stored_.values.clear();
  for (const auto& key : changes.deletes) stored_.values.erase(key);
  for (const auto& [key, value] : changes.upserts) stored_.values.insert_or_assign(key, value);
  ++commitCount_;
  return true;
}

}  // namespace Engine
