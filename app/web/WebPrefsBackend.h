#pragma once
#include <filesystem>

#include "engine/prefs/SqlitePrefsBackend.h"

/// The preferences of the web page: the desktop's SQLite store in a folder mounted on the
/// browser's IndexedDB (IDBFS). Every commit lands in memory first, then the folder is copied to
/// IndexedDB in the background (one copy at a time; commits during a copy queue one more), so a
/// reload or a closed tab loses nothing committed. When the browser keeps nothing (no IndexedDB,
/// a full quota), the game plays on from memory and the page says progress will not be kept.
class WebPrefsBackend : public Engine::SqlitePrefsBackend {
 public:
  explicit WebPrefsBackend(std::filesystem::path file) : SqlitePrefsBackend(std::move(file)) {}
  bool Commit(const Engine::PrefsChanges& changes) override;
};

/// Asks the page to copy the save folder to IndexedDB now (a no-op when it cannot keep it).
void SyncWebSave();
