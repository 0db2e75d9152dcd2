// The page in headless Chromium: a clean load with the title, the canvas's
// whole-factor size, a clear message for every kind of bad input, and the
// game played with real key presses, its sound, pause, screenshot and end.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {deflateRawSync} from 'node:zlib';
import {ROOT, CAPTION, PAGE_DIR, sharedBrowser, open, running, canvasRgb, state, hexFloat, frames, WIDTH, HEIGHT} from './harness.mjs';

const site = sharedBrowser();

const sleep = ms => new Promise(done => setTimeout(done, ms));

// Waits for `count` refreshes of the display.
function refreshes(page, count) {
  return page.evaluate(count => new Promise(done => {
    const next = () => (--count <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), count);
}

// Pixels of pure red (the game's texts) in a band of rows.
function redPixels(rgb, top, bottom, left = 0, right = WIDTH) {
  let count = 0;
  for (let y = top; y < bottom; ++y) {
    for (let x = left; x < right; ++x) {
      const i = (y * WIDTH + x) * 3;
      if (rgb[i] === 255 && rgb[i + 1] === 0 && rgb[i + 2] === 0) ++count;
    }
  }
  return count;
}

function region(rgb, top, bottom, left, right) {
  const rows = [];
  for (let y = top; y < bottom; ++y) rows.push(rgb.subarray((y * WIDTH + left) * 3, (y * WIDTH + right) * 3));
  return Buffer.concat(rows);
}

// Polls until check() gives something true; on a timeout the failure tells
// what the game and its mixer were doing.
async function until(page, check, what, timeout = 5000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) {
      const mixer = await page.evaluate(() => Module.mixerState());
      assert.fail(`timed out waiting for ${what}: ${(await state(page)).line} ${JSON.stringify(mixer)}`);
    }
    await sleep(50);
  }
}

