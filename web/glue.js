// The browser edition's JS side, linked with --js-library: the canvas and the
// page's hooks (Module.vostrel, set by page.js), the screenshots' files, and
// the SDL event calls that emscripten's emulation lacks. The mixer is mixer.js.

mergeInto(LibraryManager.library, {
  $VOSTREL__deps: ['$FS'],
  $VOSTREL: {
    hooks: function() {
      return Module['vostrel'] || {};
    },
    files: [],          // screenshots written in this frame
    ignored: {},        // event types that SDL_EventState turned off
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

  web_note_file__deps: ['$VOSTREL'],
  web_note_file: function(fd) {
    var stream = FS.getStream(fd);
    if (stream) VOSTREL.files.push(stream.path);
  },

  // Hands the screenshots of this frame to the page. Their names stay in the
  // file system, so that the next one of the same second is numbered as
  // natively, but emptied: the page has the picture.
  web_hand_files__deps: ['$VOSTREL'],
  web_hand_files: function() {
    if (!VOSTREL.files.length) return;
    var hook = VOSTREL.hooks().file;
    VOSTREL.files.splice(0).forEach(function(path) {
      if (!FS.analyzePath(path).exists) return;
      if (hook) hook(path.replace(/.*\//, ''), FS.readFile(path));
      FS.truncate(path, 0);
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
});
