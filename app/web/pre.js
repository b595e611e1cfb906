// Start-up of the page, before the game's main(): the save folder on IndexedDB, its copies after
// each commit and when the page goes away, the page's warning when nothing can be kept, and the
// sound unlocked by the first touch (browsers start Web Audio only after a gesture).
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var save = { persistent: false, syncing: false, again: false, failed: false };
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

  Module.swoonixSyncSave = function () {
    if (!save.persistent) return;
    if (save.syncing) { save.again = true; return; }
    save.syncing = true;
    try {
      FS.syncfs(false, done);
    } catch (e) {
      done(e);
    }
    function done(err) {
      save.syncing = false;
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
      if (save.again) { save.again = false; Module.swoonixSyncSave(); }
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
      }
      removeRunDependency('swoonix-save');
    }
  });

  // The last frame's changes are committed and copied when the page is hidden or closed.
  function leaving() {
    if (Module.calledRun && Module._swoonix_page_hidden) Module._swoonix_page_hidden();
  }
  window.addEventListener('pagehide', leaving);
  window.addEventListener('beforeunload', leaving);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
  });

  function unlockAudio() {
    var sdl = Module.SDL2;
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, unlockAudio, { capture: true, passive: true });
  });

  Module.swoonixStarted = function () { document.body.dataset.state = 'running'; };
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
