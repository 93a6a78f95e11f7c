// The score file's storage: the Windows directory in the browser's
// IndexedDB (IDBFS), synced after the program writes and when the page is
// left or put away.
Module['tumbravuStorage'] = (function () {
  'use strict';

  var storage = {dir: null};
  var closed = false;  // the page is being left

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
          resolve(true);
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
