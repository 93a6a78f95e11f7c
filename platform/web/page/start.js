// The page around the game: its title and the words of an open box for
// assistive technology, the pause control for a touch player, the loading
// state, and everything started before the program runs.
(function (T) {
  'use strict';

  T.setTitle = function (t) {
    document.title = t;
    document.getElementById('screen').setAttribute('aria-label', t);
  };
  // The open box's words for a screen reader, which cannot read a canvas.
  T.announce = function (text) {
    var live = document.getElementById('announce');
    if (live) live.textContent = text;
  };

  // Escape pressed and let go, as the keyboard would: the game's own pause.
  function pressEscape(event) {
    event.preventDefault();
    T.unlockAudio();
    T.push({type: T.EVENT.KEY_DOWN, vk: 0x1B});
    T.push({type: T.EVENT.KEY_UP, vk: 0x1B});
  }

  T.firstFrameShown = function () {
    var loading = document.getElementById('loading');
    if (loading) loading.hidden = true;
    var pause = document.getElementById('pause');
    if (pause) pause.hidden = false;
    if (Module['keepOffline']) Module['keepOffline']();
  };

  function start() {
    T.startDrawing();
    T.startNameField();
    T.startKeys();
    T.startPointer();
    T.startLifecycle();
    T.startRecordings();
    var pause = document.getElementById('pause');
    if (pause) {
      // A press, not a click: the focus stays with the game.
      pause.addEventListener('pointerdown', pressEscape);
      // From the keyboard (Enter or Space on it) the button clicks alone.
      pause.addEventListener('click', function (e) {
        if (e.detail === 0) pressEscape(e);
      });
    }
    document.getElementById('screen').focus({preventScroll: true});
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(start);
})(Module['tumbravu']);
