// Start-up of the page, before the game's main(): the save folder on IndexedDB, its copies after
// each commit and when the page goes away, the page's warning when nothing can be kept, and the
// sound unlocked by the first touch (browsers start Web Audio only after a gesture).
//
// A copy to IndexedDB takes a good part of a second and a closing page cancels it, so when the
// page goes away with a copy unfinished, the save folder is put in localStorage at once (it is
// synchronous) and the next start takes it from there, then copies it to IndexedDB.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var save = { persistent: false, syncing: false, again: false, failed: false, requested: 0, synced: 0 };
  var closeKey = 'swoonix-save-at-close';
  Module.swoonixSave = save;

  function warn(text) {
    var bar = document.getElementById('warning');
    if (!bar) return;
    bar.textContent = text;
    bar.hidden = false;
  }
  var notKept = 'Progres tidak akan disimpan di browser ini \u00b7 Progress will not be kept in this browser';

  function reason(err) {
    if (!err) return 'unknown error';
    if (err.name || err.message) return [err.name, err.message].filter(Boolean).join(': ');
    return String(err);
  }

  Module.swoonixSyncSave = function (again) {
    if (!save.persistent) return;
    if (!again) save.requested++;
    if (save.syncing) { save.again = true; return; }
    save.syncing = true;
    var covers = save.requested;
    try {
      FS.syncfs(false, done);
    } catch (e) {
      done(e);
    }
    function done(err) {
      save.syncing = false;
      if (!err) {
        save.synced = covers;
        // IndexedDB now holds everything: a copy kept at closing would only be older.
        if (save.keptAtClose && save.synced === save.requested) {
          save.keptAtClose = false;
          try { localStorage.removeItem(closeKey); } catch (e) { /* kept: taken again next time */ }
        }
      }
      if (err) {
        if (!save.failed) {
          save.failed = true;
          warn(notKept);
          Module.ccall('swoonix_save_failed', null, ['string'], [reason(err)]);
        }
      } else if (save.failed) {
        save.failed = false;  // the browser keeps it again (space freed)
        var bar = document.getElementById('warning');
        if (bar) bar.hidden = true;
      }
      if (save.again) { save.again = false; Module.swoonixSyncSave(true); }
    }
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/save');
    var hasDb = false;
    try { hasDb = typeof indexedDB !== 'undefined' && indexedDB !== null; } catch (e) { hasDb = false; }
    if (!hasDb) {
      console.warn('save: this browser has no IndexedDB; progress will not be kept');
      warn(notKept);
      return;
    }
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('swoonix-save');
    try {
      FS.syncfs(true, loaded);
    } catch (e) {
      loaded(e);
    }
    function loaded(err) {
      if (err) {
        console.warn('save: the browser\'s storage cannot be read (' + reason(err) + '); progress will not be kept');
        warn(notKept);
      } else {
        save.persistent = true;
        restoreAtClose();
      }
      removeRunDependency('swoonix-save');
    }
  });

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }
  function fromBase64(text) {
    var raw = atob(text), bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }
  function saveFiles() {
    return FS.readdir('/save').filter(function (name) {
      return name !== '.' && name !== '..' && FS.isFile(FS.stat('/save/' + name).mode);
    });
  }

  // The page closes with changes not yet in IndexedDB: keep the whole folder (a database and its
  // journal belong together) where a closing page can still write.
  function keepAtClose() {
    if (!save.persistent || save.synced === save.requested) return;
    try {
      var files = {};
      saveFiles().forEach(function (name) { files[name] = toBase64(FS.readFile('/save/' + name)); });
      localStorage.setItem(closeKey, JSON.stringify(files));
      save.keptAtClose = true;
    } catch (e) {
      console.warn('save: the last changes could not be kept at closing (' + reason(e) + ')');
    }
  }

  // The folder as the page left it is newer than anything IndexedDB holds.
  function restoreAtClose() {
    var kept = null;
    try { kept = localStorage.getItem(closeKey); } catch (e) { return; }
    if (!kept) return;
    try {
      var files = JSON.parse(kept);
      saveFiles().forEach(function (name) { if (!(name in files)) FS.unlink('/save/' + name); });
      Object.keys(files).forEach(function (name) {
        if (/^[\w.-]+$/.test(name)) FS.writeFile('/save/' + name, fromBase64(files[name]));
      });
      save.keptAtClose = true;
      console.log('save: took the changes kept when the page last closed');
      Module.swoonixSyncSave();
    } catch (e) {
      console.warn('save: the changes kept at the last closing are unreadable (' + reason(e) + '); using the stored save');
      try { localStorage.removeItem(closeKey); } catch (e2) { /* nothing more to do */ }
    }
  }

  // The last frame's changes are committed and copied when the page is hidden or closed.
  function leaving() {
    if (Module.calledRun && Module._swoonix_page_hidden) Module._swoonix_page_hidden();
    keepAtClose();
  }
  window.addEventListener('pagehide', leaving);
  window.addEventListener('beforeunload', leaving);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });

  function unlockAudio() {
    // Browsers skip history entries made without a gesture when going back: make it in one.
    if (Module.calledRun) holdBack();
    var sdl = Module.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlockAudio, { capture: true, passive: true });
  });

  // The phone's back button goes back in the browser's history, which would leave the game: the
  // page keeps one entry of its own in front and turns each back into the game's back key.
  function holdBack() {
    if (!history.state || !history.state.swoonix) history.pushState({ swoonix: true }, '');
  }
  window.addEventListener('popstate', function () {
    if (Module.calledRun && Module._swoonix_back) Module._swoonix_back();
    holdBack();
  });

  Module.swoonixStarted = function () {
    holdBack();
    document.body.dataset.state = 'running';
  };
  Module.swoonixQuit = function () { document.body.dataset.state = 'quit'; };
  Module.canvas = document.getElementById('canvas');
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };
})();

// The browser tests read the screen through this (see swoonix_query in WebMain.cpp).
Module.swoonixQuery = function (kind, text) {
  var answer = Module.ccall('swoonix_query', 'string', ['string', 'string'], [kind, text || '']);
  return JSON.parse(answer);
};
