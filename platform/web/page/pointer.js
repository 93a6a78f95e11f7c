// The pointer: mouse, finger and pen alike, with the meaning the left
// mouse button has on the desktop. A finger held on the pad's drop button
// holds the button down; the page's own gestures (double-tap zoom, the
// long-press menu, selecting text) are kept off the game. A press on the
// page beside the game closes an open menu, as a click elsewhere on the
// desktop does.
(function (T) {
  'use strict';

  var holder = null;  // the pointer that holds the button down now
  var last = {x: 0, y: 0};

  function point(event) {
    last = T.windowPoint(event.clientX, event.clientY);
    return last;
  }

  function onDown(event) {
    if (!event.isPrimary || event.button !== 0 || T.currentKeyMode() === T.KEY_MODE.ENDED) return;
    T.unlockAudio();
    holder = event.pointerId;
    var area = document.getElementById('window');
    try {
      area.setPointerCapture(event.pointerId);
    } catch (e) {
    }
    var field = T.nameFieldElement();
    if (event.target !== field) {
      // No selection, no focus moved off the game: the keyboard stays with
      // the name field while the dialog is open (and a phone opens its
      // keyboard for it, this being a gesture), else with the game.
      event.preventDefault();
      (T.nameFieldOpen() ? field : document.getElementById('screen')).focus({preventScroll: true});
    }
    var p = point(event);
    T.push({type: T.EVENT.MOUSE_DOWN, x: p.x, y: p.y});
  }

  function onMove(event) {
    if (!event.isPrimary) return;
    if (holder !== null && event.pointerId !== holder) return;
    var p = point(event);
    T.push({type: T.EVENT.MOUSE_MOVE, x: p.x, y: p.y});
  }

  function onUp(event) {
    if (event.pointerId !== holder) return;
    holder = null;
    var p = event.type === 'pointercancel' ? last : point(event);
    T.push({type: T.EVENT.MOUSE_UP, x: p.x, y: p.y});
  }

  T.startPointer = function () {
    var area = document.getElementById('window');
    area.addEventListener('pointerdown', onDown);
    area.addEventListener('pointermove', onMove);
    area.addEventListener('pointerup', onUp);
    // The browser took the finger (it scrolled the page): the button is
    // let go where it was last seen.
    area.addEventListener('pointercancel', onUp);
    area.addEventListener('contextmenu', function (e) {
      e.preventDefault();
    });
    area.addEventListener('selectstart', function (e) {
      e.preventDefault();
    });
    document.addEventListener('pointerdown', function (e) {
      if (!area.contains(e.target)) T.push({type: T.EVENT.PRESS_OUTSIDE});
    });
  };
})(Module['tumbravu']);
