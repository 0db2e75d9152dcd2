// The browser edition's JS side, linked with --js-library: the canvas, the
// keys and pads fed to the SDL stand-in, the sound that its mixer makes, the
// page's hooks (Module.vostrel, set by page.js) and the screenshots' files.

mergeInto(LibraryManager.library, {
  $VOSTREL__deps: ['$FS'],
  $VOSTREL: {
    hooks: function() {
      return Module['vostrel'] || {};
    },
    image: null,
    from: null,         // views kept from frame to frame: no garbage per frame
    to: null,
  },

  web_present__deps: ['$VOSTREL'],
  web_present: function(pixels, width, height) {
    var canvas = VOSTREL.hooks().canvas;
    if (!canvas) return;
    if (!VOSTREL.image) {
      VOSTREL.context2d = canvas.getContext('2d');
      VOSTREL.image = VOSTREL.context2d.createImageData(width, height);
      VOSTREL.to = new Uint32Array(VOSTREL.image.data.buffer);
    }
    // A new view only when the memory has grown (and so moved) or the surface has.
    var from = VOSTREL.from;
    if (!from || from.buffer !== HEAPU32.buffer || from.byteOffset !== pixels) {
      from = VOSTREL.from = HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height);
    }
    var to = VOSTREL.to;
    for (var i = 0; i < from.length; i++) {
      var v = from[i];
      to[i] = 0xFF000000 | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >>> 16) & 0xFF);
    }
    VOSTREL.context2d.putImageData(VOSTREL.image, 0, 0);
  },

  // The game's loop on the display's refreshes: web_refresh on each while it
  // runs. The page pauses and resumes it (Module.pauseMainLoop, a watched
  // flight); starting it anew undoes a pause.
  $VOSTREL_LOOP: {
    running: false,
    paused: false,
    asked: false,       // a refresh is asked for
    tick: function() {
      var L = VOSTREL_LOOP;
      L.asked = false;
      if (!L.running || L.paused) return;
      _web_refresh();
      L.next();
    },
    next: function() {
      var L = VOSTREL_LOOP;
      if (L.asked || !L.running || L.paused) return;
      L.asked = true;
      requestAnimationFrame(L.tick);
    },
  },

  web_loop_start__deps: ['$VOSTREL_LOOP'],
  web_loop_start: function() {
    var L = VOSTREL_LOOP;
    Module['pauseMainLoop'] = function() { L.paused = true; };
    Module['resumeMainLoop'] = function() {
      L.paused = false;
      L.next();
    };
    L.running = true;
    L.paused = false;
    L.next();
  },

  web_loop_stop__deps: ['$VOSTREL_LOOP'],
  web_loop_stop: function() {
    VOSTREL_LOOP.running = false;
  },

  web_caption: function(text) {
    document.title = UTF8ToString(text);
  },

  web_toggle_fullscreen__deps: ['$VOSTREL'],
  web_toggle_fullscreen: function() {
    var hook = VOSTREL.hooks().toggleFullscreen;
    if (hook) hook();
  },

  web_stopped__deps: ['$VOSTREL'],
  web_stopped: function(message, failed) {
    var hook = VOSTREL.hooks().stopped;
    if (hook) hook(UTF8ToString(message), !!failed);
  },

  web_frame_time__deps: ['$VOSTREL'],
  web_frame_time: function(milliseconds) {
    var hook = VOSTREL.hooks().frameDone;
    if (hook) hook(milliseconds);
  },

  // The time of the display's refresh being drawn: the same for every callback
  // of one requestAnimationFrame, steadier than the time of the call.
  web_refresh_time__deps: ['$VOSTREL'],
  web_refresh_time: function() {
    var timeline = document.timeline;
    var now = timeline && typeof timeline.currentTime === 'number' ? timeline.currentTime : performance.now();
    return now * (VOSTREL.hooks().clockSpeed || 1);
  },

  web_trace_line__deps: ['$VOSTREL'],
  web_trace_line: function(line) {
    var hook = VOSTREL.hooks().traceLine;
    if (hook) hook(UTF8ToString(line));
  },

  web_dump_line__deps: ['$VOSTREL'],
  web_dump_line: function(line) {
    var hook = VOSTREL.hooks().dumpLine;
    if (hook) hook(UTF8ToString(line));
  },

  // The first game of the player's flight has started: it can be saved.
  web_flight_ready__deps: ['$VOSTREL'],
  web_flight_ready: function() {
    var hook = VOSTREL.hooks().flightReady;
    if (hook) hook();
  },

  // A game of the player's flight is over, with its score: the page may keep
  // the flight so far among the best.
  web_game_over__deps: ['$VOSTREL'],
  web_game_over: function(score) {
    var hook = VOSTREL.hooks().gameOver;
    if (hook) hook(score);
  },

  // Hands the screenshots written in this frame (the pictures in the working
  // folder) to the page. Their names stay in the file system, so that the next
  // one of the same second is numbered as natively, but emptied: the page has
  // the picture.
  web_hand_files__deps: ['$VOSTREL', '$PATH'],
  web_hand_files: function() {
    var dir = FS.cwd(), hook = VOSTREL.hooks().file;
    FS.readdir(dir).forEach(function(name) {
      if (!/\.bmp$/.test(name)) return;
      var path = PATH.join2(dir, name);
      if (FS.stat(path).size === 0) return;
      if (hook) hook(name, FS.readFile(path));
      FS.truncate(path, 0);
    });
  },

  // The page's keys as SDL 1.2's key symbols: by the key's place for the keys
  // that have no character (Left and Right Ctrl differ), by its character
  // otherwise, lower case as SDL 1.2 gives letters whatever the shift.
  $VOSTREL_KEYS: {
    PLACES: {ArrowUp: 273, ArrowDown: 274, ArrowRight: 275, ArrowLeft: 276, Insert: 277, Home: 278, End: 279,
             PageUp: 280, PageDown: 281, ControlLeft: 306, ControlRight: 305, ShiftLeft: 304, ShiftRight: 303,
             AltLeft: 308, AltRight: 307, MetaLeft: 311, MetaRight: 312, CapsLock: 301, Enter: 13,
             NumpadEnter: 271, Escape: 27, Space: 32, Backspace: 8, Tab: 9, Delete: 127, Pause: 19},
    NAMES: {ArrowUp: 273, ArrowDown: 274, ArrowRight: 275, ArrowLeft: 276, Enter: 13, Escape: 27,
            Backspace: 8, Tab: 9, Delete: 127, Insert: 277, Home: 278, End: 279, PageUp: 280, PageDown: 281},
    F1: 282,
    symbol: function(event) {
      var code = event.code || '', key = event.key || '';
      if (VOSTREL_KEYS.PLACES[code]) return VOSTREL_KEYS.PLACES[code];
      var f = /^F([0-9]+)$/.exec(key);
      if (f && f[1] >= 1 && f[1] <= 15) return VOSTREL_KEYS.F1 + Number(f[1]) - 1;
      if (key.length === 1 && key.toLowerCase().charCodeAt(0) < 128) return key.toLowerCase().charCodeAt(0);
      if (key === 'Control') return event.location === 2 ? 305 : 306;
      if (key === 'Shift') return event.location === 2 ? 303 : 304;
      if (key === 'Alt') return event.location === 2 ? 307 : 308;
      return VOSTREL_KEYS.NAMES[key] || 0;
    },
  },

  // On the document, so that the page's own listener on the window (page.js)
  // decides first which keys the game takes.
  web_listen_keys__deps: ['$VOSTREL_KEYS'],
  web_listen_keys: function() {
    ['keydown', 'keyup'].forEach(function(type) {
      document.addEventListener(type, function(event) {
        var key = VOSTREL_KEYS.symbol(event);
        if (key) _web_key(key, type === 'keydown' ? 1 : 0);
      });
    });
    window.addEventListener('blur', function() { _web_keys_released(); });
  },

  // The page's pads, as many as `most`, each as the axes' count, `axes` axes
  // from -32768 to 32767, the buttons' count and the held buttons as bits.
  web_pads_read: function(words, most, axes) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var count = 0, at = words >> 2;
    for (var i = 0; i < pads.length && count < most; i++) {
      var pad = pads[i];
      if (!pad || pad.connected === false) continue;
      var used = Math.min(pad.axes.length, axes);
      HEAP32[at++] = used;
      for (var a = 0; a < axes; a++) {
        var value = a < used ? Math.max(-1, Math.min(1, pad.axes[a])) : 0;
        HEAP32[at++] = Math.max(-32768, Math.min(32767, Math.round(value * 32767)));
      }
      var buttons = Math.min(pad.buttons.length, 32), held = 0;
      for (var b = 0; b < buttons; b++) {
        var button = pad.buttons[b];
        if (button && (typeof button === 'object' ? button.pressed : button === 1)) held |= 1 << b;
      }
      HEAP32[at++] = buttons;
      HEAP32[at++] = held;
      count++;
    }
    return count;
  },

  // The sound: the stand-in's samples (sound_web.cpp) queued and played by a
  // ScriptProcessor through a gain that is the mute. Before the page has
  // audio, or while the browser holds it back until a gesture, they are
  // dropped: the mixer keeps time all the same.
  $VOSTREL_AUDIO__deps: ['$VOSTREL'],
  $VOSTREL_AUDIO: {
    context: null,
    master: null,
    muted: false,
    asked: false,
    rate: 0,
    step: 1,            // the mixer's frames to each of the device's
    QUEUE: 4096,        // frames at most waiting: about a fifth of a second
    queue: null,
    head: 0,
    size: 0,
    at: 0,              // the fraction of a frame read, when the rates differ

    open: function() {
      var Context = typeof AudioContext !== 'undefined' ? AudioContext :
                    typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
      var A = VOSTREL_AUDIO;
      if (Context && !A.context) {
        try {
          try {
            A.context = new Context({sampleRate: A.rate});
          } catch (e) {
            A.context = new Context();
          }
          A.step = A.rate / A.context.sampleRate;
          A.queue = new Float32Array(2 * A.QUEUE);
          A.master = A.context.createGain();
          A.master.connect(A.context.destination);
          var node = A.context.createScriptProcessor(1024, 0, 2);
          node.onaudioprocess = A.play;
          node.connect(A.master);
          A.node = node;
          A.mute(A.muted);
        } catch (e) {
          A.context = null;
        }
      }
      var hook = VOSTREL.hooks().audio;
      if (hook) hook(A.context);
    },

    play: function(event) {
      var A = VOSTREL_AUDIO, output = event.outputBuffer;
      var left = output.getChannelData(0), right = output.getChannelData(1);
      for (var i = 0; i < left.length; i++) {
        if (A.size === 0) {
          left[i] = right[i] = 0;
          continue;
        }
        left[i] = A.queue[2 * A.head];
        right[i] = A.queue[2 * A.head + 1];
        A.at += A.step;
        while (A.at >= 1 && A.size > 0) {
          A.at -= 1;
          A.head = (A.head + 1) % A.QUEUE;
          A.size--;
        }
      }
    },

    state: function() {
      var A = VOSTREL_AUDIO;
      var channels = JSON.parse(UTF8ToString(_web_mixer_state()));
      var heard = !!A.context && A.context.state === 'running';
      Object.keys(channels).forEach(function(n) { channels[n].audible = heard && !channels[n].paused; });
      return {audio: A.context ? A.context.state : 'none', muted: A.muted, channels: channels};
    },

    mute: function(muted) {
      VOSTREL_AUDIO.muted = !!muted;
      if (VOSTREL_AUDIO.master) VOSTREL_AUDIO.master.gain.value = muted ? 0 : 1;
    },
  },

  // The audio opens once the first picture is shown: opening it can take the
  // browser most of a second, which the page spends on its title.
  web_audio_open__deps: ['$VOSTREL_AUDIO'],
  web_audio_open: function(rate) {
    var A = VOSTREL_AUDIO;
    Module['mixerState'] = A.state;
    Module['mixerMute'] = A.mute;
    if (A.asked || rate <= 0) return;
    A.asked = true;
    A.rate = rate;
    if (typeof requestAnimationFrame === 'function') {
      requestAnimationFrame(function() { setTimeout(A.open, 0); });
    } else {
      A.open();
    }
  },

  web_audio_play__deps: ['$VOSTREL_AUDIO'],
  web_audio_play: function(samples, frames) {
    var A = VOSTREL_AUDIO;
    if (!A.context || A.context.state !== 'running') return;
    var from = samples >> 1;
    for (var i = 0; i < frames; i++) {
      if (A.size === A.QUEUE) {
        // The oldest goes: the sound keeps up with the game.
        A.head = (A.head + 1) % A.QUEUE;
        A.size--;
      }
      var to = 2 * ((A.head + A.size) % A.QUEUE);
      A.queue[to] = HEAP16[from + 2 * i] / 32768;
      A.queue[to + 1] = HEAP16[from + 2 * i + 1] / 32768;
      A.size++;
    }
  },
});
