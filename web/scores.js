// Scores a flight proves: what a watched flight proves (the game plays it
// through, web_verify), today's terrain for everyone, a flight as a link
// (#flight= and the file's bytes, deflated, in base64url) and the player's ten
// best flights kept in this browser, each proven again before it is listed.
'use strict';

(function() {
  var vostrel = window.vostrel;
  var today = document.getElementById('today');
  var share = document.getElementById('share-flight');
  var proofLine = document.getElementById('proof');
  var proofText = document.getElementById('proof-text');
  var flyTerrain = document.getElementById('fly-terrain');
  var shareLine = document.getElementById('share-line');
  var shareLink = document.getElementById('share-link');
  var best = document.getElementById('best');
  var bestList = document.getElementById('best-list');
  var bestSummary = best.querySelector('summary');
  if (!vostrel) {
    today.hidden = true;
    return;
  }

  var BEST_KEY = 'vostrel-best';
  var BEST_COUNT = 10;
  // What the game's reader takes at most (REPLAY_MAX_BYTES): a link that
  // inflates to more is refused before it fills the memory.
  var MAX_FLIGHT_BYTES = 16 * 1024 * 1024;
  var FRAME_RATE = 30;

  // The page's lines changed height: the canvas fits again (page.js).
  function refit() {
    window.dispatchEvent(new Event('resize'));
  }

  // base64url (RFC 4648, section 5) without padding.
  function base64url(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function unbase64url(code) {
    if (!/^[A-Za-z0-9_-]*$/.test(code) || code.length % 4 === 1) throw new Error('it is not base64url');
    var text = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  // A flight file's bytes, deflated (raw) and in base64url: the form of links
  // and of the kept flights.
  function pack(bytes) {
    var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return new Response(stream).arrayBuffer().then(function(buffer) {
      return base64url(new Uint8Array(buffer));
    });
  }
  function unpack(code) {
    var packed;
    try {
      packed = unbase64url(code);
    } catch (e) {
      return Promise.reject(e);
    }
    var reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    var parts = [], size = 0;
    function more() {
      return reader.read().then(function(got) {
        if (got.done) {
          var bytes = new Uint8Array(size), at = 0;
          parts.forEach(function(part) { bytes.set(part, at); at += part.length; });
          return bytes;
        }
        size += got.value.length;
        if (size > MAX_FLIGHT_BYTES) {
          reader.cancel().catch(function() {});
          throw new Error('it holds more than a flight can');
        }
        parts.push(got.value);
        return more();
      });
    }
    return more().catch(function(error) {
      throw new Error(/holds more/.test(error.message) ? error.message : 'it is damaged');
    });
  }

  function linkTo(code) {
    return location.origin + location.pathname + '#flight=' + code;
  }

  // A proof line ("seed 1234 day 2026-12-17 frames 5400 landed 812 x2 100
  // crashed 3100 score 350 fuel 0") as its fields, or null when it is none.
  function parseProof(line) {
    var words = (line || '').trim().split(/\s+/);
    if (words[0] !== 'seed') return null;
    var proof = {line: line.trim(), landings: [], crashes: 0};
    for (var i = 0; i < words.length; i++) {
      var word = words[i];
      if (word === 'landed') {
        var landing = {frame: Number(words[++i]), multiplier: 1, points: 0};
        if (/^x\d+$/.test(words[i + 1] || '')) landing.multiplier = Number(words[++i].slice(1));
        if (/^\d+$/.test(words[i + 1] || '')) landing.points = Number(words[++i]);
        proof.landings.push(landing);
      } else if (word === 'crashed') {
        ++proof.crashes;
        ++i;
      } else if (['seed', 'frames', 'score', 'fuel'].indexOf(word) >= 0) {
        proof[word] = Number(words[++i]);
      } else if (word === 'day') {
        proof.day = words[++i];
      }
    }
    return isFinite(proof.seed) && isFinite(proof.score) ? proof : null;
  }

  function plural(count, one, many) {
    return count === 1 ? one : count + ' ' + many;
  }
  function duration(frames) {
    var seconds = Math.round(frames / FRAME_RATE);
    return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
  }

  // What a proof says, for a player.
  function friendly(proof) {
    var parts = [];
    if (proof.landings.length) {
      parts.push(plural(proof.landings.length, 'one landing', 'landings') + ' (' + proof.landings.map(function(landing) {
        return (landing.multiplier ? 'x' + landing.multiplier + ' pad' : 'no pad') + ', ' + landing.points + ' points';
      }).join('; ') + ')');
    } else {
      parts.push('no landing');
    }
    parts.push(proof.crashes ? plural(proof.crashes, 'one crash', 'crashes') : 'no crash');
    if (isFinite(proof.fuel)) parts.push(proof.fuel + ' fuel left');
    var text = 'This flight proves a score of ' + proof.score + ': ' + parts.join(', ');
    if (isFinite(proof.frames)) text += ', in ' + duration(proof.frames);
    return text + (proof.day ? ', on the terrain of ' + proof.day + ' (UTC)' : '') + '.';
  }

  // The proof line of a flight file's bytes, or the reader's message. The
  // game that runs goes on where it was.
  function verify(bytes) {
    var at = Module._malloc(Math.max(1, bytes.length));
    Module.HEAPU8.set(bytes, at);
    var line = Module.ccall('web_verify', 'string', ['number', 'number'], [at, bytes.length]);
    Module._free(at);
    return line;
  }

  // The watched flight's proof under its name, with its terrain to fly.
  var shownProof = null;
  function showProof() {
    var line = Module.UTF8ToString(Module._web_flight_proof());
    shownProof = parseProof(line);
    proofLine.hidden = !line;
    proofLine.dataset.proof = line.trim();
    proofText.textContent = shownProof ? friendly(shownProof) : line;
    proofLine.className = shownProof ? '' : 'error';
    flyTerrain.hidden = !shownProof;
    refit();
  }
  function playSeed(seed) {
    location.href = location.pathname + '?seed=' + seed;
  }
  flyTerrain.onclick = function() {
    if (shownProof) playSeed(shownProof.seed);
  };

  // Another flight plays: the player's is not the one to share.
  var restart = vostrel.restart;
  vostrel.restart = function(name) {
    restart(name);
    share.hidden = true;
    shareLine.hidden = true;
    showProof();
  };
  var flightReady = vostrel.flightReady;
  vostrel.flightReady = function() {
    if (flightReady) flightReady();
    share.hidden = false;
  };

  // Today's terrain: the day's seed by the UTC date, the same everywhere.
  today.onclick = function() {
    if (!Module._web_daily_seed) {
      vostrel.say('The game is still loading; try again in a moment.', true, false);
      return;
    }
    var now = new Date();
    playSeed(Module._web_daily_seed(now.getUTCFullYear(), now.getUTCMonth() + 1, now.getUTCDate()) >>> 0);
  };

  // A link to a flight, copied where the browser lets the page, and shown to
  // select in any case.
  function offerLink(code) {
    var link = linkTo(code);
    shareLink.value = link;
    shareLine.hidden = false;
    refit();
    var copied = navigator.clipboard && navigator.clipboard.writeText ?
      navigator.clipboard.writeText(link) : Promise.reject(new Error('no clipboard'));
    copied.then(function() {
      vostrel.say('The link to the flight is copied.', false, false);
    }, function() {
      shareLink.focus();
      shareLink.select();
    });
  }
  share.onclick = function() {
    pack(vostrel.flightBytes()).then(offerLink);
  };
  document.getElementById('share-close').onclick = function() {
    shareLine.hidden = true;
    refit();
  };

  // A link's flight plays, or the player hears why not while the game plays on.
  function openLink() {
    var match = /^#flight=(.*)$/.exec(location.hash);
    if (!match) return;
    unpack(match[1]).then(function(bytes) {
      vostrel.playFlight('from a link', bytes);
    }, function(error) {
      vostrel.say('This link\'s flight cannot be played: ' + error.message + '.', true, false);
    });
  }
  window.addEventListener('hashchange', openLink);

  // The best flights: [{score, date, name, flight (packed), proof}], best first.
  var kept = [];
  function readKept() {
    try {
      var list = JSON.parse(localStorage.getItem(BEST_KEY) || '[]');
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];
    }
  }
  function writeKept() {
    try {
      localStorage.setItem(BEST_KEY, JSON.stringify(kept));
    } catch (e) {
      vostrel.say('This browser does not let the page keep the flight.', true, false);
    }
  }
  function among(score) {
    return kept.length < BEST_COUNT || score > kept[kept.length - 1].score;
  }

  function button(text, action) {
    var element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.onclick = action;
    return element;
  }
  function showKept() {
    bestList.textContent = '';
    kept.forEach(function(entry, index) {
      var item = document.createElement('li');
      var date = new Date(entry.date);
      item.appendChild(document.createTextNode(entry.score + ' points, ' + date.toLocaleDateString()));
      item.dataset.score = entry.score;
      item.appendChild(button('Watch', function() {
        unpack(entry.flight).then(function(bytes) {
          vostrel.playFlight('your best flight no. ' + (index + 1), bytes);
        });
      }));
      item.appendChild(button('Save', function() {
        unpack(entry.flight).then(function(bytes) { vostrel.file(entry.name, bytes); });
      }));
      item.appendChild(button('Share', function() { offerLink(entry.flight); }));
      bestList.appendChild(item);
    });
    best.hidden = kept.length === 0;
    bestSummary.textContent = 'Your best flights on this browser' + (kept.length ? ' (best: ' + kept[0].score + ' points)' : '');
    refit();
  }

  // A flight proven to its score joins the list, which keeps the ten best
  // (the older first among equal scores).
  function keep(entry, bytes) {
    var proof = parseProof(verify(bytes));
    if (!proof || proof.score !== entry.score) return Promise.resolve(false);
    entry.proof = proof.line;
    return pack(bytes).then(function(code) {
      entry.flight = code;
      var at = 0;
      while (at < kept.length && kept[at].score >= entry.score) ++at;
      kept.splice(at, 0, entry);
      kept.length = Math.min(kept.length, BEST_COUNT);
      writeKept();
      showKept();
      return true;
    });
  }

  best.addEventListener('toggle', refit);

  vostrel.gameOver = function(score) {
    if (!among(score)) return;
    // The flight as it is now, up to this game's end; proven once the frame
    // is over.
    var bytes = vostrel.flightBytes();
    var entry = {score: score, date: new Date().toISOString(), name: vostrel.flightName()};
    setTimeout(function() { keep(entry, bytes); }, 0);
  };

  // The kept flights, each listed only if the game proves its score again.
  function loadKept() {
    var stored = readKept();
    var proven = [];
    return stored.reduce(function(done, entry) {
      return done.then(function() {
        if (!entry || typeof entry.flight !== 'string' || typeof entry.score !== 'number') return;
        return unpack(entry.flight).then(function(bytes) {
          var proof = parseProof(verify(bytes));
          if (!proof || proof.score !== entry.score) return;
          entry.proof = proof.line;
          proven.push(entry);
        }, function() {});
      });
    }, Promise.resolve()).then(function() {
      kept = proven.sort(function(a, b) { return b.score - a.score; }).slice(0, BEST_COUNT);
      showKept();
    });
  }

  vostrel.scores = {pack: pack, unpack: unpack, parseProof: parseProof, verify: verify, kept: function() { return kept; },
                    loaded: null};

  // Once the game runs: a ?replay= flight's proof, a link's flight, the list.
  Module.postRun = [].concat(Module.postRun || [], function() {
    if (!Module._web_verify) return;
    if (vostrel.replaying) showProof();
    openLink();
    vostrel.scores.loaded = loadKept();
  });
})();