test('real key presses play the game', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=7');
  await running(page);
  const mixer = () => page.evaluate(() => Module.mixerState());
  // Whether audio may start before a gesture is the browser's choice; the page
  // asks for it on the first key and must not fail before that.
  assert.ok(['suspended', 'running'].includes((await mixer()).audio));

  await t.test('Left Ctrl starts a game and the first key starts the audio', async () => {
    await page.keyboard.down('ControlLeft');
    await until(page, async () => (await state(page)).mode === '1', 'a game to start');
    await page.keyboard.up('ControlLeft');
    await until(page, async () => (await mixer()).audio === 'running', 'the audio to start');
  });

  await t.test('holding Up opens the engine, changes altitude and fuel on the heads-up display, and its sound', async () => {
    await until(page, async () => !(await mixer()).channels[1], 'the channel to be free');
    const before = await state(page);
    // The values of ALTITUDE (the line at y 20) and FUEL (y 50), after 10 columns of label.
    const shown = rgb => [region(rgb, 20, 28, 90, 130), region(rgb, 50, 58, 90, 130)];
    const [altitude, fuel] = shown(await canvasRgb(page));
    await page.keyboard.down('ArrowUp');
    await frames(page, 24);
    const sound = (await mixer()).channels[1];
    assert.match(sound.sound, /lander_engine\.wav$/);
    assert.deepEqual([sound.audible, sound.fading, sound.paused], [true, false, false]);
    const during = await state(page);
    assert.ok(hexFloat(during.fuel) < hexFloat(before.fuel), 'fuel burns');
    assert.notEqual(during.alt, before.alt);

    // The mixer as the page sees it every 20 ms, from the key's release on.
    await page.evaluate(() => {
      window.sounds = [];
      window.sampler = setInterval(() => window.sounds.push(Module.mixerState().channels[1] || null), 20);
    });
    await page.keyboard.up('ArrowUp');
    await page.waitForFunction(() => window.sounds.some(channel => channel && channel.fading) && window.sounds.at(-1) === null);
    const sounds = await page.evaluate(() => { clearInterval(window.sampler); return window.sounds; });
    const fade = sounds.filter(channel => channel && channel.fading).map(channel => channel.gain);
    assert.ok(fade.length >= 10, `a fade of 666 ms, sampled ${fade.length} times`);
    assert.ok(fade.every((gain, i) => i === 0 || gain <= fade[i - 1]), 'the gain only falls');
    assert.ok(fade.at(-1) < 0.2, 'down to silence');
    assert.equal(sounds.at(-1), null, 'then the channel is free');
    assert.ok(sounds.findIndex(channel => channel && channel.fading) < sounds.findIndex(channel => channel === null));
    const [altitudeNow, fuelNow] = shown(await canvasRgb(page));
    assert.ok(!altitudeNow.equals(altitude), 'the altitude shown changes');
    assert.ok(!fuelNow.equals(fuel), 'the fuel shown changes');
  });

  await t.test('Left and Right turn the lander', async () => {
    const angle = async () => hexFloat((await state(page)).ang);
    for (const [key, sign] of [['ArrowLeft', -1], ['ArrowRight', 1]]) {
      const before = await angle();
      await page.keyboard.down(key);
      await until(page, async () => await angle() !== before, key);
      await page.keyboard.up(key);
      assert.equal(Math.sign(await angle() - before), sign, key);
    }
  });

  await t.test('P pauses with PAUSED shown and resumes; a hidden tab pauses too', async () => {
    await page.keyboard.press('p');
    await until(page, async () => (await state(page)).mode === '3', 'the pause');
    const paused = await state(page);
    await frames(page, 12);
    assert.equal((await state(page)).line.replace(/^-?\d+ /, ''), paused.line.replace(/^-?\d+ /, ''), 'nothing moves');
    assert.ok(redPixels(await canvasRgb(page), 130, 142) > 20, 'PAUSED');
    await page.keyboard.press('p');
    await until(page, async () => (await state(page)).mode === '1', 'the game to resume');

    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await until(page, async () => (await state(page)).mode === '3', 'the pause of a hidden tab');
    await page.evaluate(() => { delete document.hidden; });
    await page.keyboard.press('p');
    await until(page, async () => (await state(page)).mode === '1', 'the game to resume');
  });

  await t.test('s downloads the 480 x 272 BMP of the picture, named as natively', async () => {
    await page.keyboard.press('p');
    await until(page, async () => (await state(page)).mode === '3', 'the pause');
    // Every file handed to the browser is let go of after its download.
    await page.evaluate(() => {
      const make = URL.createObjectURL.bind(URL), revoke = URL.revokeObjectURL.bind(URL);
      window.blobUrls = {made: [], revoked: []};
      URL.createObjectURL = object => { const url = make(object); window.blobUrls.made.push(url); return url; };
      URL.revokeObjectURL = url => { window.blobUrls.revoked.push(url); revoke(url); };
    });
    const names = [];
    for (let i = 0; i < 2; ++i) {
      const download = page.waitForEvent('download');
      await page.keyboard.press('s');
      const file = await download;
      names.push(file.suggestedFilename());
      const bmp = readFileSync(await file.path());
      assert.equal(bmp.toString('latin1', 0, 2), 'BM');
      assert.deepEqual([bmp.readUInt32LE(2), bmp.readInt32LE(18), bmp.readInt32LE(22), bmp.readUInt16LE(28)],
                       [54 + WIDTH * HEIGHT * 3, WIDTH, HEIGHT, 24]);
      // Bottom row first, blue, green, red: the same picture as the canvas.
      const rgb = await canvasRgb(page);
      const fromBmp = Buffer.alloc(WIDTH * HEIGHT * 3);
      for (let y = 0; y < HEIGHT; ++y) {
        for (let x = 0; x < WIDTH; ++x) {
          const at = 54 + ((HEIGHT - 1 - y) * WIDTH + x) * 3, to = (y * WIDTH + x) * 3;
          fromBmp[to] = bmp[at + 2];
          fromBmp[to + 1] = bmp[at + 1];
          fromBmp[to + 2] = bmp[at];
        }
      }
      assert.ok(fromBmp.equals(rgb), 'the screenshot shows the canvas');
    }
    assert.match(names[0], /^\d{4}_\d\d_\d\d_\d{6}\.bmp$/);
    // A second one in the same second takes the first free number.
    if (names[1].slice(0, 17) === names[0].slice(0, 17)) assert.equal(names[1], names[0].replace('.bmp', '_0.bmp'));
    await until(page, () => page.evaluate(() => blobUrls.made.length === 2 &&
                                                 blobUrls.made.every(url => blobUrls.revoked.includes(url))),
                'both screenshots\' files to be released', 20_000);
    await page.keyboard.press('p');
  });

  await t.test('Return ends the game: the loop stops and the page offers another', async () => {
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.vostrel.ended);
    assert.match(await page.textContent('#message'), /The game has ended/);
    assert.ok(await page.isVisible('#again'));
    const count = await page.evaluate(() => window.vostrel.frames);
    await refreshes(page, 10);
    assert.equal(await page.evaluate(() => window.vostrel.frames), count, 'no frame after the end');
  });

  assert.deepEqual(problems, []);
  await page.close();
});

