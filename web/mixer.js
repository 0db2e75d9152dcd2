// SDL_mixer's channel calls for the browser edition, linked with --js-library
// beside glue.js.
//
// Emscripten's mixer emulation ties a channel's state to its Web Audio nodes:
// it has no fading, and while the page has no audio yet (before the first key)
// a sound never ends. The game's channel rules read that state, so the channels
// here keep SDL_mixer's own bookkeeping on the wall clock, as SDL_mixer does on
// its tick counter, and play through Web Audio whenever the page has it.

mergeInto(LibraryManager.library, {
  $VOSTREL_MIXER__deps: ['$FS', '$PATH_FS'],
  $VOSTREL_MIXER: {
    context: null,
    master: null,       // every channel's gain goes through it: the mute
    muted: false,
    chunks: [null],     // id 0 is the null chunk
    channels: [],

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
      if (!VOSTREL_MIXER.channels[n]) VOSTREL_MIXER.channels[n] = VOSTREL_MIXER.blank();
      return VOSTREL_MIXER.channels[n];
    },

    blank: function() {
      return {chunk: 0, loops: 0, start: 0, pausedAt: null, fadeStart: null, fadeEnd: null,
              source: null, gainNode: null, timer: null};
    },

    // The channel's own time: frozen while paused.
    time: function(c) {
      return c.pausedAt !== null ? c.pausedAt : VOSTREL_MIXER.now();
    },

    // The gain of a channel at time t: 1, falling linearly to 0 over a fade.
    gain: function(c, t) {
      if (c.fadeEnd === null) return 1;
      return Math.max(0, Math.min(1, (c.fadeEnd - t) / (c.fadeEnd - c.fadeStart)));
    },

    // Ends a sound that has played out or faded out.
    update: function(n) {
      var c = VOSTREL_MIXER.channel(n);
      if (!c.chunk) return;
      var t = VOSTREL_MIXER.time(c);
      var seconds = VOSTREL_MIXER.chunks[c.chunk] ? VOSTREL_MIXER.chunks[c.chunk].seconds : 0;
      if ((c.fadeEnd !== null && t >= c.fadeEnd) ||
          (c.loops === 0 && seconds > 0 && t - c.start >= seconds * 1000)) {
        VOSTREL_MIXER.halt(n);
      }
    },

    halt: function(n) {
      var c = VOSTREL_MIXER.channel(n);
      VOSTREL_MIXER.silence(c);
      if (c.timer) clearTimeout(c.timer);
      VOSTREL_MIXER.channels[n] = VOSTREL_MIXER.blank();
    },

    // Ends the channel on time even when the game does not ask about it.
    schedule: function(n) {
      var c = VOSTREL_MIXER.channel(n);
      if (c.timer) clearTimeout(c.timer);
      c.timer = null;
      if (c.pausedAt !== null) return;
      var seconds = VOSTREL_MIXER.chunks[c.chunk] ? VOSTREL_MIXER.chunks[c.chunk].seconds : 0;
      var end = c.fadeEnd !== null ? c.fadeEnd : (c.loops === 0 && seconds > 0 ? c.start + seconds * 1000 : null);
      if (end !== null) c.timer = setTimeout(function() { VOSTREL_MIXER.update(n); }, Math.max(0, end - VOSTREL_MIXER.now()) + 1);
    },

    // Starts the Web Audio nodes of a channel where its own time stands.
    sound: function(c) {
      var chunk = VOSTREL_MIXER.chunks[c.chunk];
      var context = VOSTREL_MIXER.context;
      if (!context || !chunk || !chunk.buffer || c.source || c.pausedAt !== null) return;
      var t = VOSTREL_MIXER.now();
      var offset = (t - c.start) / 1000;
      if (c.loops !== 0) offset %= chunk.buffer.duration;
      if (offset >= chunk.buffer.duration) return;
      c.source = context.createBufferSource();
      c.source.buffer = chunk.buffer;
      c.source.loop = c.loops !== 0;
      c.gainNode = context.createGain();
      c.gainNode.gain.setValueAtTime(VOSTREL_MIXER.gain(c, t), context.currentTime);
      if (c.fadeEnd !== null) c.gainNode.gain.linearRampToValueAtTime(0, context.currentTime + (c.fadeEnd - t) / 1000);
      c.source.connect(c.gainNode);
      c.gainNode.connect(VOSTREL_MIXER.master);
      c.source.start(0, offset);
    },

    silence: function(c) {
      if (!c.source) return;
      try { c.source.stop(); } catch (e) {}
      c.source.disconnect();
      c.gainNode.disconnect();
      c.source = c.gainNode = null;
    },

    // A chunk's sound for Web Audio, once the page has audio; channels that
    // already play it start sounding where they are.
    decode: function(chunk, id) {
      var context = VOSTREL_MIXER.context;
      if (!context || !chunk.bytes) return;
      var bytes = chunk.bytes;
      chunk.bytes = null;
      context.decodeAudioData(bytes.slice().buffer, function(buffer) {
        chunk.buffer = buffer;
        VOSTREL_MIXER.channels.forEach(function(c) { if (c && c.chunk === id) VOSTREL_MIXER.sound(c); });
      }, function() {});
    },

    // What the page and the tests see of the mixer.
    state: function() {
      var channels = {};
      var t = VOSTREL_MIXER.now();
      VOSTREL_MIXER.channels.forEach(function(c, n) {
        if (!c || !c.chunk) return;
        channels[n] = {
          sound: VOSTREL_MIXER.chunks[c.chunk].name,
          paused: c.pausedAt !== null,
          fading: c.fadeEnd !== null,
          gain: VOSTREL_MIXER.gain(c, VOSTREL_MIXER.time(c)),
          audible: !!c.source,
        };
      });
      return {audio: VOSTREL_MIXER.context ? VOSTREL_MIXER.context.state : 'none', muted: VOSTREL_MIXER.muted,
              channels: channels};
    },

    mute: function(muted) {
      VOSTREL_MIXER.muted = !!muted;
      if (VOSTREL_MIXER.master) VOSTREL_MIXER.master.gain.value = muted ? 0 : 1;
    },
  },

  // The page may have no audio at all: then the game plays silently.
  // The audio device opens once the first picture is shown: opening it can
  // take the browser most of a second, which the page spends on its title.
  Mix_OpenAudio__deps: ['$VOSTREL_MIXER', '$VOSTREL'],
  Mix_OpenAudio: function(frequency, format, channels, chunksize) {
    var Context = typeof AudioContext !== 'undefined' ? AudioContext :
                  typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null;
    Module['mixerState'] = VOSTREL_MIXER.state;
    Module['mixerMute'] = VOSTREL_MIXER.mute;
    var open = function() {
      if (Context && !VOSTREL_MIXER.context) {
        try {
          VOSTREL_MIXER.context = new Context();
          VOSTREL_MIXER.master = VOSTREL_MIXER.context.createGain();
          VOSTREL_MIXER.master.connect(VOSTREL_MIXER.context.destination);
          VOSTREL_MIXER.mute(VOSTREL_MIXER.muted);
        } catch (e) {
          VOSTREL_MIXER.context = null;
        }
        VOSTREL_MIXER.chunks.forEach(function(chunk, id) { if (chunk) VOSTREL_MIXER.decode(chunk, id); });
      }
      var hook = VOSTREL.hooks().audio;
      if (hook) hook(VOSTREL_MIXER.context);
    };
    if (Context && typeof requestAnimationFrame === 'function') {
      requestAnimationFrame(function() { setTimeout(open, 0); });
    } else {
      open();
    }
    return 0;
  },

  Mix_CloseAudio__deps: ['$VOSTREL_MIXER'],
  Mix_CloseAudio: function() {
    VOSTREL_MIXER.channels.forEach(function(c, n) { VOSTREL_MIXER.halt(n); });
  },

  Mix_LoadWAV_RW__deps: ['$VOSTREL_MIXER', 'SDL_FreeRW'],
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
    var chunk = {name: source.filename, seconds: VOSTREL_MIXER.wavSeconds(bytes), buffer: null, bytes: bytes};
    var id = VOSTREL_MIXER.chunks.length;
    VOSTREL_MIXER.chunks.push(chunk);
    VOSTREL_MIXER.decode(chunk, id);
    return id;
  },

  Mix_FreeChunk__deps: ['$VOSTREL_MIXER'],
  Mix_FreeChunk: function(id) {
    VOSTREL_MIXER.channels.forEach(function(c, n) { if (c && c.chunk === id) VOSTREL_MIXER.halt(n); });
    VOSTREL_MIXER.chunks[id] = null;
  },

  Mix_PlayChannelTimed__deps: ['$VOSTREL_MIXER'],
  Mix_PlayChannelTimed: function(n, id, loops, ticks) {
    if (!VOSTREL_MIXER.chunks[id] || n < 0) return -1;
    VOSTREL_MIXER.halt(n);
    var c = VOSTREL_MIXER.channel(n);
    c.chunk = id;
    c.loops = loops;
    c.start = VOSTREL_MIXER.now();
    c.pausedAt = null;
    c.fadeStart = c.fadeEnd = null;
    VOSTREL_MIXER.sound(c);
    VOSTREL_MIXER.schedule(n);
    return n;
  },

  Mix_PlayChannel__deps: ['Mix_PlayChannelTimed'],
  Mix_PlayChannel: function(n, id, loops) {
    return _Mix_PlayChannelTimed(n, id, loops, -1);
  },

  // A paused channel still plays, as in SDL_mixer.
  Mix_Playing__deps: ['$VOSTREL_MIXER'],
  Mix_Playing: function(n) {
    VOSTREL_MIXER.update(n);
    return VOSTREL_MIXER.channel(n).chunk ? 1 : 0;
  },

  Mix_FadingChannel__deps: ['$VOSTREL_MIXER'],
  Mix_FadingChannel: function(n) {
    VOSTREL_MIXER.update(n);
    var c = VOSTREL_MIXER.channel(n);
    return c.chunk && c.fadeEnd !== null ? 1 : 0;  // MIX_FADING_OUT
  },

  // A fade in progress is not restarted.
  Mix_FadeOutChannel__deps: ['$VOSTREL_MIXER'],
  Mix_FadeOutChannel: function(n, ms) {
    VOSTREL_MIXER.update(n);
    var c = VOSTREL_MIXER.channel(n);
    if (!c.chunk || c.fadeEnd !== null) return 0;
    c.fadeStart = VOSTREL_MIXER.time(c);
    c.fadeEnd = c.fadeStart + ms;
    VOSTREL_MIXER.silence(c);
    VOSTREL_MIXER.sound(c);
    VOSTREL_MIXER.schedule(n);
    return 1;
  },

  Mix_HaltChannel__deps: ['$VOSTREL_MIXER'],
  Mix_HaltChannel: function(n) {
    if (n === -1) VOSTREL_MIXER.channels.forEach(function(c, i) { VOSTREL_MIXER.halt(i); });
    else VOSTREL_MIXER.halt(n);
    return 0;
  },

  Mix_Pause__deps: ['$VOSTREL_MIXER'],
  Mix_Pause: function(n) {
    var which = n === -1 ? Object.keys(VOSTREL_MIXER.channels).map(Number) : [n];
    which.forEach(function(i) {
      VOSTREL_MIXER.update(i);
      var c = VOSTREL_MIXER.channel(i);
      if (!c.chunk || c.pausedAt !== null) return;
      c.pausedAt = VOSTREL_MIXER.now();
      VOSTREL_MIXER.silence(c);
      VOSTREL_MIXER.schedule(i);
    });
  },

  // Resumes where the sound was: its times move on by the pause's length.
  Mix_Resume__deps: ['$VOSTREL_MIXER'],
  Mix_Resume: function(n) {
    var which = n === -1 ? Object.keys(VOSTREL_MIXER.channels).map(Number) : [n];
    which.forEach(function(i) {
      var c = VOSTREL_MIXER.channel(i);
      if (!c.chunk || c.pausedAt === null) return;
      var paused = VOSTREL_MIXER.now() - c.pausedAt;
      c.start += paused;
      if (c.fadeEnd !== null) {
        c.fadeStart += paused;
        c.fadeEnd += paused;
      }
      c.pausedAt = null;
      VOSTREL_MIXER.sound(c);
      VOSTREL_MIXER.schedule(i);
    });
  },

  Mix_Paused__deps: ['$VOSTREL_MIXER'],
  Mix_Paused: function(n) {
    var c = VOSTREL_MIXER.channel(n);
    return c.chunk && c.pausedAt !== null ? 1 : 0;
  },
});
