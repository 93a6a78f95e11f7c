// The page's life: hidden, it is a machine suspended (the clock, every wait
// and the sound stand still, the game's own pause is not touched); put in
// the back-forward cache it writes what must be written and keeps the
// program, which goes on when the page is shown again; left for good
// (closed, reloaded) the program ends as on a signal. When the program has
// ended the page says so and offers a new start.
(function (T) {
  'use strict';

  function standStill() {
    T.clockStandStill();
    T.soundHidden(true);
  }

  function goOn() {
    T.clockGoOn();
    T.soundHidden(false);
  }

  function onVisibility() {
    if (document.hidden)
      standStill();
    else
      goOn();
  }

  function onPageHide(event) {
    if (event.persisted) {
      Module['tumbravuStorage'].flush();
      standStill();
      return;
    }
    Module['tumbravuStorage'].leaving();
    T.closeOnLeave();
  }

  function onPageShow(event) {
    if (event.persisted && !document.hidden) goOn();
  }

  T.startLifecycle = function () {
    document.addEventListener('visibilitychange', onVisibility);
    window.addEventListener('pagehide', onPageHide);
    window.addEventListener('pageshow', onPageShow);
    window.addEventListener('blur', function () {
      T.push({type: T.EVENT.FOCUS_LOST});
    });
    if (document.hidden) standStill();
  };

  T.ended = function () {
    T.keyMode(T.KEY_MODE.ENDED, '');
    T.nameField(0, 0, 0, 0);
    T.hideLayer();
    T.soundEnded();
    // The last picture stays, dimmed: the window is gone.
    var screen = document.getElementById('screen');
    if (screen) screen.classList.add('ended');
    var pause = document.getElementById('pause');
    if (pause) pause.hidden = true;
    if (T.recordingsEnded) T.recordingsEnded();
    var end = document.getElementById('ended');
    if (end) {
      end.hidden = false;
      var again = document.getElementById('again');
      if (again) again.focus({preventScroll: true});
    }
  };
})(Module['tumbravu']);