test('the page loads cleanly and shows the title on a 480 x 272 canvas', async () => {
  const {page, problems} = await open(site.context, site.url + '?seed=11');
  await running(page);
  await page.waitForFunction(() => window.vostrel.frames > 10);
  const size = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return {width: canvas.width, height: canvas.height};
  });
  assert.deepEqual(size, {width: WIDTH, height: HEIGHT});
  // "CLICK TO START", in red across the middle.
  assert.ok(redPixels(await canvasRgb(page), 130, 142) > 100, 'the title prompt');
  assert.equal(await page.title(), CAPTION);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the canvas is enlarged by the largest whole factor that fits, with crisp pixels', async () => {
  const {page} = await open(site.context, site.url);
  await running(page);
  // Room below the canvas for the help line: 80 pixels.
  for (const [width, height, scale] of [[1280, 800, 2], [1600, 1000, 3], [500, 400, 1], [2000, 1200, 4]]) {
    await page.setViewportSize({width, height});
    await until(page, () => page.evaluate(w => document.getElementById('screen').getBoundingClientRect().width === w,
                                          WIDTH * scale), `the canvas at ${width} x ${height}`, 2000).catch(() => {});
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      return {width: box.width, height: box.height, rendering: getComputedStyle(canvas).imageRendering};
    });
    assert.deepEqual(shown, {width: WIDTH * scale, height: HEIGHT * scale, rendering: 'pixelated'}, `${width} x ${height}`);
  }
  await page.close();
});

test('bad input gets a clear message, never a blank page', async t => {
  const cases = [
    {name: 'unknown replay', url: '?replay=nosuch', message: /no replay named 'nosuch'/},
    {name: 'malformed replay', url: '?replay=../../etc/passwd', message: /\?replay= must name a recorded flight/},
    {name: 'empty replay', url: '?replay=', message: /\?replay= must name a recorded flight/},
    {name: 'seed not a number', url: '?seed=abc', message: /\?seed= must be a whole number/},
    {name: 'negative seed', url: '?seed=-3', message: /\?seed= must be a whole number/},
    {name: 'seed too large', url: '?seed=4294967296', message: /\?seed= must be a whole number/},
    {name: 'seed of eleven digits', url: '?seed=04294967295', message: /\?seed= must be a whole number/},
    {name: 'replay name of 65 characters', url: '?replay=' + 'a'.repeat(65), message: /\?replay= must name a recorded flight/},
    {name: 'replay name of 64 characters', url: '?replay=' + 'a'.repeat(64), message: /no replay named 'a{64}'/},
    {name: 'no WebAssembly', url: '', init: () => { delete window.WebAssembly; }, message: /no WebAssembly/},
    {name: 'opened from file://', file: true, message: /cannot run from a file/},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const url = c.file ? 'file://' + join(PAGE_DIR, 'index.html') : site.url + c.url;
      const {page} = await open(site.context, url, {init: c.init});
      await page.waitForSelector('#message:not([hidden])');
      assert.match(await page.textContent('#message'), c.message);
      assert.equal(await page.getAttribute('#message', 'class'), 'error');
      await page.close();
    });
  }
});

test('without audio the game plays silently and says so', async () => {
  const {page, problems} = await open(site.context, site.url + '?seed=2', {
    init: () => { delete window.AudioContext; delete window.webkitAudioContext; },
  });
  await running(page);
  await page.waitForSelector('#note:not([hidden])');
  assert.match(await page.textContent('#note'), /plays silently/);
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
  await page.keyboard.down('ArrowUp');
  await frames(page, 15);
  await page.keyboard.up('ArrowUp');
  const sound = await page.evaluate(() => Module.mixerState());
  assert.equal(sound.audio, 'none');
  assert.ok(sound.channels[1], 'the engine channel plays, unheard');
  assert.equal(sound.channels[1].audible, false);
  assert.deepEqual(problems, []);
  await page.close();
});

