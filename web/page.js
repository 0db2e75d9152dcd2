// The page around the browser edition: checks what the game needs, reads
// ?seed=N and ?replay=NAME, starts vostrel.js, sizes the canvas by whole
// factors, and says so when the game stops or cannot start.
'use strict';

(function() {
  var WIDTH = 480, HEIGHT = 272;
  // The keys the game reads, kept from scrolling or triggering the browser.
  var GAME_KEYS = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Control', 'p', 'P', 's', 'S', 'Enter', ' ', 'F11'];

  var canvas = document.getElementById('screen');
  var message = document.getElementById('message');
  var note = document.getElementById('note');
  var running = false;

  function say(text, failed, again) {
    message.textContent = text;
    message.className = failed ? 'error' : '';
    message.hidden = false;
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

  // The largest whole factor at which the canvas fits beside the help line.
  function fit() {
    var fullscreen = !!document.fullscreenElement;
    var room = fullscreen ? 0 : 80;
    var scale = Math.max(1, Math.floor(Math.min(window.innerWidth / WIDTH, (window.innerHeight - room) / HEIGHT)));
    canvas.style.width = WIDTH * scale + 'px';
    canvas.style.height = HEIGHT * scale + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullscreen() {
    var main = document.querySelector('main');
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
    else if (main.requestFullscreen) main.requestFullscreen().catch(function() {});
  }
  document.getElementById('fullscreen').onclick = toggleFullscreen;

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

  // A replay plays instead of the keyboard: keys do not reach the game then.
  window.addEventListener('keydown', function(event) {
    if (GAME_KEYS.indexOf(event.key) >= 0) event.preventDefault();
    if (vostrel.replaying) event.stopPropagation();
  }, true);
  window.addEventListener('keyup', function(event) {
    if (vostrel.replaying) event.stopPropagation();
  }, true);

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

  var vostrel = {
    canvas: canvas,
    frameTimes: [],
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

  document.addEventListener('visibilitychange', function() {
    if (document.hidden && running) Module._web_hide();
  });
  window.addEventListener('pagehide', function() {
    if (running) Module._web_quit();
  });

  window.Module = {
    arguments: args,
    vostrel: vostrel,
    canvas: canvas,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    onRuntimeInitialized: function() { running = true; },
    onAbort: function(what) { fail('The game stopped on an internal error: ' + what); },
    setStatus: function() {},
  };
  window.addEventListener('error', function(event) {
    fail('The game stopped on an error: ' + event.message);
  });

  var script = document.createElement('script');
  script.src = 'vostrel.js';
  script.onerror = function() { fail('The game\'s code (vostrel.js) could not be loaded.'); };
  document.body.appendChild(script);
})();
