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

  vostrel.flightReady = function() { save.hidden = false; };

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
  vostrel.playFlight = function(name, bytes) {
    if (!Module._web_play_flight || !Module.HEAPU8) {
      vostrel.say('The game is still loading; open the flight again in a moment.', true, false);
      return false;
    }
    var at = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, at);
    var error = Module.ccall('web_play_flight', 'string', ['string', 'number', 'number'],
                             [name, at, bytes.length]);
    Module._free(at);
    if (error) {
      vostrel.say('This flight cannot be played: ' + error, true, false);
      return false;
    }
    save.hidden = true;
    vostrel.restart(name);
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