test('the page\'s edges: focus, buttons, the back/forward cache and the key help', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=13');
  await running(page);
  const mode = async () => (await state(page)).mode;
  const resume = async () => {
    await page.keyboard.press('p');
    await until(page, async () => await mode() === '1', 'the game to resume');
  };
  await page.keyboard.down('ControlLeft');
  await until(page, async () => await mode() === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');

  await t.test('the key help says that Up opens the throttle', async () => {
    assert.match(await page.textContent('#keys'), /Up: throttle \(Left Ctrl too, but Ctrl with\s+the arrows is a system shortcut/);
  });

  await t.test('a window that loses the focus pauses', async () => {
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await until(page, async () => await mode() === '3', 'the pause');
    await resume();
  });

  await t.test('into the back/forward cache pauses, and the page comes back paused', async () => {
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: true})));
    await until(page, async () => await mode() === '3', 'the pause');
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pageshow', {persisted: true})));
    await frames(page, 5);
    assert.equal(await mode(), '3');
    assert.equal(await page.evaluate(() => window.vostrel.ended), false);
    await resume();
  });

  await t.test('Enter and Space press a focused "Fullscreen" and never reach the game', async () => {
    await page.evaluate(() => {
      window.clicks = 0;
      document.getElementById('fullscreen').addEventListener('click', () => ++window.clicks);
    });
    // Fullscreen hides the help line and its button: each key on its own.
    for (const [i, key] of ['Enter', 'Space'].entries()) {
      await page.focus('#fullscreen');
      await page.keyboard.press(key);
      await page.waitForFunction(count => window.clicks === count, i + 1);
      await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
      await page.waitForFunction(() => !document.fullscreenElement);
    }
    await frames(page, 5);
    assert.equal(await mode(), '1', 'Return did not end the game');
    await page.evaluate(() => document.activeElement.blur());
  });

  await t.test('a page really going away ends the game; then keys are the page\'s and Enter plays again', async () => {
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false})));
    await page.waitForFunction(() => window.vostrel.ended);
    assert.match(await page.textContent('#message'), /The game has ended/);
    // After the page's own listener, on the same target and phase; in place
    // before the key is pressed.
    await page.evaluate(() => {
      window.arrow = new Promise(done => {
        window.addEventListener('keydown', event => done(event.defaultPrevented), {once: true, capture: true});
        setTimeout(() => done('no key'), 5000);
      });
    });
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => window.arrow), false, 'the arrow is left to the browser');
    await page.focus('#again');
    const reloaded = page.waitForEvent('load');
    await page.keyboard.press('Enter');
    await reloaded;
    await running(page);
  });
  assert.deepEqual(problems, []);
  await page.close();
});

