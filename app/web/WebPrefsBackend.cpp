/*
 * Commits preferences through SQLite and, only on success, triggers the page's save hook.
 */
#include "app/web/WebPrefsBackend.h"

#include <emscripten/emscripten.h>

bool WebPrefsBackend::Commit(const Engine::PrefsChanges& changes) {
  bool written = SqlitePrefsBackend::Commit(changes);
  if (written) SyncWebSave();
  return written;
}

// Looks the hook up on each call, so a missing one is skipped.
void SyncWebSave() {
  // Defined by the page's start-up script (app/web/pre.js).
  EM_ASM({
    if (Module.swoonixSyncSave) Module.swoonixSyncSave();
  });
}
