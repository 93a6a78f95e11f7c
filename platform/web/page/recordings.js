// Recordings on the page: the last game's offered for saving once the
// program has ended, one opened from a file picker or dropped on the page,
// and the controls for watching it. A recording is watched by a fresh run
// of the program, so opening one loads the page again with the file kept
// for this tab meanwhile (sessionStorage); the program takes it at its
// start. The controls press the keys the player's own keys would.
(function (T) {
  'use strict';

  var TO_WATCH = 'tumbravu-recording-to-watch';

  var lastFile = null;      // this run's recording, packed, once it is
  var watchedFile = null;   // the file this run is watching
  var watching = false;
  var refused = false;      // the recording was refused, or its replay went apart from it

  function element(id) {
    return document.getElementById(id);
  }

  function say(text) {
    var m = element('recording-message');
    if (!m) return;
    m.textContent = text;
    m.hidden = !text;
  }

  function toBase64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function fromBase64(text) {
    var raw = atob(text);
    var out = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; i++) out[i] = raw.charCodeAt(i);
    return out;
  }

  // The page again with `file` to watch; false when this tab cannot keep it.
  function watchAfterReload(file) {
    try {
      sessionStorage.setItem(TO_WATCH, toBase64(file));
    } catch (e) {
      return false;
    }
    location.reload();
    return true;
  }

  // A file the player picked or dropped: refused with one sentence, or
  // watched. Nothing is stored either way.
  function openFile(file) {
    if (!file) return Promise.resolve();
    say('');
    return file.arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      return T.unpackRecording(bytes).then(function () {
        if (!watchAfterReload(bytes))
          say('This browser cannot keep the recording for the tab while the page loads again.');
      });
    }).catch(function (e) {
      say(e && e.recording ? e.message : 'The file could not be read.');
    });
  }

  function hasFiles(event) {
    var types = event.dataTransfer && event.dataTransfer.types;
    return !!types && Array.prototype.indexOf.call(types, 'Files') >= 0;
  }

  function startDrop() {
    document.addEventListener('dragover', function (e) {
      if (!hasFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', function (e) {
      if (!hasFiles(e)) return;
      e.preventDefault();
      openFile(e.dataTransfer.files[0]);
    });
  }

  function fileName() {
    var d = new Date();
    var two = function (n) {
      return (n < 10 ? '0' : '') + n;
    };
    return 'tumbravu-' + d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) +
        '-' + two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds()) + T.RECORDING_EXTENSION;
  }

  function download(bytes, name) {
    var url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.appendChild(a);
    a.click();
    a.remove();
    // The download has its own copy by the time this runs.
    setTimeout(function () {
      URL.revokeObjectURL(url);
    }, 60000);
  }

  // A key pressed and let go, as the keyboard would.
  function press(vk) {
    T.push({type: T.EVENT.KEY_DOWN, vk: vk});
    T.push({type: T.EVENT.KEY_UP, vk: vk});
  }

  // A press, not a click, so the focus stays with the game; from the
  // keyboard (Enter or Space on the button) it clicks alone.
  function onPress(button, action) {
    button.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      action();
    });
    button.addEventListener('click', function (e) {
      if (e.detail === 0) action();
    });
  }

  function startWatchControls() {
    var bar = element('watch-controls');
    if (!bar) return;
    bar.querySelectorAll('button[data-vk]').forEach(function (b) {
      onPress(b, function () {
        press(Number(b.getAttribute('data-vk')));
      });
    });
  }

  T.startRecordings = function () {
    var picker = element('recording-file');
    var open = element('open-recording');
    if (picker && open) {
      open.addEventListener('click', function () {
        picker.value = '';
        picker.click();
      });
      picker.addEventListener('change', function () {
        openFile(picker.files[0]);
      });
    }
    var save = element('save-recording');
    if (save) {
      save.addEventListener('click', function () {
        if (lastFile) download(lastFile, fileName());
      });
    }
    var again = element('watch-again');
    if (again) {
      again.addEventListener('click', function () {
        if (watchedFile) watchAfterReload(watchedFile);
      });
    }
    startDrop();
    startWatchControls();
  };

  // The recording this run is to show, unpacked (null: a live game). It is
  // taken from the tab's keeping, so a reload after it starts a live game.
  T.recordingToWatch = function () {
    var kept = null;
    try {
      kept = sessionStorage.getItem(TO_WATCH);
      sessionStorage.removeItem(TO_WATCH);
    } catch (e) {
      kept = null;
    }
    if (!kept) return Promise.resolve(null);
    watchedFile = fromBase64(kept);
    return T.unpackRecording(watchedFile).catch(function (e) {
      say(e.message);
      return null;
    });
  };

  // The program shows a recording from now on.
  T.watchStarted = function () {
    watching = true;
    document.body.classList.add('watching');
    var controls = element('watch-controls');
    if (controls) controls.hidden = false;
    var pause = element('pause');
    if (pause) pause.remove();
  };

  // What the watch controls show as chosen.
  T.watchState = function (paused, speed) {
    var bar = element('watch-controls');
    if (!bar) return;
    bar.querySelectorAll('button[data-speed]').forEach(function (b) {
      b.setAttribute('aria-pressed', String(Number(b.getAttribute('data-speed')) === speed));
    });
    var p = element('watch-pause');
    if (p) p.setAttribute('aria-pressed', String(paused));
  };

  T.recordingRefused = function (message) {
    refused = true;
    say(message);
  };

  // The recording of this run's game, to offer once the program has ended;
  // resolves to the packed file.
  T.recordingMade = function (body) {
    return T.packRecording(body).then(function (file) {
      lastFile = file;
      var save = element('save-recording');
      if (save) save.hidden = false;
      return file;
    });
  };

  // The kept recordings as this tab last brought them in or stored them,
  // by path, to tell what it changed.
  var mirrored = new Map();

  function isRecording(name) {
    return name.charAt(0) !== '.' && name.slice(-T.RECORDING_EXTENSION.length) === T.RECORDING_EXTENSION;
  }

  // What a kept recording's file name says it is: the last game's, or the
  // game behind an entry of the best three, with its score.
  function keptTitle(name) {
    if (name === 'last-game' + T.RECORDING_EXTENSION) return {order: Infinity, text: 'The last game'};
    var m = /^best-(\d+)-/.exec(name);
    return m ? {order: Number(m[1]), text: m[1] + ' points'} : null;
  }

  // The kept recordings on the page, each to watch or to save.
  function offerKept() {
    var list = element('kept-recordings');
    if (!list) return;
    list.textContent = '';
    var shown = [];
    mirrored.forEach(function (file, p) {
      var title = keptTitle(p.slice(p.lastIndexOf('/') + 1));
      if (title) shown.push({title: title, file: file, name: p.slice(p.lastIndexOf('/') + 1)});
    });
    shown.sort(function (a, b) {
      return b.title.order - a.title.order;
    });
    shown.forEach(function (k) {
      var item = document.createElement('li');
      item.appendChild(document.createTextNode(k.title.text + ': '));
      var watchIt = document.createElement('button');
      watchIt.type = 'button';
      watchIt.textContent = 'Watch';
      watchIt.addEventListener('click', function () {
        watchAfterReload(k.file);
      });
      var saveIt = document.createElement('button');
      saveIt.type = 'button';
      saveIt.textContent = 'Save';
      saveIt.addEventListener('click', function () {
        download(k.file, 'tumbravu-' + k.name);
      });
      item.appendChild(watchIt);
      item.appendChild(saveIt);
      list.appendChild(item);
    });
    list.hidden = shown.length === 0;
  }

  T.loadRecordings = function (dir) {
    var storage = Module['tumbravuStorage'];
    return storage.list(dir + '/').then(function (paths) {
      return Promise.all(paths.filter(function (p) {
        var name = p.slice(dir.length + 1);
        return name.indexOf('/') < 0 && isRecording(name);
      }).map(function (p) {
        return storage.get(p).then(function (bytes) {
          if (!bytes) return;
          FS.writeFile(p, bytes);
          mirrored.set(p, bytes);
        });
      }));
    }).then(offerKept);
  };

  // Another tab's recordings that this one never saw are left as they are.
  T.keepRecordings = function (dir) {
    var storage = Module['tumbravuStorage'];
    var here = new Map();
    FS.readdir(dir).filter(isRecording).forEach(function (name) {
      here.set(dir + '/' + name, FS.readFile(dir + '/' + name));
    });
    var writes = [];
    here.forEach(function (bytes, p) {
      var before = mirrored.get(p);
      if (before && before.length === bytes.length && before.every(function (b, i) {
        return b === bytes[i];
      }))
        return;
      mirrored.set(p, bytes);
      writes.push(storage.put(p, bytes));
    });
    Array.from(mirrored.keys()).forEach(function (p) {
      if (here.has(p)) return;
      mirrored.delete(p);
      writes.push(storage.put(p, null));
    });
    return Promise.all(writes);
  };

  T.lastRecordingFile = function () {
    return lastFile;
  };

  // The ended state's words and buttons for what this run was.
  T.recordingsEnded = function () {
    var controls = element('watch-controls');
    if (controls) controls.hidden = true;
    var shown = watching && !refused;
    var text = element('ended-text');
    if (text && shown) text.textContent = 'The replay has ended.';
    else if (text && refused)
      text.textContent = watching ? 'The replay has stopped.' : 'The recording was not shown.';
    var again = element('watch-again');
    if (again) again.hidden = !shown || !watchedFile;
    var play = element('again');
    if (play && (watching || refused)) play.textContent = 'Play';
  };
})(Module['tumbravu']);
