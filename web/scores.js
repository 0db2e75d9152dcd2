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
  var unproven = document.getElementById('unproven');
  var unprovenList = document.getElementById('unproven-list');
  if (!vostrel) {
    today.hidden = true;
    return;
  }

  var BEST_KEY = 'vostrel-best';
  // What the game's reader takes at most (REPLAY_MAX_BYTES): a link that
  // inflates to more is refused before it fills the memory.
  var MAX_FLIGHT_BYTES = 16 * 1024 * 1024;
  var FRAME_RATE = 30;

  // The page's lines changed height: the canvas fits again (page.js).
  function refit() {
    window.dispatchEvent(new Event('resize'));
  }

  // base64url (RFC 4648, section 5): written without padding, read with or
  // without it (what other tools write) and with white space around it (what
  // a copy and paste adds).
  function base64url(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function unbase64url(code) {
    var parts = /^([A-Za-z0-9_-]*)(={0,2})$/.exec(code.trim());
    if (!parts || parts[1].length % 4 === 1 || (parts[2] && (parts[1].length + parts[2].length) % 4 !== 0))
      throw new Error('it is not base64url');
    var text = atob(parts[1].replace(/-/g, '+').replace(/_/g, '/'));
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

  // A proof line ("seed 1234 day 2026-12-17 frames 5400 game 2100 landed 2812
  // x2 100 crashed 3100 score 350 fuel 0") as its fields, or null when it is
  // none. "game F": the game whose score it gives started at frame F, after
  // earlier games of the same flight; its landings and crashes are that game's.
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
      } else if (['seed', 'frames', 'game', 'score', 'fuel'].indexOf(word) >= 0) {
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
    if (isFinite(proof.frames)) text += ', in ' + duration(proof.frames - (proof.game || 0));
    if (proof.game) text += ' (its last game, from ' + duration(proof.game) + ' into the flight)';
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
  // A new page on `seed`, once the game under way (if any) is kept.
  function playSeed(seed) {
    keepLeaving().then(function() {
      location.href = location.pathname + '?seed=' + seed;
    });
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
  // The player's own game back: its flight is the one to share.
  var ownBack = vostrel.ownBack;
  vostrel.ownBack = function() {
    if (ownBack) ownBack();
    share.hidden = !vostrel.ownPlayed();
    proofLine.hidden = true;
    refit();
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

  // A link's flight plays, or the player hears why not while the game plays
  // on. The link gone from the address (the browser's Back) brings back the
  // player's own game.
  var linkPlaying = false;
  function openLink() {
    var match = /^#flight=(.*)$/.exec(location.hash);
    if (!match) {
      if (linkPlaying && vostrel.replaying) vostrel.playOwn();
      linkPlaying = false;
      return;
    }
    var code = match[1];
    try {
      code = decodeURIComponent(code);
    } catch (e) {}
    unpack(code).then(function(bytes) {
      if (vostrel.playFlight('from a link', bytes)) linkPlaying = true;
    }, function(error) {
      vostrel.say('This link\'s flight cannot be played: ' + error.message + '.', true, false);
    });
  }
  window.addEventListener('hashchange', openLink);

  // The best flights, stored as [{score, date, name, flight (packed)}]. The
  // game proves each flight once and chooses which count (web_best_choose):
  // one that does not prove the score it claims is never what pushes a proven
  // flight out, and is neither deleted nor listed among the best but apart,
  // with why. Each tab merges its flight into what is stored now (another tab
  // may have written meanwhile) and follows the other tabs' writes.
  var kept = [], apart = [];

  function readStored() {
    try {
      var list = JSON.parse(localStorage.getItem(BEST_KEY) || '[]');
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];
    }
  }
  function flightOf(entry) {
    return entry && typeof entry.flight === 'string' ? entry.flight : null;
  }
  // One key per proven flight: the same flight kept twice is one entry.
  function keyOf(entry) {
    return entry.score + ' ' + entry.flight;
  }
  // The stored flight `flight` handed to the game, which proves it once per
  // page and keeps what it proves.
  function judgeBytes(flight, bytes) {
    withText(flight, function(at, size) {
      var from = Module._malloc(Math.max(1, bytes.length));
      Module.HEAPU8.set(bytes, from);
      Module._web_kept_judge(at, size, from, bytes.length);
      Module._free(from);
    });
  }
  function judged(flight) {
    return withText(flight, Module._web_kept_judged) !== 0;
  }
  function judge(entry) {
    var flight = flightOf(entry);
    if (flight === null || judged(flight)) return Promise.resolve();
    return unpack(flight).then(function(bytes) {
      judgeBytes(flight, bytes);
    }, function(error) {
      var why = 'its flight ' + error.message.replace(/^it /, '');
      withText(flight, function(at, size) {
        withText(why, function(whyAt) { Module._web_kept_unreadable(at, size, whyAt); });
      });
    });
  }
  function judgeAll(list) {
    return list.reduce(function(done, entry) { return done.then(function() { return judge(entry); }); },
                       Promise.resolve());
  }
  function allJudged(list) {
    return list.every(function(entry) { return flightOf(entry) === null || judged(entry.flight); });
  }
  // The proof of a judged flight that proves, as its fields.
  function proofOf(flight) {
    return parseProof(Module.UTF8ToString(withText(flight, Module._web_kept_proof)));
  }

  // The stored entries (all judged), in the order they were kept (the stored
  // list, best first, then a new flight), as the game chooses among them
  // (web_best_choose): those kept, best first; and apart, with why, every
  // entry that does not prove.
  function choose(list) {
    Module._web_best_clear();
    list.forEach(function(entry) {
      var flight = flightOf(entry);
      withText(flight === null || typeof entry.score !== 'number' ? '' : String(entry.score), function(claimed) {
        if (flight === null) Module._web_best_offer(claimed, 0, -1);
        else withText(flight, function(at, size) { Module._web_best_offer(claimed, at, size); });
      });
    });
    var chosen = Module.UTF8ToString(Module._web_best_choose()).split('|');
    function places(text) {
      return text.trim() ? text.trim().split(' ').map(Number) : [];
    }
    return {
      kept: places(chosen[0]).map(function(place) { return list[place]; }),
      apart: places(chosen[1]).map(function(place) {
        return {entry: list[place], reason: Module.UTF8ToString(Module._web_best_why(place))};
      }),
    };
  }
  // `call` with a copy of `text` in the game's memory, however long, ended
  // by a zero, and its length in bytes.
  function withText(text, call) {
    var bytes = new TextEncoder().encode(text), at = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, at);
    Module.HEAPU8[at + bytes.length] = 0;
    var result = call(at, bytes.length);
    Module._free(at);
    return result;
  }

  // The stored list as the policy has it, with `entry` merged in when given:
  // read afresh, each flight judged, then read, merged and written at once.
  // Resolves to whether `entry` is among the best.
  function store(entry) {
    var fresh = readStored();
    return judgeAll(fresh).then(function() {
      var now = readStored();
      if (!allJudged(now)) return store(entry);
      var chosen = choose(entry ? now.concat([entry]) : now);
      if (entry) {
        var list = chosen.kept.concat(chosen.apart.map(function(failed) { return failed.entry; }));
        try {
          localStorage.setItem(BEST_KEY, JSON.stringify(list.map(stored)));
        } catch (e) {
          vostrel.say('This browser does not let the page keep the flight.', true, false);
          return false;
        }
      }
      kept = chosen.kept;
      apart = chosen.apart;
      showKept();
      return !!entry && kept.some(function(other) { return keyOf(other) === keyOf(entry); });
    });
  }
  // An entry as it is stored: what the page found out about it is not.
  function stored(entry) {
    if (!entry || typeof entry !== 'object') return entry;
    var copy = {};
    Object.keys(entry).forEach(function(key) {
      if (key !== 'proof') copy[key] = entry[key];
    });
    return copy;
  }
  function among(score) {
    return Module._web_best_enters(score) !== 0;
  }

  function button(text, action) {
    var element = document.createElement('button');
    element.type = 'button';
    element.textContent = text;
    element.onclick = action;
    return element;
  }
  // A stored date as the player's local day and time of day; a date that is
  // none (a hand-edited entry) says so.
  function when(date) {
    var at = new Date(date);
    if (typeof date !== 'string' || !isFinite(at.getTime())) return 'an unknown date';
    return at.toLocaleDateString() + ' ' + String(at.getHours()).padStart(2, '0') + ':' +
      String(at.getMinutes()).padStart(2, '0');
  }
  // The landings and crashes of a proof, short.
  function summary(proof) {
    var landings = proof.landings.length ?
      plural(proof.landings.length, 'one landing', 'landings') + ' (' +
        proof.landings.map(function(landing) { return landing.multiplier ? 'x' + landing.multiplier : 'no pad'; }).join(', ') + ')' :
      'no landing';
    return landings + ', ' + (proof.crashes ? plural(proof.crashes, 'one crash', 'crashes') : 'no crash');
  }
  function showKept() {
    bestList.textContent = '';
    kept.forEach(function(entry, index) {
      var item = document.createElement('li');
      var proof = proofOf(entry.flight);
      item.appendChild(document.createTextNode(entry.score + ' points, ' + when(entry.date) + ', ' + summary(proof)));
      item.dataset.score = entry.score;
      item.appendChild(button('Watch', function() {
        unpack(entry.flight).then(function(bytes) {
          vostrel.playFlight('your best flight no. ' + (index + 1), bytes, true);
        });
      }));
      item.appendChild(button('Save', function() {
        unpack(entry.flight).then(function(bytes) { vostrel.file(entry.name, bytes); });
      }));
      item.appendChild(button('Share', function() { offerLink(entry.flight); }));
      bestList.appendChild(item);
    });
    unprovenList.textContent = '';
    apart.forEach(function(failed) {
      var item = document.createElement('li');
      var entry = failed.entry || {};
      var claim = typeof entry.score === 'number' ? entry.score + ' points, ' + when(entry.date) : 'A stored entry';
      item.textContent = claim + ': does not prove its score: ' + failed.reason + '.';
      unprovenList.appendChild(item);
    });
    unproven.hidden = apart.length === 0;
    best.hidden = kept.length === 0 && apart.length === 0;
    bestSummary.textContent = 'Your best flights on this browser' + (kept.length ? ' (best: ' + kept[0].score + ' points)' : '');
    refit();
  }

  // A flight the game proves to its score is offered to the list; the
  // policy decides.
  function keep(entry, bytes) {
    return pack(bytes).then(function(code) {
      if (!judged(code)) judgeBytes(code, bytes);
      if (!withText(code, function(at, size) { return Module._web_kept_proves(at, size, entry.score); }))
        return false;
      entry.flight = code;
      return store(entry);
    });
  }

  best.addEventListener('toggle', refit);

  // The flight as it is now, up to this game's end or this moment, and a
  // name for it; proven and offered once the frame is over.
  function offer(score) {
    var bytes = vostrel.flightBytes();
    var entry = {score: score, date: new Date().toISOString(), name: vostrel.flightName()};
    return keeping(function() { return keep(entry, bytes); });
  }
  // The flights being kept, one after the other; the page waits for them
  // before it goes to another (vostrel.settled).
  var pending = Promise.resolve();
  function keeping(work) {
    var done = pending.then(function() {
      return new Promise(function(next) { setTimeout(next, 0); });
    }).then(work);
    pending = done.catch(function() {});
    return done;
  }
  vostrel.settled = function() { return pending; };
  vostrel.gameOver = function(score) {
    if (among(score)) offer(score);
  };

  // Before another flight takes the game's place: a game under way with
  // points is captured now and kept as a game's end keeps it, and the player
  // is told. Returns what finishes the keeping (call it once the other flight
  // plays), or null when there is nothing to keep.
  vostrel.leaving = function() {
    var score = Module._web_score ? Module._web_score() : -1;
    if (score <= 0) return null;
    var bytes = vostrel.flightBytes();
    var entry = {score: score, date: new Date().toISOString(), name: vostrel.flightName()};
    return function() {
      return keeping(function() {
        return keep(entry, bytes);
      }).then(function(isKept) {
        vostrel.say('Your game of ' + score + ' points ' +
                    (isKept ? 'is kept among your best flights.' : 'is not among your ten best flights.'), false, false);
      });
    };
  };
  function keepLeaving() {
    var finish = vostrel.leaving();
    return finish ? finish() : Promise.resolve();
  }

  // Another tab wrote the list: shown as it is now.
  window.addEventListener('storage', function(event) {
    if (event.key === BEST_KEY || event.key === null) vostrel.scores.loaded = store(null);
  });

  // The page's tests offer flights as a game's end offers the player's.
  function offerFlight(bytes, score) {
    return keep({score: score, date: new Date().toISOString(), name: 'offered.replay'}, bytes);
  }
  vostrel.scores = {pack: pack, unpack: unpack, parseProof: parseProof, friendly: friendly, verify: verify,
                    offer: offerFlight,
                    kept: function() { return kept.map(function(entry) { return withProof(entry); }); },
                    apart: function() { return apart; }, loaded: null};
  function withProof(entry) {
    var copy = stored(entry);
    copy.proof = proofOf(entry.flight).line;
    return copy;
  }

  // Once the game runs: a ?replay= flight's proof, a link's flight, the list.
  Module.postRun = [].concat(Module.postRun || [], function() {
    if (!Module._web_verify) return;
    if (vostrel.replaying) showProof();
    openLink();
    vostrel.scores.loaded = store(null);
  });
})();