test('a press on the picture starts a game from the title, with a mouse or a pen, and does nothing in a game', async t => {
  for (const pointer of ['mouse', 'pen']) {
    await t.test(pointer, async () => {
      const {page, problems} = await open(site.context, site.url + '?seed=17');
      await running(page);
      const cdp = await site.context.newCDPSession(page);
      const [x, y] = await page.locator('#screen').boundingBox().then(box => [box.x + box.width / 2, box.y + box.height / 2]);
      const click = async () => {
        for (const type of ['mousePressed', 'mouseReleased'])
          await cdp.send('Input.dispatchMouseEvent', {type, x, y, button: 'left', clickCount: 1, pointerType: pointer});
      };
      await frames(page, 3);
      assert.equal((await state(page)).mode, '0');
      await click();
      await until(page, async () => (await state(page)).mode === '1', 'a game to start');
      await click();
      await frames(page, 5);
      assert.equal((await state(page)).mode, '1', 'a click in a game neither pauses nor ends it');
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

test('after a click on any page button the keys go to the game, and Space presses nothing', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=19');
  await running(page);
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
  await page.getByRole('button', {name: 'Save flight', exact: true}).waitFor({state: 'visible'});
  await page.evaluate(() => {
    window.chosen = 0;
    document.getElementById('flight-file').addEventListener('click', () => ++window.chosen);
  });
  const cases = [
    {name: 'Mute, the sound off', button: 'Mute'},
    {name: 'Mute again, the sound on', button: 'Mute'},
    {name: 'Save flight', before: () => page.waitForEvent('download')},
    {name: 'Open flight', before: () => page.waitForEvent('filechooser')},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const event = c.before && c.before();
      await page.getByRole('button', {name: c.button || c.name, exact: true}).click();
      await event;
      const chosen = await page.evaluate(() => window.chosen);
      const angle = hexFloat((await state(page)).ang);
      await page.keyboard.down('ArrowLeft');
      await until(page, async () => hexFloat((await state(page)).ang) < angle, 'the lander to turn left');
      await page.keyboard.up('ArrowLeft');
      await page.keyboard.press('Space');
      await frames(page, 2);
      assert.equal(await page.evaluate(() => window.chosen), chosen, 'Space opened no file chooser');
      assert.equal((await state(page)).mode, '1');
    });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('held keys repeat as keyboards do, and a press acts once', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=23');
  await running(page);
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
  // Playwright sends a held key's second and later downs as repeats.
  const hold = async (key, repeats) => {
    for (let i = 0; i <= repeats; ++i) {
      await page.keyboard.down(key);
      await frames(page, 1);
    }
    await page.keyboard.up(key);
  };
  await t.test('P held pauses once', async () => {
    await hold('p', 5);
    await frames(page, 3);
    assert.equal((await state(page)).mode, '3');
  });
  await t.test('s held takes one screenshot', async () => {
    const files = [];
    page.on('download', file => files.push(file.suggestedFilename()));
    await hold('s', 5);
    await frames(page, 10);
    await new Promise(done => setTimeout(done, 500));
    assert.equal(files.length, 1, files.join(' '));
  });
  assert.deepEqual(problems, []);
  await page.close();
});

test('the mute: a button and M, remembered on the next visit; the button says so', async () => {
  const {page, problems} = await open(site.context, site.url + '?seed=29');
  await running(page);
  const muted = () => page.evaluate(() => Module.mixerState().muted);
  // A toggle named Mute, pressed exactly while the sound is off.
  const button = async () => [await page.getByRole('button', {name: 'Mute', exact: true}).getAttribute('aria-pressed'),
                              await page.textContent('#mute')];
  assert.equal(await muted(), false);
  assert.deepEqual(await button(), ['false', 'Mute']);
  await page.getByRole('button', {name: 'Mute', exact: true}).click();
  assert.equal(await muted(), true);
  assert.deepEqual(await button(), ['true', 'Mute']);
  await page.reload();
  await running(page);
  assert.equal(await muted(), true, 'remembered');
  assert.deepEqual(await button(), ['true', 'Mute'], 'remembered on the button');
  await page.keyboard.press('m');
  assert.equal(await muted(), false);
  assert.deepEqual(await button(), ['false', 'Mute']);
  await page.keyboard.press('m');
  assert.deepEqual(await button(), ['true', 'Mute']);
  await page.reload();
  await running(page);
  assert.equal(await muted(), true);
  await page.keyboard.press('m');
  assert.deepEqual(problems, []);
  await page.close();
});

test('the picture has a name, and nothing scrolls in small windows', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=31');
  await running(page);
  assert.ok(await page.getByRole('img', {name: 'Vostrel, the game'}).isVisible());
  for (const [width, height] of [[500, 350], [480, 300], [640, 400], [800, 500], [1024, 600]]) {
    await t.test(`${width} x ${height}`, async () => {
      await page.setViewportSize({width, height});
      await page.waitForFunction(([w, h]) => innerWidth === w && innerHeight === h, [width, height]);
      await frames(page, 2);
      const scroll = await page.evaluate(() => [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]);
      assert.deepEqual(scroll, [width, height]);
    });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('a line shows the loading and its progress from the first paint until the game runs', async () => {
  const page = await site.context.newPage();
  // As on a first visit: no service worker answers from its cache, past the slow route below.
  await page.goto(site.url + 'manifest.webmanifest');
  await page.evaluate(async () => {
    for (const registration of await navigator.serviceWorker.getRegistrations()) await registration.unregister();
  });
  // Every text the line shows, as it changes.
  await page.addInitScript(() => {
    window.loadingTexts = [];
    document.addEventListener('DOMContentLoaded', () => {
      const line = document.getElementById('loading');
      window.loadingTexts.push(line.textContent);
      new MutationObserver(() => window.loadingTexts.push(line.textContent))
        .observe(line, {childList: true, characterData: true, subtree: true});
    });
  });
  // The game's code and flights arrive late, as on a slow connection.
  await page.route(/vostrel\.(wasm|data)$/, async route => {
    await new Promise(done => setTimeout(done, 1500));
    await route.continue();
  });
  await page.goto(site.url + '?seed=37', {waitUntil: 'domcontentloaded'});
  assert.ok(await page.isVisible('#loading'));
  assert.match(await page.textContent('#loading'), /Loading/);
  await running(page);
  assert.equal(await page.isVisible('#loading'), false);
  const texts = await page.evaluate(() => window.loadingTexts);
  assert.match(texts[0], /^Loading/);
  assert.ok(texts.some(text => /^Loading the game\u2026 (100 %|[0-9]+ KB)$/.test(text)), texts.join(' | '));
  await page.close();
});

test('Return on the title starts a game, as new players expect; in a game it ends it, and Play again starts afresh', async () => {
  const {page, problems} = await open(site.context, site.url + '?seed=41');
  await running(page);
  await frames(page, 3);
  assert.equal((await state(page)).mode, '0');
  await page.keyboard.press('Enter');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  assert.equal(await page.evaluate(() => window.vostrel.ended), false);
  await frames(page, 5);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.vostrel.ended);
  assert.match(await page.textContent('#message'), /The game has ended/);
  await page.waitForLoadState('networkidle');
  const again = page.waitForEvent('load');
  await page.getByRole('button', {name: 'Play again', exact: true}).click();
  await again;
  assert.equal(new URL(page.url()).search, '?seed=41');
  await running(page);
  assert.equal((await state(page)).mode, '0', 'a new game, on the title');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a paused game says how it goes on, and a click on the picture goes on', async () => {
  const {page, problems} = await open(site.context, site.url + '?seed=43');
  await running(page);
  assert.equal(await page.isVisible('#paused'), false);
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
  await page.keyboard.press('p');
  await until(page, async () => (await state(page)).mode === '3', 'the pause');
  await until(page, () => page.isVisible('#paused'), 'the line');
  assert.equal(await page.textContent('#paused'), 'Paused: P or a click on the picture goes on.');
  await page.click('#screen');
  await until(page, async () => (await state(page)).mode === '1', 'the game to go on');
  await until(page, async () => !(await page.isVisible('#paused')), 'the line to go');
  await frames(page, 5);
  assert.equal((await state(page)).mode, '1', 'a click in a game does not pause it');
  assert.deepEqual(problems, []);
  await page.close();
});

test('lines never shrink or move the picture: ten best flights, a message, the link and a proof', async t => {
  const landing = readFileSync(join(ROOT, 'data', 'replays', 'landing.replay'), 'latin1');
  const stored = Array.from({length: 10}, (_, i) => ({
    score: 144, date: `2026-12-01T10:0${i}:00.000Z`, name: 'x.replay',
    flight: deflateRawSync(Buffer.from(landing.replace(/^seed \d+$/m, 'seed ' + [1, 2, 3, 4, 5, 7, 10, 11, 12, 13][i]), 'latin1'))
      .toString('base64url'),
  }));
  for (const [width, height, scale] of [[1920, 1080, 3], [1280, 800, 2], [1024, 600, 1]]) {
    await t.test(`${width} x ${height}`, async () => {
      const page = await site.context.newPage();
      await page.setViewportSize({width, height});
      await page.goto(site.url);
      await running(page);
      await page.evaluate(list => localStorage.setItem('vostrel-best', JSON.stringify(list)), stored);
      await page.reload();
      await running(page);
      const picture = () => page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const box = canvas.getBoundingClientRect();
        return {scale: canvas.dataset.scale, x: box.x, y: box.y, width: box.width, height: box.height};
      });
      const first = await picture();
      assert.equal(first.scale, String(scale));
      await page.evaluate(() => window.vostrel.scores.loaded);
      await page.click('#best summary');
      await page.locator('#best-list li').nth(0).getByRole('button', {name: 'Watch', exact: true}).click();
      await until(page, () => page.isVisible('#proof'), 'the proof');
      await page.locator('#best-list li').nth(9).getByRole('button', {name: 'Share', exact: true}).click();
      await until(page, () => page.isVisible('#share-line'), 'the link');
      await page.evaluate(() => window.vostrel.say('A message that the page gives.', false, false));
      await frames(page, 2);
      assert.deepEqual(await picture(), first);
      const scroll = await page.evaluate(() => [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]);
      assert.deepEqual(scroll, [width, height], 'the page itself does not scroll');
      // Every line can be scrolled to, under the picture.
      const close = page.getByRole('button', {name: 'Close', exact: true});
      await close.scrollIntoViewIfNeeded();
      const box = await close.boundingBox();
      assert.ok(box.y >= first.y + first.height && box.y + box.height <= height, JSON.stringify(box));
      assert.deepEqual(await picture(), first);
      await page.close();
    });
  }
});

test('a seed at its limit plays', async () => {
  const {page, problems} = await open(site.context, site.url + '?seed=4294967295');
  await running(page);
  assert.equal(await page.isVisible('#message'), false);
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
  assert.deepEqual(problems, []);
  await page.close();
});
