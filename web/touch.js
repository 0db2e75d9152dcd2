// The on-screen controls for touch screens: turn left, turn right, throttle and
// pause beside or under the canvas, and a tap on the canvas to start. Every
// finger counts at once; a control is held while a finger is on it, so sliding
// off lets go and sliding onto another takes that one. The held controls go to
// the game as held actions (Module._web_touch), the same as keys and pads. A
// mouse or a pen holds the controls too (a click on the canvas is page.js's).
'use strict';

window.VostrelTouch = (function() {
  var BITS = {left: 1, right: 2, throttle: 4, start: 8};

  // Whether the page should offer the controls: a screen that takes touches.
  function available() {
    return navigator.maxTouchPoints > 0 || 'ontouchstart' in window;
  }

  // Starts reading touches. send(bits) gets what is held whenever it changes,
  // pause() each tap on Pause; the returned afterFrame() is to be called after
  // each game frame: a tap shorter than a frame still holds for one frame.
  function attach(canvas, send, pause) {
    var held = 0;      // what the fingers and the pointer hold now
    var fingers = 0;   // what the fingers hold
    var pointer = 0;   // what a pressed mouse or pen holds
    var latched = 0;   // pressed since the last frame, held for it at least
    var sent = 0;

    function update() {
      var bits = held | latched;
      if (bits !== sent) {
        sent = bits;
        send(bits);
      }
    }

    function hold(now) {
      latched |= now & ~held;
      held = now;
      update();
    }

    function under(touch) {
      var element = document.elementFromPoint(touch.clientX, touch.clientY);
      if (!element) return null;
      if (element === canvas) return 'start';
      var control = element.closest('[data-action]');
      return control ? control.getAttribute('data-action') : null;
    }

    function onTouch(event) {
      var touches = event.touches, now = 0, ours = false;
      for (var i = 0; i < touches.length; i++) {
        var action = under(touches[i]);
        if (action && BITS[action]) now |= BITS[action];
      }
      var changed = event.changedTouches;
      for (var j = 0; j < changed.length; j++) {
        var what = under(changed[j]);
        if (what) ours = true;
        if (what === 'pause' && event.type === 'touchstart') pause();
      }
      fingers = now;
      hold(fingers | pointer);
      // Our touches make no mouse events, scrolling, zooming or menus.
      if (ours && event.cancelable) event.preventDefault();
    }

    ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function(type) {
      document.addEventListener(type, onTouch, {passive: false});
    });
    function onPointer(event) {
      if (event.pointerType === 'touch') return;
      var action = event.buttons ? under(event) : null;
      if (action === 'pause' && event.type === 'pointerdown') pause();
      pointer = action && action !== 'start' && BITS[action] ? BITS[action] : 0;
      hold(fingers | pointer);
    }
    ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function(type) {
      document.addEventListener(type, onPointer);
    });
    document.addEventListener('contextmenu', function(event) {
      if (event.target === canvas || event.target.closest('[data-action]')) event.preventDefault();
    });
    return function afterFrame() {
      if (latched) {
        latched = 0;
        update();
      }
    };
  }

  return {available: available, attach: attach};
})();
