// The browser edition's JS side, linked with --js-library: the canvas, the
// page's hooks (Module.vostrel, set by page.js) and SDL_mixer's channel calls.
//
// Emscripten's mixer emulation ties a channel's state to its Web Audio nodes:
// it has no fading, and while the page has no audio yet (before the first key)
// a sound never ends. The game's channel rules read that state, so the channels
// here keep SDL_mixer's own bookkeeping on the wall clock, as SDL_mixer does on
// its tick counter, and play through Web Audio whenever the page has it.

mergeInto(LibraryManager.library, {
  $VOSTREL__deps: ['$FS', '$PATH_FS'],
  $VOSTREL: {
    hooks: function() {
      return Module['vostrel'] || {};
    },
    context: null,
    chunks: [null],     // id 0 is the null chunk
    channels: [],
    files: [],          // screenshots written in this frame
    ignored: {},        // event types that SDL_EventState turned off
    image: null,

    now: function() {
      return performance.now();
    },

    // The seconds of sound in a WAV file, from its header; 0 when unknown.
    wavSeconds: function(bytes) {
      var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      var byteRate = 0;
      for (var at = 12; at + 8 <= bytes.length; at += 8 + view.getUint32(at + 4, true) + (view.getUint32(at + 4, true) & 1)) {
        var id = String.fromCharCode(bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]);
        if (id === 'fmt ') byteRate = view.getUint32(at + 16, true);
        if (id === 'data' && byteRate) return view.getUint32(at + 4, true) / byteRate;
      }
      return 0;
    },

    channel: function(n) {
      if (!VOSTREL.channels[n]) VOSTREL.channels[n] = VOSTREL.blank();
      return VOSTREL.channels[n];
    },

    blank: function() {
      return {chunk: 0, loops: 0, start: 0, pausedAt: null, fadeStart: null, fadeEnd: null,
              source: null, gainNode: null, timer: null};
    },

    // The channel's own time: frozen while paused.
    time: function(c) {
      return c.pausedAt !== null ? c.pausedAt : VOSTREL.now();
    },

    // The gain of a channel at time t: 1, falling linearly to 0 over a fade.
    gain: function(c, t) {
      if (c.fadeEnd === null) return 1;
      return Math.max(0, Math.min(1, (c.fadeEnd - t) / (c.fadeEnd - c.fadeStart)));
    },

    // Ends a sound that has played out or faded out.
    update: function(n) {
      var c = VOSTREL.channel(n);
      if (!c.chunk) return;
      var t = VOSTREL.time(c);
      var seconds = VOSTREL.chunks[c.chunk] ? VOSTREL.chunks[c.chunk].seconds : 0;
      if ((c.fadeEnd !== null && t >= c.fadeEnd) ||
          (c.loops === 0 && seconds > 0 && t - c.start >= seconds * 1000)) {
        VOSTREL.halt(n);
      }
    },

    halt: function(n) {
      var c = VOSTREL.channel(n);
      VOSTREL.silence(c);
      if (c.timer) clearTimeout(c.timer);
      VOSTREL.channels[n] = VOSTREL.blank();
    },

    // Ends the channel on time even when the game does not ask about it.
    schedule: function(n) {
      var c = VOSTREL.channel(n);
      if (c.timer) clearTimeout(c.timer);
      c.timer = null;
      if (c.pausedAt !== null) return;
      var seconds = VOSTREL.chunks[c.chunk] ? VOSTREL.chunks[c.chunk].seconds : 0;
      var end = c.fadeEnd !== null ? c.fadeEnd : (c.loops === 0 && seconds > 0 ? c.start + seconds * 1000 : null);
      if (end !== null) c.timer = setTimeout(function() { VOSTREL.update(n); }, Math.max(0, end - VOSTREL.now()) + 1);
    },

    // Starts the Web Audio nodes of a channel where its own time stands.
    sound: function(c) {
      var chunk = VOSTREL.chunks[c.chunk];
      var context = VOSTREL.context;
      if (!context || !chunk || !chunk.buffer || c.source || c.pausedAt !== null) return;
      var t = VOSTREL.now();
      var offset = (t - c.start) / 1000;
      if (c.loops !== 0) offset %= chunk.buffer.duration;
      if (offset >= chunk.buffer.duration) return;
      c.source = context.createBufferSource();
      c.source.buffer = chunk.buffer;
      c.source.loop = c.loops !== 0;
      c.gainNode = context.createGain();
      c.gainNode.gain.setValueAtTime(VOSTREL.gain(c, t), context.currentTime);
      if (c.fadeEnd !== null) c.gainNode.gain.linearRampToValueAtTime(0, context.currentTime + (c.fadeEnd - t) / 1000);
      c.source.connect(c.gainNode);
      c.gainNode.connect(context.destination);
      c.source.start(0, offset);
    },

    silence: function(c) {
      if (!c.source) return;
      try { c.source.stop(); } catch (e) {}
      c.source.disconnect();
      c.gainNode.disconnect();
      c.source = c.gainNode = null;
    },

    // What the page and the tests see of the mixer.
    state: function() {
      var channels = {};
      var t = VOSTREL.now();
      VOSTREL.channels.forEach(function(c, n) {
        if (!c || !c.chunk) return;
        channels[n] = {
          sound: VOSTREL.chunks[c.chunk].name,
          paused: c.pausedAt !== null,
          fading: c.fadeEnd !== null,
          gain: VOSTREL.gain(c, VOSTREL.time(c)),
          audible: !!c.source,
        };
      });
      return {audio: VOSTREL.context ? VOSTREL.context.state : 'none', channels: channels};
    },
  },

  web_present__deps: ['$VOSTREL'],
  web_present: function(pixels, width, height) {
    var canvas = VOSTREL.hooks().canvas;
    if (!canvas) return;
    if (!VOSTREL.image) {
      VOSTREL.context2d = canvas.getContext('2d');
      VOSTREL.image = VOSTREL.context2d.createImageData(width, height);
    }
    // The surface holds 0x00RRGGBB words; the canvas wants R, G, B, A bytes.
    var from = HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height);
    var to = new Uint32Array(VOSTREL.image.data.buffer);
    for (var i = 0; i < from.length; i++) {
      var v = from[i];
      to[i] = 0xFF000000 | ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >>> 16) & 0xFF);
    }
    VOSTREL.context2d.putImageData(VOSTREL.image, 0, 0);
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
    var times = VOSTREL.hooks().frameTimes;
    if (times) times.push(milliseconds);
  },

  web_dump_line__deps: ['$VOSTREL'],
  web_dump_line: function(line) {
    var hook = VOSTREL.hooks().dumpLine;
    if (hook) hook(UTF8ToString(line));
  },

  web_note_file__deps: ['$VOSTREL'],
  web_note_file: function(fd) {
    var stream = FS.getStream(fd);
    if (stream) VOSTREL.files.push(stream.path);
  },

  // Hands the screenshots of this frame to the page. They stay in the file
  // system, so that the next one of the same second is numbered as natively.
  web_hand_files__deps: ['$VOSTREL'],
  web_hand_files: function() {
    var hook = VOSTREL.hooks().file;
    VOSTREL.files.splice(0).forEach(function(path) {
      if (hook && FS.analyzePath(path).exists) hook(path.replace(/.*\//, ''), FS.readFile(path));
    });
  },

  // SDL 1.2's event filter by type, which the emulation lacks: the pads'
  // motion events the game does not read stay out of the queue.
  SDL_EventState__deps: ['$VOSTREL'],
  SDL_EventState: function(type, state) {
    var was = VOSTREL.ignored[type] ? 0 : 1;  // SDL_IGNORE, SDL_ENABLE
    if (state === 0) VOSTREL.ignored[type] = true;
    else if (state === 1) delete VOSTREL.ignored[type];
    return was;
  },

  SDL_PollEvent__deps: ['$VOSTREL'],
  SDL_PollEvent: function(ptr) {
    for (;;) {
      var got = SDL.pollEvent(ptr);
      if (!got || !ptr || !VOSTREL.ignored[HEAP32[ptr >> 2]]) return got;
    }
  },

  // Nothing to release, and quiet: emscripten's own prints a line on the
  // standard output, where replay_dump writes its dump.
  SDL_Quit: function() {},

  // The page may have no audio at all: then the game plays silently.
  Mix_OpenAudio__deps: ['$VOSTREL'],
  Mix_OpenAudio: function(frequency, format, channels, chunksize) {
    var Context = typeof AudioContext !== 'undefined' ? AudioContext :
                  typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
    if (Context && !VOSTREL.context) {
      try {
        VOSTREL.context = new Context();
      } catch (e) {
        VOSTREL.context = null;
      }
    }
    Module['mixerState'] = VOSTREL.state;
    var hook = VOSTREL.hooks().audio;
    if (hook) hook(VOSTREL.context);
    return 0;
  },

  Mix_CloseAudio__deps: ['$VOSTREL'],
  Mix_CloseAudio: function() {
    VOSTREL.channels.forEach(function(c, n) { VOSTREL.halt(n); });
  },

  Mix_LoadWAV_RW__deps: ['$VOSTREL', 'SDL_FreeRW'],
  Mix_LoadWAV_RW: function(rwops, freesrc) {
    var source = SDL.rwops[rwops];
    if (freesrc) _SDL_FreeRW(rwops);
    var bytes;
    try {
      bytes = FS.readFile(PATH_FS.resolve(source.filename));
    } catch (e) {
      SDL.error = 'cannot read ' + source.filename;
      return 0;
    }
    var chunk = {name: source.filename, seconds: VOSTREL.wavSeconds(bytes), buffer: null};
    var id = VOSTREL.chunks.length;
    VOSTREL.chunks.push(chunk);
    if (VOSTREL.context) {
      VOSTREL.context.decodeAudioData(bytes.slice().buffer, function(buffer) {
        chunk.buffer = buffer;
        VOSTREL.channels.forEach(function(c) { if (c && c.chunk === id) VOSTREL.sound(c); });
      }, function() {});
    }
    return id;
  },

  Mix_FreeChunk__deps: ['$VOSTREL'],
  Mix_FreeChunk: function(id) {
    VOSTREL.channels.forEach(function(c, n) { if (c && c.chunk === id) VOSTREL.halt(n); });
    VOSTREL.chunks[id] = null;
  },

  Mix_PlayChannelTimed__deps: ['$VOSTREL'],
  Mix_PlayChannelTimed: function(n, id, loops, ticks) {
    if (!VOSTREL.chunks[id] || n < 0) return -1;
    VOSTREL.halt(n);
    var c = VOSTREL.channel(n);
    c.chunk = id;
    c.loops = loops;
    c.start = VOSTREL.now();
    c.pausedAt = null;
    c.fadeStart = c.fadeEnd = null;
    VOSTREL.sound(c);
    VOSTREL.schedule(n);
    return n;
  },

  Mix_PlayChannel__deps: ['Mix_PlayChannelTimed'],
  Mix_PlayChannel: function(n, id, loops) {
    return _Mix_PlayChannelTimed(n, id, loops, -1);
  },

  // A paused channel still plays, as in SDL_mixer.
  Mix_Playing__deps: ['$VOSTREL'],
  Mix_Playing: function(n) {
    VOSTREL.update(n);
    return VOSTREL.channel(n).chunk ? 1 : 0;
  },

  Mix_FadingChannel__deps: ['$VOSTREL'],
  Mix_FadingChannel: function(n) {
    VOSTREL.update(n);
    var c = VOSTREL.channel(n);
    return c.chunk && c.fadeEnd !== null ? 1 : 0;  // MIX_FADING_OUT
  },

  // A fade in progress is not restarted.
  Mix_FadeOutChannel__deps: ['$VOSTREL'],
  Mix_FadeOutChannel: function(n, ms) {
    VOSTREL.update(n);
    var c = VOSTREL.channel(n);
    if (!c.chunk || c.fadeEnd !== null) return 0;
    c.fadeStart = VOSTREL.time(c);
    c.fadeEnd = c.fadeStart + ms;
    VOSTREL.silence(c);
    VOSTREL.sound(c);
    VOSTREL.schedule(n);
    return 1;
  },

  Mix_HaltChannel__deps: ['$VOSTREL'],
  Mix_HaltChannel: function(n) {
    if (n === -1) VOSTREL.channels.forEach(function(c, i) { VOSTREL.halt(i); });
    else VOSTREL.halt(n);
    return 0;
  },

  Mix_Pause__deps: ['$VOSTREL'],
  Mix_Pause: function(n) {
    var which = n === -1 ? Object.keys(VOSTREL.channels).map(Number) : [n];
    which.forEach(function(i) {
      VOSTREL.update(i);
      var c = VOSTREL.channel(i);
      if (!c.chunk || c.pausedAt !== null) return;
      c.pausedAt = VOSTREL.now();
      VOSTREL.silence(c);
      VOSTREL.schedule(i);
    });
  },

  // Resumes where the sound was: its times move on by the pause's length.
  Mix_Resume__deps: ['$VOSTREL'],
  Mix_Resume: function(n) {
    var which = n === -1 ? Object.keys(VOSTREL.channels).map(Number) : [n];
    which.forEach(function(i) {
      var c = VOSTREL.channel(i);
      if (!c.chunk || c.pausedAt === null) return;
      var paused = VOSTREL.now() - c.pausedAt;
      c.start += paused;
      if (c.fadeEnd !== null) {
        c.fadeStart += paused;
        c.fadeEnd += paused;
      }
      c.pausedAt = null;
      VOSTREL.sound(c);
      VOSTREL.schedule(i);
    });
  },

  Mix_Paused__deps: ['$VOSTREL'],
  Mix_Paused: function(n) {
    var c = VOSTREL.channel(n);
    return c.chunk && c.pausedAt !== null ? 1 : 0;
  },
});
