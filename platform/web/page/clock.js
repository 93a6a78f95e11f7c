// The program's clock and its timers. A hidden page is a machine
// suspended: the clock stands still while the page is hidden and every
// timer due on it waits, so the game goes on exactly where it was.
(function (T) {
  'use strict';

  var hiddenSince = null;  // performance.now() when the page was hidden; null while shown
  var stood = 0;           // milliseconds the clock has stood still in all
  var timers = new Set();

  function now() {
    return (hiddenSince === null ? performance.now() : hiddenSince) - stood;
  }

  function arm(t) {
    t.handle = setTimeout(t.fire, Math.max(0, t.due - now()));
  }

  // Calls `fn` once the clock has gone on `ms`; returns what cancels it.
  function after(ms, fn) {
    var t = {due: now() + ms, handle: 0, fire: null};
    t.fire = function () {
      timers.delete(t);
      fn();
    };
    timers.add(t);
    if (hiddenSince === null) arm(t);
    return function cancel() {
      clearTimeout(t.handle);
      timers.delete(t);
    };
  }

  function standStill() {
    if (hiddenSince !== null) return;
    hiddenSince = performance.now();
    timers.forEach(function (t) {
      clearTimeout(t.handle);
    });
  }

  function goOn() {
    if (hiddenSince === null) return;
    stood += performance.now() - hiddenSince;
    hiddenSince = null;
    timers.forEach(arm);
  }

  T.now = now;
  T.after = after;
  T.clockStandStill = standStill;
  T.clockGoOn = goOn;
  T.clockStill = function () {
    return hiddenSince !== null;
  };
})(Module['tumbravu']);
