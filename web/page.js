// The page around the browser edition: checks what the game needs, reads
// ?seed=N and ?replay=NAME, starts vostrel.js, sizes the canvas by whole
// factors of device pixels, offers touch controls on touch screens, and says
// so when the game stops or cannot start.
'use strict';

(function() {
  var WIDTH = 480, HEIGHT = 272;
  // The keys the game reads, kept from scrolling or triggering the browser.
  var GAME_KEYS = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Control', 'p', 'P', 's', 'S', 'Enter', ' ', 'F11'];

  var canvas = document.getElementById('screen');
  var message = document.getElementById('message');
  var note = document.getElementById('note');
  var running = false;
  var touch = window.VostrelTouch && VostrelTouch.available();
  if (touch) document.documentElement.classList.add('touch');
  // The room that the touch controls take beside the canvas (landscape) or
  // under it (portrait), in CSS pixels; page.css sizes them to match.
  var CONTROLS = 96;

  function say(text, failed, again) {
    message.textContent = text;
    message.className = failed ? 'error' : '';
    message.hidden = false;
    fit();
    if (again) {
      var button = document.createElement('button');
      button.type = 'button';
      button.id = 'again';
      button.textContent = 'Play again';
      button.onclick = function() { location.reload(); };
      message.appendChild(button);
    }
  }

  function fail(text) {
    running = false;
    say(text, true, false);
  }

  // The largest whole factor of device pixels at which the canvas fits beside
  // the help line or the touch controls, so that each game pixel is a sharp
  // square of screen pixels whatever the devicePixelRatio. When not even one
  // device pixel per game pixel fits, the canvas is shrunk to fit smoothly
  // (page.css, .shrunk): the whole picture stays in view, and thin lines fade
  // rather than vanish as dropped rows and columns would.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var fullscreen = !!document.fullscreenElement;
    var landscape = window.innerWidth > window.innerHeight;
    var roomWidth = touch && landscape ? 2 * CONTROLS : 0;
    var roomHeight = fullscreen && !touch ? 0 : touch ? (landscape ? 8 : CONTROLS + 8) : 80;
    var width = window.innerWidth - roomWidth, height = window.innerHeight - roomHeight;
    var scale = Math.floor(Math.min(width * ratio / WIDTH, height * ratio / HEIGHT));
    var shrunk = scale < 1;
    var cssScale = shrunk ? Math.min(width / WIDTH, height / HEIGHT) : scale / ratio;
    canvas.style.width = layoutUnits(WIDTH * cssScale) + 'px';
    canvas.style.height = layoutUnits(HEIGHT * cssScale) + 'px';
    canvas.classList.toggle('shrunk', shrunk);
    document.documentElement.classList.toggle('landscape', landscape);
    // Device pixels per game pixel, for the tests.
    canvas.dataset.scale = shrunk ? cssScale * ratio : scale;
    fittedRatio = window.devicePixelRatio;
    // Centring may leave the canvas between device pixels, which would blur
    // its edges: it is nudged onto whole ones that layout can hold exactly.
    canvas.style.left = canvas.style.top = '0';
    var box = canvas.getBoundingClientRect(), grid = deviceGrid(ratio);
    canvas.style.left = Math.round(box.left / grid) * grid - box.left + 'px';
    canvas.style.top = Math.round(box.top / grid) * grid - box.top + 'px';
  }
  // Browsers lay out in 64ths of a CSS pixel, and Chromium paints a canvas
  // over the device pixels its box touches: a size is rounded down to a 64th,
  // short of the last device pixel by less than a 50th of one.
  function layoutUnits(css) {
    return Math.floor(css * 64 + 1e-6) / 64;
  }
  // The smallest step in 64ths of a CSS pixel that is a whole number of device
  // pixels: 1 CSS pixel at ratio 1, 2 at 1.5, 4 at 1.25.
  function deviceGrid(ratio) {
    for (var n = 1; n <= 64 * 8; n++) {
      var device = n * ratio / 64;
      if (Math.abs(device - Math.round(device)) < 1e-6) return n / 64;
    }
    return 1;
  }
  // A new devicePixelRatio (a zoom, a move to another screen) fits again; not
  // every browser says so by an event, so each frame looks (refit()).
  var fittedRatio = 0;
  function refit() {
    if (window.devicePixelRatio !== fittedRatio) fit();
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullscreen() {
    var main = document.querySelector('main');
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
    else if (main.requestFullscreen) main.requestFullscreen().catch(function() {});
  }
  document.getElementById('fullscreen').onclick = function(event) {
    toggleFullscreen();
    // Clicked, not chosen by keys: the keys go back to the game.
    if (event.detail > 0) this.blur();
  };

  // Checks before anything loads.
  if (location.protocol === 'file:') {
    fail('This page cannot run from a file: browsers refuse to load the game\'s files from file://. ' +
         'Serve the folder over HTTP (for example with scripts/web) and open it from there.');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser has no WebAssembly, which the game needs. Try a current Chrome, Firefox or Safari.');
    return;
  }
  var query = new URLSearchParams(location.search);
  var args = [];
  if (query.has('seed')) {
    var seed = query.get('seed');
    if (!/^[0-9]{1,10}$/.test(seed) || Number(seed) > 4294967295) {
      fail('?seed= must be a whole number from 0 to 4294967295, not "' + seed + '".');
      return;
    }
    args.push('--seed', seed);
  }
  var replaying = query.has('replay');
  if (replaying) {
    var replay = query.get('replay');
    if (!/^[a-z0-9_-]{1,64}$/.test(replay)) {
      fail('?replay= must name a recorded flight in letters, digits, - and _, such as "landing", not "' + replay + '".');
      return;
    }
    args.push('--replay', replay);
  }

  // The game takes its keys only while it runs and never from a focused button
  // (Enter and Space press "Play again" and "Fullscreen"); a replay plays
  // instead of the keyboard.
  function forTheGame(event) {
    var target = event.target;
    var control = target && target.closest && target.closest('button, a, input, select, textarea');
    return running && !vostrel.replaying && !control;
  }
  window.addEventListener('keydown', function(event) {
    if (!forTheGame(event)) {
      event.stopPropagation();
      return;
    }
    if (GAME_KEYS.indexOf(event.key) >= 0) event.preventDefault();
  }, true);
  // Emscripten's keyboard cancels the default of every keypress and keyup it
  // sees, which is what presses a focused button.
  ['keypress', 'keyup'].forEach(function(type) {
    window.addEventListener(type, function(event) {
      if (!forTheGame(event)) event.stopPropagation();
    }, true);
  });

  function download(name, bytes) {
    var link = document.createElement('a');
    var type = /\.replay$/.test(name) ? 'text/plain' : 'image/bmp';
    link.href = URL.createObjectURL(new Blob([bytes], {type: type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  }

  // The last FRAME_RECORD frames' times, in a ring: a long game makes no garbage.
  var FRAME_RECORD = 1 << 14;
  var afterFrame = null;
  var vostrel = {
    canvas: canvas,
    frames: 0,
    frameTimes: new Float64Array(FRAME_RECORD),
    frameDone: function(milliseconds) {
      vostrel.frameTimes[vostrel.frames % FRAME_RECORD] = milliseconds;
      ++vostrel.frames;
      if (afterFrame) afterFrame();
      refit();
    },
    // The recorded frame times, oldest first.
    recentFrameTimes: function() {
      var count = Math.min(vostrel.frames, FRAME_RECORD), start = vostrel.frames - count, times = [];
      for (var i = start; i < vostrel.frames; i++) times.push(vostrel.frameTimes[i % FRAME_RECORD]);
      return times;
    },
    // Each frame's held actions and state line, when the page's tests ask for
    // them (window.VOSTREL_TRACE before the page loads).
    trace: [],
    traceLine: function(line) { vostrel.trace.push(line); },
    dump: [],
    dumpLine: function(line) { vostrel.dump.push(line); },
    file: download,
    toggleFullscreen: toggleFullscreen,
    audio: function(context) {
      if (!context) {
        note.textContent = 'This browser gives the page no audio: the game plays silently.';
        note.hidden = false;
        return;
      }
      // Browsers start audio only after a user gesture: the first key.
      var start = function() {
        if (context.state !== 'running') context.resume().catch(function() {});
      };
      window.addEventListener('keydown', start);
      window.addEventListener('mousedown', start);
      window.addEventListener('touchend', start);
    },
    stopped: function(text, failed) {
      running = false;
      vostrel.ended = true;
      say(text, failed, true);
    },
    ended: false,
    replaying: replaying,
    say: say,
    // Another flight (web/flight.js) takes over the game.
    restart: function() {
      running = true;
      vostrel.ended = false;
      vostrel.replaying = true;
      vostrel.dump = [];
      message.hidden = true;
    },
  };
  window.vostrel = vostrel;

  // A hidden tab or a window without the focus pauses, as natively. A page put
  // into the back/forward cache pauses too and comes back paused; only a page
  // really going away ends the game.
  // A replay plays as recorded, its own losses of focus included.
  function hide() {
    if (running && !vostrel.replaying) Module._web_hide();
  }
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) hide();
  });
  window.addEventListener('blur', hide);
  window.addEventListener('pagehide', function(event) {
    if (!running) return;
    if (event.persisted) hide();
    else Module._web_quit();
  });

  // Pads that the browser shows later (most only after a first button press)
  // or takes away.
  function padsChanged() {
    if (running) Module._web_pads_changed();
  }
  window.addEventListener('gamepadconnected', padsChanged);
  window.addEventListener('gamepaddisconnected', padsChanged);

  function started() {
    running = true;
    if (window.VOSTREL_TRACE) Module._web_trace();
    if (touch && !vostrel.replaying) {
      document.querySelectorAll('.pad').forEach(function(pad) { pad.hidden = false; });
      fit();
      afterFrame = VostrelTouch.attach(canvas, function(bits) {
        if (running) Module._web_touch(bits);
      }, function() {
        if (running) Module._web_pause();
      });
    }
  }

  window.Module = {
    arguments: args,
    vostrel: vostrel,
    canvas: canvas,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    onRuntimeInitialized: started,
    onAbort: function(what) { fail('The game stopped on an internal error: ' + what); },
    setStatus: function() {},
  };
  window.addEventListener('error', function(event) {
    fail('The game stopped on an error: ' + event.message);
  });

  // Once visited, the page plays offline too (sw.js).
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(function(error) {
      console.warn('No offline play: ' + error);
    });
  }

  var script = document.createElement('script');
  script.src = 'vostrel.js';
  script.onerror = function() { fail('The game\'s code (vostrel.js) could not be loaded.'); };
  document.body.appendChild(script);
})();
