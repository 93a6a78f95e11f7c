// Drawing: the window on the page's canvas and what stands over it (a popup
// menu, a modal window) on a layer canvas above, which may reach past the
// window onto the page. The program draws in the window's pixels; both
// canvases hold `scale` device pixels for each, so lines stay sharp and
// text is drawn at the device's resolution.
(function (T) {
  'use strict';

  // Windows' UI font was MS UI Gothic at 9 points (12 pixels at 96 dpi); IPA
  // P Gothic is the native build's stand-in, the others are what a player's
  // system is likely to have.
  var FONT = "12px 'MS UI Gothic', 'IPAPGothic', 'IPA PGothic', 'Noto Sans CJK JP', " +
      "'Hiragino Kaku Gothic ProN', 'Meiryo', 'Yu Gothic', sans-serif";
  // Room kept free around the window, in CSS pixels.
  var MARGIN = 8;

  var screen = null;   // the window's canvas
  var layer = null;    // the canvas above it
  var scratch = null;  // pixels of the program at 1x, before they are scaled
  var measurer = null;
  var ctx = null;      // where drawing goes now
  var win = {w: 1, h: 1};
  var layerAt = {x: 0, y: 0, w: 0, h: 0};
  var scale = 1;
  var ascent = 10;
  var height = 12;
  var widths = new Map();

  function css(rgb) {
    return '#' + (0x1000000 | rgb).toString(16).slice(1);
  }

  // Device pixels for one of the window's: the largest whole number at
  // which the window fits the viewport.
  function fittingScale() {
    var dpr = window.devicePixelRatio || 1;
    var roomW = Math.max(1, document.documentElement.clientWidth - 2 * MARGIN);
    var roomH = Math.max(1, window.innerHeight - 2 * MARGIN);
    var s = 1;
    while ((win.w * (s + 1)) / dpr <= roomW && (win.h * (s + 1)) / dpr <= roomH) s++;
    return s;
  }

  function cssPixels(n) {
    return (n * scale) / (window.devicePixelRatio || 1) + 'px';
  }

  function setUp(c, originX, originY) {
    // Desynchronized: a change goes to the display straight from the
    // canvas, without a frame of the page's own compositor each time (in
    // Chromium about eight wake-ups of its thread, a third or more of what
    // the attract blink's frames cost).
    var g = c.getContext('2d', {alpha: false, desynchronized: true});
    g.setTransform(scale, 0, 0, scale, -originX * scale, -originY * scale);
    g.imageSmoothingEnabled = false;
    g.font = FONT;
    g.textBaseline = 'alphabetic';
    return g;
  }

  // Sizes the window's canvas; true when what it held is lost.
  function sizeScreen() {
    var s = fittingScale();
    var lost = s !== scale || screen.width !== win.w * s || screen.height !== win.h * s;
    scale = s;
    if (lost) {
      screen.width = win.w * s;
      screen.height = win.h * s;
    }
    screen.style.width = cssPixels(win.w);
    screen.style.height = cssPixels(win.h);
    return lost;
  }

  // The viewport or the device's density changed: the canvas is made anew
  // and the program draws it again.
  function refit() {
    if (!screen || win.w <= 1) return;
    var lost = sizeScreen();
    if (T.placeNameField) T.placeNameField();
    if (!lost) return;
    layer.hidden = true;
    T.push({type: T.EVENT.REDRAW});
  }

  function start() {
    screen = document.getElementById('screen');
    layer = document.getElementById('layer');
    scratch = document.createElement('canvas');
    measurer = document.createElement('canvas').getContext('2d');
    measurer.font = FONT;
    var m = measurer.measureText('\u3042Hg');
    ascent = Math.round(m.fontBoundingBoxAscent || 10);
    height = Math.round((m.fontBoundingBoxAscent || 10) + (m.fontBoundingBoxDescent || 2));
    ctx = setUp(screen, 0, 0);
    window.addEventListener('resize', refit);
    // A change of density (the window moved to another screen, a zoom).
    if (window.matchMedia) {
      var watch = function () {
        var q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        q.addEventListener('change', function () {
          refit();
          watch();
        }, {once: true});
      };
      watch();
    }
  }

  T.FONT = FONT;
  T.startDrawing = start;
  T.canvasScale = function () {
    return scale;
  };
  // The window's size in its own pixels and the device pixels for each.
  T.windowSize = function () {
    return {w: win.w, h: win.h, scale: scale};
  };
  // A point of the page (client coordinates) in the window's pixels.
  T.windowPoint = function (clientX, clientY) {
    var r = screen.getBoundingClientRect();
    var k = r.width / Math.max(1, win.w);
    return {x: Math.floor((clientX - r.left) / k), y: Math.floor((clientY - r.top) / k)};
  };
  T.resize = function (w, h) {
    if (win.w === w && win.h === h) return;
    win.w = w;
    win.h = h;
    sizeScreen();
    ctx = setUp(screen, 0, 0);
    if (T.placeNameField) T.placeNameField();
  };
  T.onWindow = function () {
    ctx = setUp(screen, 0, 0);
  };
  T.onLayer = function (x, y, w, h) {
    if (layer.width !== w * scale || layer.height !== h * scale) {
      layer.width = w * scale;
      layer.height = h * scale;
    }
    layer.style.left = cssPixels(x);
    layer.style.top = cssPixels(y);
    layer.style.width = cssPixels(w);
    layer.style.height = cssPixels(h);
    layerAt = {x: x, y: y, w: w, h: h};
    layer.hidden = false;
    ctx = setUp(layer, x, y);
  };
  T.hideLayer = function () {
    if (layer && !layer.hidden) layer.hidden = true;
  };
  T.layerRect = function () {
    return layer && !layer.hidden ? layerAt : null;
  };
  T.fill = function (x, y, w, h, rgb) {
    ctx.fillStyle = css(rgb);
    ctx.fillRect(x, y, w, h);
  };
  T.text = function (x, y, text, rgb) {
    ctx.fillStyle = css(rgb);
    ctx.fillText(text, x, y + ascent);
  };
  T.clip = function (x, y, w, h) {
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
  };
  T.unclip = function () {
    ctx.restore();
  };
  // RGBA bytes in the program's memory, w x h, drawn at x, y.
  T.pixels = function (ptr, w, h, x, y) {
    if (scratch.width < w || scratch.height < h) {
      scratch.width = Math.max(scratch.width, w);
      scratch.height = Math.max(scratch.height, h);
    }
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
    scratch.getContext('2d').putImageData(image, 0, 0);
    ctx.drawImage(scratch, 0, 0, w, h, x, y, w, h);
  };
  // When the game's first picture was shown, in ms from the navigation.
  T.presented = function () {
    if (!Module['tumbravuFirstFrame']) {
      Module['tumbravuFirstFrame'] = performance.now();
      if (T.firstFrameShown) T.firstFrameShown();
    }
  };
  T.measure = function (text) {
    var w = widths.get(text);
    if (w === undefined) {
      w = Math.round(measurer.measureText(text).width);
      widths.set(text, w);
    }
    return w;
  };
  T.fontHeight = function () {
    return height;
  };
  T.fontAscent = function () {
    return ascent;
  };
})(Module['tumbravu']);
