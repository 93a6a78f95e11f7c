// The name dialog's edit control takes its text through a real text field
// of the page laid over it, unseen: the input method composes there, and a
// phone opens its keyboard for it.
(function (T) {
  'use strict';

  var field = null;
  var rect = null;  // the edit control in the window's pixels; null when none
  var composing = false;

  function place() {
    if (!field) return;
    if (!rect) {
      field.style.display = 'none';
      return;
    }
    var screen = document.getElementById('screen');
    var k = screen.getBoundingClientRect().width / Math.max(1, T.windowSize().w);
    field.style.display = 'block';
    field.style.left = screen.offsetLeft + rect.x * k + 'px';
    field.style.top = screen.offsetTop + rect.y * k + 'px';
    field.style.width = rect.w * k + 'px';
    field.style.height = rect.h * k + 'px';
    field.style.fontSize = 12 * k + 'px';
  }

  function make() {
    field = document.createElement('input');
    field.type = 'text';
    field.id = 'name-field';
    field.autocomplete = 'off';
    field.spellcheck = false;
    field.setAttribute('autocapitalize', 'off');
    field.setAttribute('inputmode', 'text');
    field.setAttribute('enterkeyhint', 'done');
    field.setAttribute('aria-label', 'Name');
    field.addEventListener('compositionstart', function () {
      composing = true;
    });
    field.addEventListener('compositionupdate', function (e) {
      T.push({type: T.EVENT.COMPOSITION, text: e.data || ''});
    });
    field.addEventListener('compositionend', function (e) {
      composing = false;
      T.push({type: T.EVENT.COMPOSITION, text: ''});
      if (e.data) T.push({type: T.EVENT.TEXT, text: e.data});
      field.value = '';
    });
    field.addEventListener('input', function (e) {
      if (composing || e.isComposing) return;
      if (field.value) T.push({type: T.EVENT.TEXT, text: field.value});
      field.value = '';
    });
    document.getElementById('window').appendChild(field);
  }

  T.startNameField = make;
  T.placeNameField = place;
  T.nameFieldElement = function () {
    return field;
  };
  T.nameFieldOpen = function () {
    return rect !== null;
  };
  T.nameField = function (x, y, w, h) {
    rect = w > 0 ? {x: x, y: y, w: w, h: h} : null;
    place();
    var screen = document.getElementById('screen');
    if (rect) {
      if (document.activeElement !== field) {
        field.value = '';
        field.focus({preventScroll: true});
      }
    } else if (document.activeElement === field) {
      composing = false;
      screen.focus({preventScroll: true});
    }
  };
})(Module['tumbravu']);
