// The page side of the web backend: the canvas, the keyboard and mouse, the
// input method's text field and Web Audio (storage.js keeps the files). The
// program calls in through page.cpp; the browser's events never call the
// program: they are queued here and handed over at its next wait, since the
// module may be suspended (ASYNCIFY) when they arrive.
Module['tumbravu'] = (function () {
  'use strict';

  // Windows' UI font was MS UI Gothic at 9 points (12 pixels at 96 dpi); IPA
  // P Gothic is the native build's stand-in, the others are what a player's
  // system is likely to have.
  var FONT = "12px 'MS UI Gothic', 'IPAPGothic', 'IPA PGothic', 'Noto Sans CJK JP', " +
      "'Hiragino Kaku Gothic ProN', 'Meiryo', 'Yu Gothic', sans-serif";

  var screen = null;    // the visible canvas, `scale` device pixels per 1x pixel
  var frame = null;     // the window at 1x, composed by the program
  var fctx = null;
  var scale = 1;
  var ascent = 10;
  var height = 12;
  var widths = new Map();

  var queue = [];       // input the program has not taken yet
  var wake = null;      // resolves the program's wait
  var nameField = null; // the text field over the dialog's edit control
  var composing = false;

  function css(rgb) {
    return '#' + (0x1000000 | rgb).toString(16).slice(1);
  }

  function push(event) {
    queue.push(event);
    if (wake) {
      var w = wake;
      wake = null;
      w();
    }
  }

  // ---- Drawing ----------------------------------------------------------------

  function fitScreen() {
    if (!screen || !frame) return;
    var dpr = window.devicePixelRatio || 1;
    var roomW = Math.max(1, document.documentElement.clientWidth - 16);
    var roomH = Math.max(1, window.innerHeight - 48);
    var s = Math.max(1, Math.floor(dpr + 0.1));
    // Larger while it fits, so that a big window on a 1x screen is not tiny.
    while ((frame.width * (s + 1)) / dpr <= roomW && (frame.height * (s + 1)) / dpr <= roomH &&
           (s + 1) / dpr <= 3) s++;
    while (s > 1 && ((frame.width * s) / dpr > roomW || (frame.height * s) / dpr > roomH)) s--;
    scale = s;
    screen.width = frame.width * s;
    screen.height = frame.height * s;
    screen.style.width = (frame.width * s) / dpr + 'px';
    screen.style.height = (frame.height * s) / dpr + 'px';
    show();
    placeNameField();
  }

  function show() {
    if (!screen || !frame) return;
    var ctx = screen.getContext('2d', {alpha: false});
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(frame, 0, 0, frame.width * scale, frame.height * scale);
  }

  function measure(text) {
    var w = widths.get(text);
    if (w === undefined) {
      w = Math.round(fctx.measureText(text).width);
      widths.set(text, w);
    }
    return w;
  }

  // ---- Input --------------------------------------------------------------------

  // Virtual-key codes of Win32 for the browser's key codes.
  var NAMED_KEYS = {
    Backspace: 0x08, Tab: 0x09, Enter: 0x0D, NumpadEnter: 0x0D, ShiftLeft: 0x10,
    ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11, AltLeft: 0x12, AltRight: 0x12,
    Pause: 0x13, Escape: 0x1B, Space: 0x20, PageUp: 0x21, PageDown: 0x22, End: 0x23,
    Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
    Insert: 0x2D, Delete: 0x2E,
  };

  function virtualKey(event) {
    var code = event.code || '';
    if (NAMED_KEYS[code]) return NAMED_KEYS[code];
    var m = /^F([0-9]{1,2})$/.exec(code);
    if (m) return 0x6F + Number(m[1]);
    // Letters follow the layout when it gives a Latin letter, else the position.
    if (event.key && event.key.length === 1 && /[a-z]/i.test(event.key))
      return event.key.toUpperCase().charCodeAt(0);
    m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^(?:Digit|Numpad)([0-9])$/.exec(code);
    if (m) return 0x30 + Number(m[1]);
    return 0;
  }

  // Keys the browser would act on itself (scrolling, its menu, find).
  function browserWouldTake(vk) {
    return vk === 0x20 || editingKey(vk);
  }

  function editingKey(vk) {
    if (vk >= 0x21 && vk <= 0x28) return true;  // arrows, Home/End, pages
    if (vk >= 0x70 && vk <= 0x7B) return true;  // F1-F12: F10 is the menu's
    return vk === 0x08 || vk === 0x09 || vk === 0x0D || vk === 0x12 || vk === 0x1B ||
        vk === 0x2E;
  }

  function onKey(event, down) {
    if (event.isComposing || event.keyCode === 229) return;  // the input method's
    var vk = virtualKey(event);
    if (!vk) return;
    // In the name field typed characters reach the field, which hands them
    // over as text; the keys that edit or leave it are the program's.
    var inField = event.target === nameField;
    if (inField ? editingKey(vk) || event.altKey || event.ctrlKey : browserWouldTake(vk))
      event.preventDefault();
    unlockAudio();
    push({type: down ? 0 : 1, vk: vk, repeat: down && event.repeat, alt: event.altKey});
  }

  function canvasPoint(event) {
    var r = screen.getBoundingClientRect();
    var x = ((event.clientX - r.left) * frame.width) / Math.max(1, r.width);
    var y = ((event.clientY - r.top) * frame.height) / Math.max(1, r.height);
    return {x: Math.floor(x), y: Math.floor(y)};
  }

  function onMouse(event, type) {
    if (event.button !== undefined && event.button !== 0 && type !== 4) return;
    var p = canvasPoint(event);
    if (type === 2) {
      unlockAudio();
      // The keyboard stays with the name field while the dialog is open.
      (fieldRect ? nameField : screen).focus({preventScroll: true});
      event.preventDefault();
    }
    push({type: type, x: p.x, y: p.y});
  }

  // ---- The name field ---------------------------------------------------------

  var fieldRect = null;  // the edit control in 1x canvas pixels, null when none

  function placeNameField() {
    if (!nameField) return;
    if (!fieldRect) {
      nameField.style.display = 'none';
      return;
    }
    var r = screen.getBoundingClientRect();
    var k = r.width / frame.width;
    var left = screen.offsetLeft + fieldRect.x * k;
    var top = screen.offsetTop + fieldRect.y * k;
    nameField.style.display = 'block';
    nameField.style.left = left + 'px';
    nameField.style.top = top + 'px';
    nameField.style.width = fieldRect.w * k + 'px';
    nameField.style.height = fieldRect.h * k + 'px';
    nameField.style.fontSize = 12 * k + 'px';
  }

  function makeNameField() {
    nameField = document.createElement('input');
    nameField.type = 'text';
    nameField.id = 'name-field';
    nameField.autocomplete = 'off';
    nameField.spellcheck = false;
    nameField.setAttribute('aria-label', 'Name');
    nameField.addEventListener('compositionstart', function () {
      composing = true;
    });
    nameField.addEventListener('compositionupdate', function (e) {
      push({type: 7, text: e.data || ''});
    });
    nameField.addEventListener('compositionend', function (e) {
      composing = false;
      push({type: 7, text: ''});
      if (e.data) push({type: 6, text: e.data});
      nameField.value = '';
    });
    nameField.addEventListener('input', function (e) {
      if (composing || e.isComposing) return;
      if (nameField.value) push({type: 6, text: nameField.value});
      nameField.value = '';
    });
    document.getElementById('window').appendChild(nameField);
  }

  // ---- Sound ----------------------------------------------------------------------

  var audio = {
    ctx: null,
    out: null,
    meter: null,
    buffers: new Map(),
    source: null,
    loopClip: null,   // the loop that should be playing (heard once unlocked)
    idle: false,      // the program waits for input alone (paused)
    running: null,    // what was last asked of the context; null: nothing yet
  };

  function unlockAudio() {
    if (audio.ctx) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio.ctx = new Context();
    audio.out = audio.ctx.createGain();
    audio.meter = audio.ctx.createAnalyser();
    audio.meter.fftSize = 2048;
    audio.out.connect(audio.meter);
    audio.meter.connect(audio.ctx.destination);
    if (audio.loopClip) startSource(audio.loopClip, true);
    updateAudioState();
  }

  function bufferOf(clip) {
    var key = clip.ptr + ':' + clip.bytes;
    var b = audio.buffers.get(key);
    if (b) return b;
    var frames = Math.floor(clip.bytes / (clip.channels * (clip.bits / 8)));
    b = audio.ctx.createBuffer(clip.channels, Math.max(1, frames), clip.rate);
    for (var c = 0; c < clip.channels; c++) {
      var out = b.getChannelData(c);
      for (var i = 0; i < frames; i++) {
        var at = clip.ptr + (i * clip.channels + c) * (clip.bits / 8);
        out[i] = clip.bits === 8 ? (HEAPU8[at] - 128) / 128 : HEAP16[at >> 1] / 32768;
      }
    }
    audio.buffers.set(key, b);
    return b;
  }

  function stopSource() {
    if (!audio.source) return;
    audio.source.onended = null;
    try {
      audio.source.stop();
    } catch (e) {
    }
    audio.source.disconnect();
    audio.source = null;
  }

  function startSource(clip, loop, ended) {
    stopSource();
    var s = audio.ctx.createBufferSource();
    s.buffer = bufferOf(clip);
    s.loop = loop;
    s.connect(audio.out);
    s.onended = function () {
      if (audio.source === s) audio.source = null;
      updateAudioState();
      if (ended) ended();
    };
    audio.source = s;
    s.start();
  }

  // The context runs only while something is heard: a running context costs
  // CPU even in silence. Its state changes later than asked, and requests
  // take effect in order, so the last one asked for is the one that holds.
  function updateAudioState() {
    if (!audio.ctx) return;
    var wanted = audio.source !== null && !(audio.idle && audio.source.loop);
    if (wanted === audio.running) return;
    audio.running = wanted;
    if (wanted)
      audio.ctx.resume();
    else
      audio.ctx.suspend();
  }

  function clipMs(clip) {
    return (clip.bytes * 1000) / (clip.rate * clip.channels * (clip.bits / 8));
  }

  // ---- The page ---------------------------------------------------------------------

  var closed = false;

  // Waits that end at once when the page is left, so that the close path
  // runs to its end while the page is still there.
  var pending = new Set();

  function closeOnLeave() {
    if (closed) return;
    closed = true;
    Module.tumbravuStorage.flush();
    Array.from(pending).forEach(function (done) {
      done();
    });
    push({type: 5});
  }

  function sleep(ms) {
    if (closed) return Promise.resolve();
    return new Promise(function (resolve) {
      var timer = setTimeout(done, ms);
      function done() {
        clearTimeout(timer);
        pending.delete(done);
        resolve();
      }
      pending.add(done);
    });
  }

  function start() {
    screen = document.getElementById('screen');
    frame = document.createElement('canvas');
    frame.width = 1;
    frame.height = 1;
    fctx = frame.getContext('2d', {alpha: false, willReadFrequently: false});
    fctx.font = FONT;
    var m = fctx.measureText('\u3042Hg');
    ascent = Math.round(m.fontBoundingBoxAscent || 10);
    height = Math.round((m.fontBoundingBoxAscent || 10) + (m.fontBoundingBoxDescent || 2));
    makeNameField();
    window.addEventListener('keydown', function (e) {
      onKey(e, true);
    });
    window.addEventListener('keyup', function (e) {
      onKey(e, false);
    });
    screen.addEventListener('mousedown', function (e) {
      onMouse(e, 2);
    });
    window.addEventListener('mouseup', function (e) {
      if (screen) onMouse(e, 3);
    });
    screen.addEventListener('mousemove', function (e) {
      onMouse(e, 4);
    });
    screen.addEventListener('contextmenu', function (e) {
      e.preventDefault();
    });
    window.addEventListener('blur', function () {
      push({type: 8});
    });
    window.addEventListener('resize', fitScreen);
    window.addEventListener('pagehide', closeOnLeave);
    window.addEventListener('beforeunload', closeOnLeave);
    screen.focus({preventScroll: true});
  }

  return {
    start: start,
    FONT: FONT,

    // Drawing, at 1x.
    resize: function (w, h) {
      if (frame.width === w && frame.height === h) return;
      frame.width = w;
      frame.height = h;
      fctx.font = FONT;
      fctx.textBaseline = 'alphabetic';
      fitScreen();
    },
    fill: function (x, y, w, h, rgb) {
      fctx.fillStyle = css(rgb);
      fctx.fillRect(x, y, w, h);
    },
    text: function (x, y, text, rgb) {
      fctx.fillStyle = css(rgb);
      fctx.fillText(text, x, y + ascent);
    },
    clip: function (x, y, w, h) {
      fctx.save();
      fctx.beginPath();
      fctx.rect(x, y, w, h);
      fctx.clip();
    },
    unclip: function () {
      fctx.restore();
    },
    // RGBA bytes in the program's memory; putImageData copies them.
    pixels: function (ptr, w, h, x, y) {
      fctx.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h),
          x, y);
    },
    show: show,
    // When the game's first picture was shown, in ms from the navigation.
    presented: function () {
      if (!Module['tumbravuFirstFrame']) Module['tumbravuFirstFrame'] = performance.now();
    },
    measure: measure,
    fontHeight: function () {
      return height;
    },
    fontAscent: function () {
      return ascent;
    },
    setTitle: function (t) {
      document.title = t;
      screen.setAttribute('aria-label', t);
    },
    // The open box's words for a screen reader, which cannot read a canvas.
    announce: function (text) {
      var live = document.getElementById('announce');
      if (live) live.textContent = text;
    },
    nameField: function (x, y, w, h) {
      fieldRect = w > 0 ? {x: x, y: y, w: w, h: h} : null;
      placeNameField();
      if (fieldRect) {
        if (document.activeElement !== nameField) {
          nameField.value = '';
          nameField.focus({preventScroll: true});
        }
      } else if (document.activeElement === nameField) {
        composing = false;
        screen.focus({preventScroll: true});
      }
    },

    // Input.
    take: function () {
      return queue.shift() || null;
    },
    waitForInput: function (ms) {
      if (queue.length) return Promise.resolve();
      return new Promise(function (resolve) {
        var timer = 0;
        wake = function () {
          if (timer) clearTimeout(timer);
          resolve();
        };
        if (ms >= 0) timer = setTimeout(function () {
          wake = null;
          resolve();
        }, ms);
      });
    },
    leaving: function () {
      return closed;
    },
    sleep: sleep,

    // Sound.
    playLoop: function (clip) {
      audio.loopClip = clip;
      if (audio.ctx) startSource(clip, true);
      updateAudioState();
    },
    playOnce: function (clip) {
      audio.loopClip = null;
      var ms = clipMs(clip);
      if (!audio.ctx || closed) {
        stopSource();
        // Unheard, it takes its time all the same.
        return sleep(ms);
      }
      return new Promise(function (resolve) {
        function done() {
          pending.delete(done);
          resolve();
        }
        pending.add(done);
        startSource(clip, false, done);
        updateAudioState();
      });
    },
    stopSound: function () {
      audio.loopClip = null;
      stopSource();
      updateAudioState();
    },
    setIdle: function (idle) {
      if (audio.idle === idle) return;
      audio.idle = idle;
      updateAudioState();
    },
    // What the speaker gives out now: the largest sample of the last block.
    level: function () {
      if (!audio.meter || audio.ctx.state !== 'running') return 0;
      var data = new Float32Array(audio.meter.fftSize);
      audio.meter.getFloatTimeDomainData(data);
      var peak = 0;
      for (var i = 0; i < data.length; i++) peak = Math.max(peak, Math.abs(data[i]));
      return peak;
    },
    audioState: function () {
      return audio.ctx ? audio.ctx.state : 'none';
    },

    ended: function () {
      fieldRect = null;
      placeNameField();
      audio.loopClip = null;
      stopSource();
      if (audio.ctx) audio.ctx.suspend();
      audio.running = false;
      // The last picture stays, dimmed: the window is gone.
      if (screen) screen.classList.add('ended');
      var end = document.getElementById('ended');
      if (end) end.hidden = false;
    },
  };
})();

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Module['tumbravu'].start();
});
