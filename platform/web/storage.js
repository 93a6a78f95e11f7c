// The score file's storage: the Windows directory in the browser's
// IndexedDB (IDBFS), synced after the program writes and when the page is
// left or put away. WebKit drops IndexedDB writes begun while a page is
// being left (reloaded, closed): what is written then also goes to
// localStorage, which keeps it, and is taken back at the next start where
// it is newer than what IndexedDB holds.
Module['tumbravuStorage'] = (function () {
  'use strict';

  var storage = {dir: null};
  var closed = false;  // the page is being left
  var LEFT_KEY = 'tumbravu-written-when-left';

  function hasLocalStorage() {
    try {
      return typeof localStorage !== 'undefined' && localStorage !== null;
    } catch (e) {
      return false;
    }
  }

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
    return btoa(text);
  }

  function fromBase64(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The folder's files as they are now, in one localStorage entry (each
  // write replaces the last, so a file renamed away is not kept).
  function keepWhenLeft() {
    if (!hasLocalStorage()) return;
    var files = {};
    FS.readdir(storage.dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = storage.dir + '/' + name;
      var stat = FS.stat(path);
      if (!FS.isFile(stat.mode)) return;
      files[name] = {time: stat.mtime.getTime(), mode: stat.mode,
        data: toBase64(FS.readFile(path, {encoding: 'binary'}))};
    });
    try {
      localStorage.setItem(LEFT_KEY, JSON.stringify(files));
    } catch (e) {
    }
  }

  // The files kept when a page was last left, where they are newer than the
  // folder's; true if any was taken back.
  function takeBackWhatWasLeft() {
    if (!hasLocalStorage()) return false;
    var files = null;
    try {
      files = JSON.parse(localStorage.getItem(LEFT_KEY) || 'null');
      localStorage.removeItem(LEFT_KEY);
    } catch (e) {
      return false;
    }
    var taken = false;
    Object.keys(files || {}).forEach(function (name) {
      var path = storage.dir + '/' + name;
      var kept = files[name];
      var now = FS.analyzePath(path).exists ? FS.stat(path).mtime.getTime() : -Infinity;
      if (!(kept.time > now)) return;
      try {
        FS.writeFile(path, fromBase64(kept.data), {encoding: 'binary'});
        FS.chmod(path, kept.mode);
        FS.utime(path, kept.time, kept.time);
        taken = true;
      } catch (e) {
      }
    });
    return taken;
  }

  function hasIndexedDb() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB !== null;
    } catch (e) {
      return false;
    }
  }

  // Writes the folder's files to IndexedDB in one transaction, committed at
  // once: the page may be going away, and nothing asynchronous runs then.
  function persistNow() {
    if (!storage.dir) return;
    var db = IDBFS.dbs[storage.dir];
    if (!db) return;
    try {
      var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      FS.readdir(storage.dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = storage.dir + '/' + name;
        IDBFS.loadLocalEntry(path, function (err, entry) {
          if (!err && entry.contents) store.put(entry, path);
        });
      });
      if (tx.commit) tx.commit();
    } catch (e) {
    }
    if (closed) keepWhenLeft();
  }

  // A file's fsync syncs the whole mount with IndexedDB, asynchronously.
  // Once the page is being left nothing asynchronous finishes: a sync then
  // writes at once and reports done, so the close path runs to its end.
  function keepSyncsWhileLeaving() {
    var syncfs = IDBFS.syncfs;
    IDBFS.syncfs = function (mount, populate, callback) {
      if (!closed || populate) return syncfs.call(IDBFS, mount, populate, callback);
      persistNow();
      callback(null);
    };
  }

  return {
    mountStorage: function (dir) {
      if (!hasIndexedDb()) return Promise.resolve(false);
      return new Promise(function (resolve) {
        try {
          FS.mkdir(dir);
          FS.mount(IDBFS, {}, dir);
        } catch (e) {
          resolve(false);
          return;
        }
        FS.syncfs(true, function (err) {
          if (err) {
            try {
              FS.unmount(dir);
            } catch (e) {
            }
            resolve(false);
            return;
          }
          storage.dir = dir;
          keepSyncsWhileLeaving();
          if (!takeBackWhatWasLeft()) {
            resolve(true);
            return;
          }
          FS.syncfs(false, function () {
            resolve(true);
          });
        });
      });
    },
    persistNow: persistNow,
    syncStorage: function () {
      if (!storage.dir) return Promise.resolve();
      return new Promise(function (resolve) {
        FS.syncfs(false, function () {
          resolve();
        });
      });
    },
    // What must be written, written now: the page is put away (it may
    // never come back) or left.
    flush: function () {
      persistNow();
    },
    // The page is being left: from now on syncs write at once.
    leaving: function () {
      closed = true;
    },
  };
})();
