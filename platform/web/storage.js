// The Windows directory of the page: one folder that every tab of the site
// shares through IndexedDB. The program's file system is this tab's memory;
// each open of a file there first takes a Web Lock named after the file
// (exclusive for share mode 0, else shared) and reads the file's current
// bytes from IndexedDB, and its close writes back what it changed, before
// the lock goes. So a pass of one tab never overlaps a pass of another, and
// no tab writes a copy of the file it took earlier.
//
// Module.tumbravuStorage.flush(): call when the page is put away (the
// back-forward cache): a write under way is committed at once, and the tab
// goes on as before when it is shown again.
// Module.tumbravuStorage.put(path, bytes), get(path) and list(prefix): a
// file of the folder written and read whole, outside the program's opens,
// and the paths stored.
// Module.tumbravuStorage.leaving(): call when the page is left for good.
// Nothing asynchronous will finish then: besides the flush, from then on an
// open that waits for the lock or for IndexedDB is served at once from the
// bytes this tab saw last (read, written, or told by another tab), and a
// close whose bytes differ from those writes them in one committed
// transaction. Neither writes anything by itself.
//
// WebKit drops IndexedDB writes begun while a page is being left (reloaded,
// closed), which is when the last settings are written: what is written
// then goes to localStorage as well, which it keeps, and the next open of
// that file takes it back where it is newer than what IndexedDB holds.
//
// Without the Web Locks API each open goes ahead at once: the bytes are
// still read afresh at every open and written only when changed, so only
// two passes at the very same moment can meet. Without IndexedDB there is
// no shared folder at all (start() answers false).
Module['tumbravuStorage'] = (function () {
  'use strict';

  // The database and object store that earlier builds of the site kept the
  // folder in (emscripten's IDBFS), so a player's table carries over.
  var DB_VERSION = 21;
  var STORE = 'FILE_DATA';
  var FILE_MODE = 33206;  // a regular file, rw for all, as the folder holds it
  var LOCK_PREFIX = 'tumbravu-file:';
  var LEFT_PREFIX = 'tumbravu-written-when-left:';

  var dir = null;
  var db = null;
  var leaving = false;
  // Per path: the bytes this tab saw last (null: no file), if any.
  var seen = new Map();
  // Per path: the bytes an open brought in, to tell at the close whether
  // this tab changed them.
  var opened = new Map();
  // Per path: the functions that let this tab's locks on it go.
  var held = new Map();
  // Opens waiting for a lock or a read, which flush() serves at once.
  var waiting = new Set();
  // Transactions not yet complete.
  var writing = new Set();
  var channel = null;

  function hasIndexedDb() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB !== null;
    } catch (e) {
      return false;
    }
  }

  function sameBytes(a, b) {
    if (a === null || b === null) return a === b;
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++)
      if (a[i] !== b[i]) return false;
    return true;
  }

  function openDatabase(name) {
    return new Promise(function (resolve) {
      var request;
      try {
        request = indexedDB.open(name, DB_VERSION);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = function () {
        var d = request.result;
        var store = d.objectStoreNames.contains(STORE)
            ? request.transaction.objectStore(STORE)
            : d.createObjectStore(STORE);
        if (!store.indexNames.contains('timestamp'))
          store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = function () {
        resolve(request.result);
      };
      request.onerror = function () {
        resolve(null);
      };
      request.onblocked = function () {
        resolve(null);
      };
    });
  }

  // The stored bytes of `path` (null when there is no such file) and when
  // they were stored.
  function readStored(path) {
    return new Promise(function (resolve, reject) {
      try {
        var request = db.transaction([STORE], 'readonly').objectStore(STORE).get(path);
        request.onsuccess = function () {
          var entry = request.result;
          var bytes = entry && entry.contents ? new Uint8Array(entry.contents) : null;
          var time = entry && entry.timestamp ? new Date(entry.timestamp).getTime() : -Infinity;
          resolve({bytes: bytes, time: time});
        };
        request.onerror = function () {
          reject(request.error);
        };
      } catch (e) {
        reject(e);
      }
    });
  }

  // Stores `bytes` as `path` at `time` (null removes it); resolves when
  // committed.
  function writeStored(path, bytes, time) {
    return new Promise(function (resolve) {
      var tx;
      try {
        tx = db.transaction([STORE], 'readwrite');
        var store = tx.objectStore(STORE);
        if (bytes === null)
          store.delete(path);
        else
          store.put({timestamp: new Date(time), mode: FILE_MODE, contents: bytes}, path);
      } catch (e) {
        resolve(false);
        return;
      }
      writing.add(tx);
      var done = function (ok) {
        writing.delete(tx);
        resolve(ok);
      };
      tx.oncomplete = function () {
        done(true);
      };
      tx.onerror = tx.onabort = function () {
        done(false);
      };
      if (leaving && tx.commit) tx.commit();
    });
  }

  // Transactions under way are committed now rather than when the browser
  // gets round to them: the page may not run again.
  function commitWrites() {
    writing.forEach(function (tx) {
      try {
        if (tx.commit) tx.commit();
      } catch (e) {
      }
    });
  }

  function hasLocalStorage() {
    try {
      return typeof localStorage !== 'undefined' && localStorage !== null;
    } catch (e) {
      return false;
    }
  }

  // A write made while the page is left, kept in localStorage too.
  function keepWhenLeft(path, bytes, time) {
    if (!hasLocalStorage()) return;
    var text = '';
    if (bytes !== null)
      for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
    try {
      localStorage.setItem(LEFT_PREFIX + path,
          JSON.stringify({time: time, data: bytes === null ? null : btoa(text)}));
    } catch (e) {
    }
  }

  // What a page left with for `path`, if it is newer than `stored`: then the
  // store is brought up to it (under the caller's lock). Either way the
  // kept copy goes once the store holds the newest.
  function takeBackWhatWasLeft(path, stored) {
    if (!hasLocalStorage()) return Promise.resolve(stored);
    var kept = null;
    try {
      kept = JSON.parse(localStorage.getItem(LEFT_PREFIX + path) || 'null');
    } catch (e) {
      kept = null;
    }
    if (!kept) return Promise.resolve(stored);
    var forget = function () {
      try {
        localStorage.removeItem(LEFT_PREFIX + path);
      } catch (e) {
      }
    };
    if (!(kept.time > stored.time)) {
      forget();
      return Promise.resolve(stored);
    }
    var bytes = null;
    if (kept.data !== null) {
      var raw = atob(kept.data);
      bytes = new Uint8Array(raw.length);
      for (var i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    }
    return writeStored(path, bytes, kept.time).then(function (ok) {
      if (ok) forget();
      return {bytes: bytes, time: kept.time};
    });
  }

  // The local file as the store holds it: made, replaced or removed.
  function putLocal(path, bytes) {
    if (bytes === null) {
      try {
        FS.unlink(path);
      } catch (e) {
      }
      return;
    }
    FS.writeFile(path, bytes);
  }

  function readLocal(path) {
    try {
      return FS.readFile(path);
    } catch (e) {
      return null;
    }
  }

  // Takes this tab's lock on `path`; resolves true when held, false when
  // another holder's lock excludes it.
  function lock(path, exclusive) {
    if (!(typeof navigator !== 'undefined' && navigator.locks)) return Promise.resolve(true);
    return new Promise(function (resolve) {
      var options = {mode: exclusive ? 'exclusive' : 'shared', ifAvailable: true};
      navigator.locks
          .request(LOCK_PREFIX + path, options, function (granted) {
            if (!granted) {
              resolve(false);
              return undefined;
            }
            resolve(true);
            // Held until the close lets it go.
            return new Promise(function (letGo) {
              if (!held.has(path)) held.set(path, []);
              held.get(path).push(letGo);
            });
          })
          .catch(function () {
            resolve(false);
          });
    });
  }

  function unlock(path) {
    var list = held.get(path);
    if (!list || list.length === 0) return;
    list.shift()();
  }

  // Serves an open from what this tab saw last, for a page that is going.
  function claimFromSeen(path) {
    if (!seen.has(path)) return 0;
    var bytes = seen.get(path);
    putLocal(path, bytes);
    opened.set(path, bytes);
    return 1;
  }

  // Before an open: 1 with the local file made current, 0 when busy.
  function claim(path, exclusive) {
    if (leaving) return Promise.resolve(claimFromSeen(path));
    var served = false;
    return new Promise(function (resolve) {
      var now = function () {
        if (served) return;
        served = true;
        waiting.delete(now);
        resolve(claimFromSeen(path));
      };
      waiting.add(now);
      lock(path, exclusive)
          .then(function (granted) {
            if (served) {
              if (granted) unlock(path);
              return;
            }
            if (!granted) {
              served = true;
              waiting.delete(now);
              resolve(0);
              return;
            }
            return readStored(path)
                .then(function (stored) {
                  return exclusive ? takeBackWhatWasLeft(path, stored) : stored;
                })
                .then(
                function (stored) {
                  var bytes = stored.bytes;
                  if (served) {
                    unlock(path);
                    return;
                  }
                  served = true;
                  waiting.delete(now);
                  seen.set(path, bytes);
                  putLocal(path, bytes);
                  opened.set(path, bytes);
                  resolve(1);
                },
                function () {
                  // Unreadable now: as busy, so the caller waits and tries again.
                  unlock(path);
                  if (served) return;
                  served = true;
                  waiting.delete(now);
                  resolve(0);
                });
          });
    });
  }

  // After the close of a claimed open: the local bytes become the stored
  // ones if this open changed them, then the lock goes.
  function release(path, changed) {
    var before = opened.has(path) ? opened.get(path) : null;
    opened.delete(path);
    var bytes = readLocal(path);
    if (!changed || sameBytes(bytes, before)) {
      unlock(path);
      return Promise.resolve();
    }
    seen.set(path, bytes);
    var time = Date.now();
    if (leaving) keepWhenLeft(path, bytes, time);
    return writeStored(path, bytes, time).then(function (ok) {
      if (ok && channel) channel.postMessage({path: path, contents: bytes});
      unlock(path);
    });
  }

  function listen() {
    if (typeof BroadcastChannel === 'undefined') return;
    try {
      channel = new BroadcastChannel('tumbravu-storage:' + location.pathname);
    } catch (e) {
      channel = null;
      return;
    }
    // What another tab wrote, for an open served while this page goes.
    channel.onmessage = function (e) {
      var m = e.data;
      if (m && typeof m.path === 'string') seen.set(m.path, m.contents || null);
    };
  }

  return {
    // Opens the store for the folder `folder`; resolves false without it.
    start: function (folder) {
      if (!hasIndexedDb()) return Promise.resolve(false);
      return openDatabase(folder).then(function (d) {
        if (!d) return false;
        try {
          FS.mkdir(folder);
        } catch (e) {
        }
        db = d;
        dir = folder;
        listen();
        return true;
      });
    },
    covers: function (path) {
      return dir !== null && path.indexOf(dir + '/') === 0;
    },
    claim: claim,
    release: release,
    flush: commitWrites,
    // A file written whole by one call, outside the program's opens (a
    // recording beside the score file): stored in one transaction; resolves
    // whether it was. Null removes it.
    put: function (path, bytes) {
      if (!db) return Promise.resolve(false);
      return writeStored(path, bytes, Date.now());
    },
    // The paths stored that start with `prefix`.
    list: function (prefix) {
      if (!db) return Promise.resolve([]);
      return new Promise(function (resolve) {
        try {
          var request = db.transaction([STORE], 'readonly').objectStore(STORE).getAllKeys(
              IDBKeyRange.bound(prefix, prefix + '\uffff'));
          request.onsuccess = function () {
            resolve(request.result.map(String));
          };
          request.onerror = function () {
            resolve([]);
          };
        } catch (e) {
          resolve([]);
        }
      });
    },
    // Such a file's bytes, or null.
    get: function (path) {
      if (!db) return Promise.resolve(null);
      return readStored(path).then(function (stored) {
        return stored.bytes;
      }, function () {
        return null;
      });
    },
    leaving: function () {
      if (leaving) return;
      leaving = true;
      commitWrites();
      Array.from(waiting).forEach(function (serve) {
        serve();
      });
    },
  };
})();
