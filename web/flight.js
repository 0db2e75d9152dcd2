// Flights to keep and share: "Save flight" downloads the player's flight as a
// replay file, named like the screenshots; "Open flight", or a file dropped on
// the page, plays one from the player's disk. Both go through page.js's
// window.vostrel and the game's exported functions.
'use strict';

(function() {
  var vostrel = window.vostrel;
  var save = document.getElementById('save-flight');
  var open = document.getElementById('open-flight');
  var chooser = document.getElementById('flight-file');
  // The page could not start the game at all: there is nothing to save or play.
  if (!vostrel) {
    save.hidden = true;
    open.hidden = true;
    return;
  }

  // Whether a game of the player's own flight has started: then it can be saved.
  var played = false;
  vostrel.flightReady = function() {
    played = true;
    save.hidden = false;
  };
  vostrel.ownPlayed = function() { return played; };
  vostrel.ownBack = function() { save.hidden = !played; };

  // The player's flight so far as its file's bytes, and a name for the file.
  vostrel.flightBytes = function() {
    return new TextEncoder().encode(Module.UTF8ToString(Module._web_flight_text()));
  };
  vostrel.flightName = function() {
    return Module.UTF8ToString(Module._web_flight_name());
  };
  save.onclick = function() {
    vostrel.file(vostrel.flightName(), vostrel.flightBytes());
  };

  // Plays the flight in `bytes` from the player's file (or link) `name` in
  // place of whatever runs; false, with the player told why, when it cannot.
  // The bytes go to the game as they are: its reader tells a bad file apart.
  // A game under way with points is kept first, as its end would keep it
  // (scores.js, vostrel.leaving).
  // A kept flight (`kept`) is shown from its own game's launch.
  vostrel.playFlight = function(name, bytes, kept) {
    if (!Module._web_play_flight || !Module.HEAPU8) {
      vostrel.say('The game is still loading; open the flight again in a moment.', true, false);
      return false;
    }
    var leaving = vostrel.leaving ? vostrel.leaving() : null;
    var at = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, at);
    var error = Module.ccall('web_play_flight', 'string', ['string', 'number', 'number', 'number'],
                             [name, at, bytes.length, kept ? 1 : 0]);
    Module._free(at);
    if (error) {
      // A line number says nothing of a limit of the whole flight, nor of a
      // link, whose lines the player never sees.
      if (name === 'from a link') error = error.replace(/^from a link:\d+: (too )/, 'from a link: $1');
      vostrel.say('This flight cannot be played: ' + error, true, false);
      return false;
    }
    save.hidden = true;
    vostrel.restart(name);
    if (leaving) leaving();
    return true;
  };

  function play(file) {
    file.arrayBuffer().then(function(buffer) {
      vostrel.playFlight(file.name, new Uint8Array(buffer));
    }, function() {
      vostrel.say('The file ' + file.name + ' could not be read.', true, false);
    });
  }

  open.onclick = function() { chooser.click(); };
  chooser.onchange = function() {
    if (chooser.files.length) play(chooser.files[0]);
    chooser.value = '';
  };

  document.addEventListener('dragover', function(event) {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  document.addEventListener('drop', function(event) {
    event.preventDefault();
    var files = event.dataTransfer.files;
    if (files.length) play(files[0]);
  });
})();
