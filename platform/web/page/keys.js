// The keyboard: the browser's key codes as Win32 virtual keys, and which
// keys the page keeps from the browser. It cancels only what the program
// takes in its present mode (the program tells it, page.h's PageKeyMode);
// every other key stays the browser's (F5, F11, F12, Ctrl+R, Tab, ...).
(function (T) {
  'use strict';

  var MODE = {GAME: 0, MENU: 1, BOX: 2, FIELD: 3, ENDED: 4, WATCH: 5};
  var VK = {
    BACK: 0x08, TAB: 0x09, RETURN: 0x0D, MENU: 0x12, ESCAPE: 0x1B, SPACE: 0x20, END: 0x23,
    HOME: 0x24, LEFT: 0x25, UP: 0x26, RIGHT: 0x27, DOWN: 0x28, DELETE: 0x2E, Q: 0x51, F10: 0x79,
  };
  // The digits that set a recording's speed.
  var WATCH_SPEEDS = [0x31, 0x32, 0x34, 0x38];

  // Virtual-key codes of Win32 for the browser's key codes.
  var NAMED_KEYS = {
    Backspace: 0x08, Tab: 0x09, Enter: 0x0D, NumpadEnter: 0x0D, ShiftLeft: 0x10,
    ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11, AltLeft: 0x12, AltRight: 0x12,
    Pause: 0x13, Escape: 0x1B, Space: 0x20, PageUp: 0x21, PageDown: 0x22, End: 0x23,
    Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
    Insert: 0x2D, Delete: 0x2E,
  };

  var mode = MODE.GAME;
  var menuLetters = '';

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

  function letterOrDigit(vk) {
    return (vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A);
  }

  // Whether the program takes the key in its mode, so that the browser
  // must not act on it as well.
  function programTakes(event, vk) {
    if (mode === MODE.ENDED) return false;
    // A recording shown: its controls alone.
    if (mode === MODE.WATCH)
      return !event.ctrlKey && !event.metaKey && !event.altKey &&
          (vk === VK.SPACE || vk === VK.ESCAPE || vk === VK.Q || WATCH_SPEEDS.indexOf(vk) >= 0);
    // The game's keys, the menus' and the boxes' alike.
    if ((vk >= VK.LEFT && vk <= VK.DOWN) || vk === VK.ESCAPE || vk === VK.F10) return true;
    if (event.ctrlKey || event.metaKey) return false;
    var menuBar = mode === MODE.GAME || mode === MODE.MENU;
    // Alt alone enters the menu bar; with a title's letter it opens that menu.
    if (vk === VK.MENU) return menuBar;
    if (mode === MODE.MENU && (vk === VK.RETURN || letterOrDigit(vk))) return true;
    if (event.altKey)
      return menuBar && letterOrDigit(vk) && menuLetters.indexOf(String.fromCharCode(vk)) >= 0;
    if (mode === MODE.BOX)
      return vk === VK.RETURN || vk === VK.SPACE || vk === VK.TAB || (event.key || '').length === 1;
    // In the name field typed text and spaces reach the field, which hands
    // them over as text; the keys that edit or leave it are the program's.
    if (mode === MODE.FIELD)
      return vk === VK.RETURN || vk === VK.TAB || vk === VK.BACK || vk === VK.DELETE ||
          vk === VK.HOME || vk === VK.END;
    return false;
  }

  function onKey(event, down) {
    if (mode === MODE.ENDED) return;
    if (event.isComposing || event.keyCode === 229) return;  // the input method's
    var vk = virtualKey(event);
    if (!vk) return;
    if (programTakes(event, vk)) event.preventDefault();
    T.unlockAudio();
    T.push({type: down ? T.EVENT.KEY_DOWN : T.EVENT.KEY_UP, vk: vk, repeat: down && event.repeat,
      alt: event.altKey});
  }

  T.KEY_MODE = MODE;
  T.keyMode = function (m, letters) {
    mode = m;
    menuLetters = letters;
  };
  T.currentKeyMode = function () {
    return mode;
  };
  T.startKeys = function () {
    window.addEventListener('keydown', function (e) {
      onKey(e, true);
    });
    window.addEventListener('keyup', function (e) {
      onKey(e, false);
    });
  };
})(Module['tumbravu']);
