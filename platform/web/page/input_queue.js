// Input the program has not taken yet, its waits (for input, for time) and
// the leaving of the page, at which every wait ends at once so that the
// program runs its close path while the page is still there.
(function (T) {
  'use strict';

  // The event types of page.h.
  T.EVENT = {
    KEY_DOWN: 0, KEY_UP: 1, MOUSE_DOWN: 2, MOUSE_UP: 3, MOUSE_MOVE: 4, LEAVING: 5, TEXT: 6,
    COMPOSITION: 7, FOCUS_LOST: 8, REDRAW: 9, PRESS_OUTSIDE: 10,
  };

  var queue = [];
  var wake = null;       // resolves the program's wait for input
  var closed = false;
  var pending = new Set();  // waits that end at once when the page is left

  function push(event) {
    queue.push(event);
    if (wake) {
      var w = wake;
      wake = null;
      w();
    }
  }

  // A wait on the page's clock that also ends when the page is left.
  function untilLeaving(ms, resolve) {
    var cancel = ms >= 0 ? T.after(ms, done) : null;
    function done() {
      if (cancel) cancel();
      pending.delete(done);
      resolve();
    }
    pending.add(done);
    return done;
  }

  function sleep(ms) {
    if (closed) return Promise.resolve();
    return new Promise(function (resolve) {
      untilLeaving(ms, resolve);
    });
  }

  function waitForInput(ms) {
    if (queue.length || closed) return Promise.resolve();
    return new Promise(function (resolve) {
      var done = untilLeaving(ms, function () {
        if (wake === done) wake = null;
        resolve();
      });
      wake = done;
    });
  }

  // Resolves a wait that is not on the clock (a sound heard to its end),
  // or at once when the page is left.
  function heldUntil(start) {
    if (closed) return Promise.resolve();
    return new Promise(function (resolve) {
      start(untilLeaving(-1, resolve));
    });
  }

  function closeOnLeave() {
    if (closed) return;
    closed = true;
    Array.from(pending).forEach(function (done) {
      done();
    });
    push({type: T.EVENT.LEAVING});
  }

  T.push = push;
  T.take = function () {
    return queue.shift() || null;
  };
  T.waitForInput = waitForInput;
  T.sleep = sleep;
  T.heldUntil = heldUntil;
  T.closeOnLeave = closeOnLeave;
  T.leaving = function () {
    return closed;
  };
})(Module['tumbravu']);
