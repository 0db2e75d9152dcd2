// The page around the browser edition: checks what the game needs, reads
// ?seed=N and ?replay=NAME, starts vostrel.js, sizes the canvas by whole
// factors of device pixels, offers touch controls on touch screens, a mute and
// the controls of a watched flight, and says so when the game stops or cannot
// start.
'use strict';

(function() {
  var WIDTH = 480, HEIGHT = 272;
  // The keys the game reads, kept from scrolling or triggering the browser.
  // The game's modes (web_mode) that the page acts on.
  var MODE_TITLE = 0, MODE_PAUSED = 3;
  var GAME_KEYS = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Control', 'p', 'P', 's', 'S', 'Enter', ' ', 'F11'];

  var canvas = document.getElementById('screen');
  var message = document.getElementById('message');
  var note = document.getElementById('note');
  var loading = document.getElementById('loading');
  var stage = document.getElementById('stage');
  var linesBox = document.getElementById('lines');
  var keysLine = document.getElementById('keys');
  var turnHint = document.getElementById('turn-hint');
  var pausedLine = document.getElementById('paused');
  var terrainLine = document.getElementById('terrain');
  var running = false;
  // Touch controls on a screen that takes touches; the key help too unless
  // it is a phone's or a tablet's (a touch laptop has keys, and a mouse or a
  // touchpad says so), where the short touch how-to stands alone.
  var touch = window.VostrelTouch && VostrelTouch.available();
  var handheld = /Android|iPhone|iPad|iPod|Mobi/i.test(navigator.userAgent) ||
    (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1) ||
    !!(navigator.userAgentData && navigator.userAgentData.mobile);
  var keyboard = !touch || !handheld || window.matchMedia('(any-pointer: fine)').matches;
  document.documentElement.classList.toggle('touch', !!touch);
  document.documentElement.classList.toggle('keyboard', keyboard);
  // Upright, a phone or a tablet is told to turn, by its name.
  if (touch && Math.min(screen.width, screen.height) >= 600)
    turnHint.textContent = 'Turn the tablet sideways for a larger picture.';
  // The room that the touch controls take beside the canvas (landscape) or
  // under it (portrait), in CSS pixels; page.css sizes them to match.
  var CONTROLS = 96;

  // A message that is no end of the game (a flight that cannot be played)
  // goes after a while; the game plays on under it.
  var MESSAGE_SECONDS = 8;
  var messageTimer = 0;
  function say(text, failed, again) {
    message.textContent = text;
    message.className = failed ? 'error' : '';
    message.hidden = false;
    loading.hidden = true;
    clearTimeout(messageTimer);
    if (!again && running) {
      messageTimer = setTimeout(function() {
        message.hidden = true;
        fit();
      }, MESSAGE_SECONDS * 1000);
    }
    fit();
    if (again) {
      var button = document.createElement('button');
      button.type = 'button';
      button.id = 'again';
      button.textContent = 'Play again';
      button.onclick = playAgain;
      message.appendChild(button);
    }
  }

  // A new game of the player's own, from the title: the page afresh, on the
  // same ?seed= if one was given, without a flight to watch or a link's.
  function playAgain() {
    var again = new URLSearchParams(location.search);
    again.delete('replay');
    var search = again.toString();
    leave(location.pathname + (search ? '?' + search : ''));
  }
  // Goes to `url` once the flights being kept are (scores.js).
  function leave(url) {
    (vostrel.settled ? vostrel.settled() : Promise.resolve()).then(function() { location.href = url; });
  }

  function fail(text) {
    running = false;
    say(text, true, false);
  }

  // The largest whole factor of device pixels at which the canvas fits beside
  // the touch controls and over the room kept for the help line, so that each
  // game pixel is a sharp square of screen pixels whatever the
  // devicePixelRatio. The other lines (messages, the proof, the link, the best
  // flights) never shrink it: they take the room under it and scroll there.
  // When not even one device pixel per game pixel fits, the canvas is shrunk
  // to fit smoothly (page.css, .shrunk): the whole picture stays in view, and
  // thin lines fade rather than vanish as dropped rows and columns would.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var fullscreen = !!document.fullscreenElement;
    var landscape = window.innerWidth > window.innerHeight;
    // First: page.css lays the lines out by it, and they are measured below.
    document.documentElement.classList.toggle('landscape', landscape);
    var inset = safeArea();
    var beside = touch && landscape, under = touch && !landscape;
    var roomWidth = (beside ? 2 * CONTROLS : 0) + inset.left + inset.right;
    // Sideways on a phone the help and the buttons are beside the picture.
    var reserve = fullscreen && !touch ? 0 : beside && !keyboard ? 8 :
      under ? CONTROLS + 8 + steadyLines() : Math.max(80, steadyLines());
    var room = window.innerHeight - inset.top - inset.bottom;
    var width = window.innerWidth - roomWidth, height = room - reserve;
    var scale = Math.floor(Math.min(width * ratio / WIDTH, height * ratio / HEIGHT));
    var shrunk = scale < 1;
    var cssScale = shrunk ? Math.min(width / WIDTH, height / HEIGHT) : scale / ratio;
    var cssWidth = layoutUnits(WIDTH * cssScale), cssHeight = layoutUnits(HEIGHT * cssScale);
    canvas.style.width = cssWidth + 'px';
    canvas.style.height = cssHeight + 'px';
    canvas.classList.toggle('shrunk', shrunk);
    // Device pixels per game pixel, for the tests.
    canvas.dataset.scale = shrunk ? cssScale * ratio : scale;
    fittedRatio = window.devicePixelRatio;
    // The picture and the kept room centred together, so that the picture
    // stays where it is whatever lines come and go under it; beside the
    // touch controls the lines keep to the picture's width, off the controls.
    var gap = Math.max(0, Math.floor((room - cssHeight - (under ? CONTROLS : 0) - reserve) / 2));
    stage.style.marginTop = gap + 'px';
    linesBox.style.maxWidth = beside ? cssWidth + 'px' : '';
    // Centring may leave the canvas between device pixels, which would blur
    // its edges: it is nudged onto whole ones that layout can hold exactly.
    canvas.style.left = canvas.style.top = '0';
    var box = canvas.getBoundingClientRect(), grid = deviceGrid(ratio);
    canvas.style.left = Math.round(box.left / grid) * grid - box.left + 'px';
    canvas.style.top = Math.round(box.top / grid) * grid - box.top + 'px';
  }
  // The notch's and the home bar's insets, in CSS pixels, as page.css pads
  // the page with them.
  function safeArea() {
    var style = getComputedStyle(document.querySelector('main'));
    return {top: parseFloat(style.paddingTop) || 0, right: parseFloat(style.paddingRight) || 0,
            bottom: parseFloat(style.paddingBottom) || 0, left: parseFloat(style.paddingLeft) || 0};
  }
  // The height of the lines that are always under the canvas (the hint to
  // turn a phone, the help), margins included, in CSS pixels: a small window
  // wraps the help onto more lines.
  function steadyLines() {
    var height = 0;
    [turnHint, keysLine].forEach(function(line) {
      if (line.offsetParent === null) return;
      var style = getComputedStyle(line);
      if (style.position === 'absolute' || style.position === 'fixed') return;
      height += line.getBoundingClientRect().height + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
    });
    return Math.ceil(height);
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
  // New safe-area insets (a phone turned with its notch) come without a
  // resize; they change the room inside the page's padding.
  if (window.ResizeObserver) new ResizeObserver(function() { fit(); }).observe(document.querySelector('main'));
  fit();

  function toggleFullscreen() {
    var main = document.querySelector('main');
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
    else if (main.requestFullscreen) main.requestFullscreen().catch(function() {});
  }
  document.getElementById('fullscreen').onclick = toggleFullscreen;
  // A button clicked with a mouse, a pen or a finger gives the keys back to the
  // game at once; one chosen with the keys keeps the focus for the next key.
  document.addEventListener('click', function(event) {
    var button = event.target.closest && event.target.closest('button');
    if (button && event.detail > 0) button.blur();
  });

  // The mute, remembered between visits.
  var MUTED_KEY = 'vostrel-muted';
  var muteButton = document.getElementById('mute');
  var muted = false;
  try { muted = localStorage.getItem(MUTED_KEY) === '1'; } catch (e) {}
  // A toggle: its name stays, pressed while the sound is off.
  function mute(on) {
    muted = on;
    muteButton.setAttribute('aria-pressed', on ? 'true' : 'false');
    try { localStorage.setItem(MUTED_KEY, on ? '1' : '0'); } catch (e) {}
    if (window.Module && Module.mixerMute) Module.mixerMute(on);
  }
  muteButton.onclick = function() { mute(!muted); };
  mute(muted);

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
  var flightName = '';
  if (replaying) {
    var replay = query.get('replay');
    if (!/^[a-z0-9_-]{1,64}$/.test(replay)) {
      fail('?replay= must name a recorded flight in letters, digits, - and _, such as "landing", not "' + replay + '".');
      return;
    }
    args.push('--replay', replay);
    flightName = replay;
  }

  // The game takes its keys only while it runs and never from a focused button
  // (Enter and Space press "Play again" and "Fullscreen"); a replay plays
  // instead of the keyboard.
  function forTheGame(event) {
    var target = event.target;
    var control = target && target.closest && target.closest('button, a, input, select, textarea');
    return running && !vostrel.replaying && !control;
  }
  function onControl(event) {
    var target = event.target;
    return !!(target && target.closest && target.closest('button, a, input, select, textarea'));
  }
  window.addEventListener('keydown', function(event) {
    if (!onControl(event) && !event.repeat && !event.ctrlKey && !event.altKey && !event.metaKey) {
      var key = event.key.toLowerCase();
      if (key === 'm') mute(!muted);
      if (running && vostrel.replaying && (key === 'p' || key === 'enter')) {
        event.preventDefault();
        if (key === 'p') pauseWatching(!watchPaused);
        else stopWatching();
      }
    }
    if (!forTheGame(event)) {
      event.stopPropagation();
      return;
    }
    if (GAME_KEYS.indexOf(event.key) >= 0) event.preventDefault();
    // New players press Return to start: on the title it starts a game, as a
    // click there does, rather than ending the page's game.
    if (event.key === 'Enter' && Module._web_mode && Module._web_mode() === MODE_TITLE) {
      event.stopPropagation();
      if (!event.repeat) Module._web_click();
      return;
    }
    // SDL 1.2 sends no repeats: a held P pauses once, a held S takes one picture.
    if (event.repeat) event.stopPropagation();
  }, true);
  // Releases always reach the game (web/glue.js): a key let go over a button
  // or while a flight is watched is let go.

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
      showPaused(!vostrel.replaying && Module._web_mode() === MODE_PAUSED);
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
    // How many times faster than the display's clock the game's frames fall
    // due, when the page's tests watch long flights (window.VOSTREL_SPEED
    // before the page loads): the same frames, only sooner.
    clockSpeed: window.VOSTREL_SPEED > 0 && window.VOSTREL_SPEED <= 8 ? Number(window.VOSTREL_SPEED) : 1,
    dump: [],
    dumpLine: function(line) { vostrel.dump.push(line); },
    file: download,
    toggleFullscreen: toggleFullscreen,
    audio: function(context) {
      if (Module.mixerMute) Module.mixerMute(muted);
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
      watching(false);
    },
    ended: false,
    replaying: replaying,
    say: say,
    // Another flight (web/flight.js), from the player's file `name`, takes
    // over the game.
    restart: function(name) {
      running = true;
      vostrel.ended = false;
      vostrel.replaying = true;
      vostrel.dump = [];
      message.hidden = true;
      flightName = name;
      watchPaused = false;
      showPaused(false);
      terrainLine.hidden = true;
      watching(true);
    },
    // The watched flight gives way to the player's own game, as it was when
    // the flight took its place (web_play_own); vostrel.ownBack() for the
    // other scripts' buttons.
    playOwn: function() {
      vostrel.ended = false;
      vostrel.replaying = false;
      Module._web_play_own();
      // It could not: the page has been told why (stopped()).
      if (vostrel.ended) return;
      running = true;
      vostrel.dump = [];
      message.hidden = true;
      watchPaused = false;
      watching(false);
      showTerrain();
      if (vostrel.ownBack) vostrel.ownBack();
    },
    playAgain: playAgain,
  };
  window.vostrel = vostrel;

  // A flight being watched: a line names it, P pauses it, Return or "Stop
  // watching" goes back to a title that plays (the page afresh, without
  // ?replay=).
  var watchLine = document.getElementById('watching');
  var watchPaused = false;
  function watching(on) {
    watchLine.hidden = !on;
    if (on) {
      var how = keyboard ? (touch ? 'P or a tap on the picture' : 'P or a click on the picture') : 'a tap on the picture';
      document.getElementById('watching-text').textContent =
        'Watching the flight ' + flightName + (watchPaused ? ' (paused: ' + how + ' goes on)' : ' (' + how + ' pauses)');
    }
    fit();
  }

  // The player's game paused: how it goes on (the picture's PAUSED is the
  // game's own and stays as it is).
  function showPaused(on) {
    if (pausedLine.hidden === !on) return;
    pausedLine.textContent = 'Paused: ' +
      (keyboard ? (touch ? 'P, II or a tap on the picture goes on.' : 'P or a click on the picture goes on.') :
                  'II or a tap on the picture goes on.');
    pausedLine.hidden = !on;
  }

  // The terrain of a day, when the player's game has a day's seed.
  function showTerrain() {
    var seed = query.get('seed');
    var day = seed !== null && Module._web_daily_day ? Module.UTF8ToString(Module._web_daily_day(Number(seed) >>> 0)) : '';
    terrainLine.hidden = !day;
    if (!day) return;
    var today = new Date().toISOString().slice(0, 10);
    terrainLine.textContent = (day === today ? 'Today\'s terrain, ' : 'The terrain of ') + day + ' (UTC)';
  }
  function pauseWatching(on) {
    if (!running || !vostrel.replaying) return;
    watchPaused = on;
    if (on) Module.pauseMainLoop();
    else Module.resumeMainLoop();
    watching(true);
  }
  function stopWatching() {
    query.delete('replay');
    var search = query.toString();
    leave(location.pathname + (search ? '?' + search : ''));
  }
  document.getElementById('stop-watching').onclick = stopWatching;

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
  // A pad of the standard mapping reports its D-pad as buttons 12 to 15 (up,
  // down, left, right), where a pad natively has a hat: the game reads them
  // folded into the stick's axes, which steer the same way.
  var DPAD_UP = 12, DPAD_LEFT = 14, DPAD_RIGHT = 15;
  function pressed(pad, button) {
    return !!(pad.buttons[button] && pad.buttons[button].pressed);
  }
  function withDpad(pad) {
    if (!pad || pad.mapping !== 'standard' || pad.buttons.length <= DPAD_RIGHT) return pad;
    var left = pressed(pad, DPAD_LEFT), right = pressed(pad, DPAD_RIGHT), up = pressed(pad, DPAD_UP);
    if (!left && !right && !up) return pad;
    var axes = Array.prototype.slice.call(pad.axes);
    if (left !== right) axes[0] = left ? -1 : 1;
    if (up) axes[1] = -1;
    return {id: pad.id, index: pad.index, connected: pad.connected, mapping: pad.mapping,
            timestamp: pad.timestamp, axes: axes, buttons: pad.buttons};
  }
  if (navigator.getGamepads) {
    var getGamepads = navigator.getGamepads.bind(navigator);
    navigator.getGamepads = function() {
      return Array.prototype.map.call(getGamepads(), withDpad);
    };
  }
  window.addEventListener('gamepaddisconnected', padsChanged);

  function started() {
    running = true;
    loading.hidden = true;
    // Once visited, the page plays offline too (sw.js). Only now, so that
    // keeping its files does not slow the first load.
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(function(error) {
        console.warn('No offline play: ' + error);
      });
    }
    if (vostrel.replaying) watching(true);
    else showTerrain();
    if (window.VOSTREL_TRACE) Module._web_trace();
    if (touch && !vostrel.replaying) {
      document.querySelectorAll('.pad').forEach(function(pad) { pad.hidden = false; });
      fit();
    }
    // A mouse's or a pen's press on the picture is a click, as natively; a
    // finger's is touch.js's. Any press on a paused game goes on (a press of
    // P), on a watched flight pauses or goes on, and once the game or the
    // flight has ended starts the player's game afresh.
    canvas.addEventListener('pointerdown', function(event) {
      if (vostrel.ended) {
        playAgain();
      } else if (running && vostrel.replaying) {
        pauseWatching(!watchPaused);
      } else if (running && Module._web_mode() === MODE_PAUSED) {
        Module._web_pause();
      } else if (!(event.pointerType === 'touch' && afterFrame) && running) {
        Module._web_click();
      }
    });
    if (touch && !vostrel.replaying) {
      afterFrame = VostrelTouch.attach(canvas, function(bits) {
        if (running) Module._web_touch(bits);
      }, function() {
        if (running && vostrel.replaying) pauseWatching(!watchPaused);
        else if (running) Module._web_pause();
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
  };
  window.addEventListener('error', function(event) {
    fail('The game stopped on an error: ' + event.message);
  });

  // The game's code, fetched at once (index.html preloads it) and compiled as
  // it arrives, while vostrel.js loads; counted for the loading line. Without
  // a length (a compressed transfer) the line counts kilobytes.
  function loadingLine(got, total) {
    if (running) return;
    var text = 'Loading the game\u2026 ' +
      (total ? Math.min(100, Math.floor(100 * got / total)) + ' %' : Math.floor(got / 1024) + ' KB');
    if (loading.textContent !== text) loading.textContent = text;
  }
  function counted(response) {
    var encoded = response.headers.get('Content-Encoding');
    var total = encoded && encoded !== 'identity' ? 0 : Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || typeof TransformStream !== 'function') return response;
    var got = 0;
    return new Response(response.body.pipeThrough(new TransformStream({
      transform: function(chunk, controller) {
        got += chunk.length;
        loadingLine(got, total);
        controller.enqueue(chunk);
      },
    })), {headers: {'Content-Type': 'application/wasm'}});
  }
  function compiled(response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    if (!WebAssembly.compileStreaming) return response.arrayBuffer().then(WebAssembly.compile);
    return WebAssembly.compileStreaming(counted(response)).catch(function() {
      // A server that sends another type: compiled from the bytes.
      return fetch('vostrel.wasm').then(function(again) { return again.arrayBuffer(); }).then(WebAssembly.compile);
    });
  }
  var wasm = fetch('vostrel.wasm', {credentials: 'same-origin'}).then(compiled);
  // Its failure is told once vostrel.js asks for it, or by vostrel.js's own.
  wasm.catch(function() {});
  Module.instantiateWasm = function(imports, ready) {
    wasm.then(function(module) {
      return WebAssembly.instantiate(module, imports).then(function(instance) { ready(instance, module); });
    }).catch(function(error) {
      fail('The game\'s code (vostrel.wasm) could not be loaded: ' + error);
    });
    return {};
  };

  // vostrel.js runs once the page's own scripts after this one have hooked
  // into Module (flight.js, scores.js): a script added here runs as soon as it
  // arrives, and a preloaded one could otherwise start the game before them.
  function loadGame() {
    var script = document.createElement('script');
    script.src = 'vostrel.js';
    script.onerror = function() { fail('The game\'s code (vostrel.js) could not be loaded.'); };
    document.body.appendChild(script);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', loadGame);
  else loadGame();
})();
