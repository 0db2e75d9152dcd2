// The page on a phone, in Playwright's mobile emulation with real touch events
// through the DevTools protocol: the controls by their accessible names, laid
// out off the play area in portrait and landscape, several fingers at once,
// sliding off and on, a tap on the canvas to start, Pause, and a flight by
// touch that gives the same states, frame for frame, as the same flight by keys.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {deflateRawSync} from 'node:zlib';
import {ROOT, sharedBrowser, browser, serve, open, running, state, hexFloat, frames, touchscreen, centre, keyFlight, until,
        PHONE, PHONE_AGENT} from './harness.mjs';

const site = sharedBrowser(PHONE);

const NAMES = ['Turn left', 'Turn right', 'Throttle', 'Pause'];

function overlap(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The trace's lines: held letters, then the state line's fields.
function traced(line) {
  const [held, ...rest] = line.trim().split(/\s+/);
  const fields = {held, state: rest.slice(1).join(' ')};
  for (let i = 1; i < rest.length; i += 2) fields[rest[i]] = rest[i + 1];
  return fields;
}

test('the touch controls lie off the play area and nothing on the page scrolls, zooms or selects', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=3');
  await running(page);
  // The scale is the largest whole one beside the controls (2 x 96 CSS pixels
  // sideways): the how-to and the page's buttons cost none.
  for (const [name, viewport, scale] of [['portrait', {width: 390, height: 844}, 2], ['landscape', {width: 844, height: 390}, 4],
                                         ['small portrait', {width: 320, height: 568}, 2],
                                         ['small landscape', {width: 568, height: 320}, 2]]) {
    await t.test(name, async () => {
      await page.setViewportSize(viewport);
      await page.waitForFunction(([w, h]) => innerWidth === w && innerHeight === h, [viewport.width, viewport.height]);
      await frames(page, 2);
      assert.equal(await page.getAttribute('#screen', 'data-scale'), String(scale));
      const screen = await page.locator('#screen').boundingBox();
      assert.ok(screen.width >= 160, `the canvas is ${screen.width} wide`);
      // Upright, the picture cannot grow in whole device pixels: the page says how it can.
      const portrait = viewport.height > viewport.width;
      const hint = page.getByText('Turn the phone sideways for a larger picture.');
      assert.equal(await hint.isVisible(), portrait, 'the hint to turn the phone');
      if (portrait) assert.ok(!overlap(await hint.boundingBox(), screen), 'the hint is off the canvas');
      for (const label of NAMES) {
        const button = page.getByRole('button', {name: label, exact: true});
        assert.ok(await button.isVisible(), label);
        const box = await button.boundingBox();
        assert.ok(!overlap(box, screen), `${label} is off the canvas`);
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width &&
                  box.y + box.height <= viewport.height, `${label} is in view: ${JSON.stringify(box)}`);
        assert.ok(box.width >= 44 && box.height >= 44, `${label} is big enough for a thumb`);
      }
      // The page's own buttons and a short how-to stay, in view and off the picture.
      for (const label of ['Fullscreen', 'Mute', 'Open flight']) {
        const box = await page.getByRole('button', {name: label, exact: true}).boundingBox();
        assert.ok(box, label);
        assert.ok(!overlap(box, screen), `${label} is off the canvas`);
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width &&
                  box.y + box.height <= viewport.height, `${label} is in view: ${JSON.stringify(box)}`);
        for (const control of NAMES) {
          assert.ok(!overlap(box, await page.getByRole('button', {name: control, exact: true}).boundingBox()),
                    `${label} is off ${control}`);
        }
      }
      const howTo = page.getByText('Tap the picture to start');
      assert.ok(await howTo.isVisible(), 'the how-to');
      const help = await howTo.boundingBox();
      assert.ok(!overlap(help, screen), 'the how-to is off the canvas');
      assert.ok(help.x >= 0 && help.y >= 0 && help.x + help.width <= viewport.width && help.y + help.height <= viewport.height,
                `the how-to is in view: ${JSON.stringify(help)}`);
      for (const label of NAMES) {
        assert.ok(!overlap(help, await page.getByRole('button', {name: label, exact: true}).boundingBox()),
                  `the how-to is off ${label}`);
      }
      const page_ = await page.evaluate(() => {
        const style = getComputedStyle(document.body);
        return {scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
                touchAction: style.touchAction, userSelect: style.userSelect, overflow: style.overflow,
                viewport: document.querySelector('meta[name=viewport]').content};
      });
      assert.deepEqual(page_, {scrolls: false, touchAction: 'none', userSelect: 'none', overflow: 'hidden',
                               viewport: page_.viewport});
      assert.match(page_.viewport, /user-scalable=no/);
    });
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('nothing lies under a notch or a home bar', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=3');
  await running(page);
  const cdp = await site.context.newCDPSession(page);
  const cases = [
    {name: 'landscape, notch left', viewport: {width: 844, height: 390}, insets: {top: 0, left: 47, right: 47, bottom: 21}},
    {name: 'portrait', viewport: {width: 390, height: 844}, insets: {top: 47, left: 0, right: 0, bottom: 34}},
    {name: 'small landscape', viewport: {width: 568, height: 320}, insets: {top: 0, left: 44, right: 44, bottom: 21}},
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      await page.setViewportSize(c.viewport);
      await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: c.insets});
      await page.waitForFunction(([w, h]) => innerWidth === w && innerHeight === h, [c.viewport.width, c.viewport.height]);
      await frames(page, 2);
      const safe = {left: c.insets.left, top: c.insets.top, right: c.viewport.width - c.insets.right,
                    bottom: c.viewport.height - c.insets.bottom};
      const boxes = [['the picture', await page.locator('#screen').boundingBox()]];
      for (const name of [...NAMES, 'Fullscreen', 'Mute', 'Open flight'])
        boxes.push([name, await page.getByRole('button', {name, exact: true}).boundingBox()]);
      for (const [name, box] of boxes) {
        assert.ok(box.x >= safe.left - 0.01 && box.y >= safe.top - 0.01 && box.x + box.width <= safe.right + 0.01 &&
                  box.y + box.height <= safe.bottom + 0.01, `${name} in the safe area: ${JSON.stringify(box)}`);
      }
    });
  }
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {}});
  assert.deepEqual(problems, []);
  await page.close();
});

test('touch plays: a tap on the canvas starts, fingers hold, slide off and on, Pause', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=4');
  await running(page);
  const cdp = await site.context.newCDPSession(page);
  const fingers = touchscreen(cdp);
  const button = name => centre(page.getByRole('button', {name, exact: true}));
  const mode = async () => (await state(page)).mode;

  await t.test('a tap on the canvas on the title starts a game, even one shorter than a frame', async () => {
    const [x, y] = await centre(page.locator('#screen'));
    await fingers.down(1, x, y);
    await fingers.up(1);
    await page.waitForFunction(() => true);
    await frames(page, 3);
    assert.equal(await mode(), '1');
  });

  await t.test('two fingers: throttle while turning left', async () => {
    const before = await state(page);
    await fingers.down(1, ...await button('Throttle'));
    await fingers.down(2, ...await button('Turn left'));
    await frames(page, 10);
    const during = await state(page);
    assert.ok(hexFloat(during.fuel) < hexFloat(before.fuel), 'fuel burns');
    assert.ok(hexFloat(during.thr) > 0, 'the throttle opens');
    assert.ok(hexFloat(during.ang) < hexFloat(before.ang), 'the lander turns left');
  });

  await t.test('sliding a finger onto another control takes that one, sliding off lets go', async () => {
    const left = hexFloat((await state(page)).ang);
    await fingers.move(2, ...await button('Turn right'));
    await frames(page, 5);
    const right = hexFloat((await state(page)).ang);
    assert.ok(right > left, 'now it turns right');
    const [x, y] = await button('Turn right');
    await fingers.move(2, x, y - 100);
    await frames(page, 2);
    const off = hexFloat((await state(page)).ang);
    await frames(page, 5);
    assert.equal(hexFloat((await state(page)).ang), off, 'no turn once the finger is off');
    assert.equal(hexFloat((await state(page)).thr), 1, 'the other finger still holds the throttle');
    await fingers.up(2);
    await fingers.up(1);
    await frames(page, 2);
    const closing = hexFloat((await state(page)).thr);
    await frames(page, 2);
    assert.ok(hexFloat((await state(page)).thr) < closing, 'let go, the throttle closes');
  });

  await t.test('a mouse holds a control too', async () => {
    const before = hexFloat((await state(page)).ang);
    const [x, y] = await button('Turn right');
    await page.mouse.move(x, y);
    await page.mouse.down();
    await frames(page, 5);
    await page.mouse.up();
    assert.ok(hexFloat((await state(page)).ang) > before, 'the lander turns right');
  });

  await t.test('Pause pauses and resumes', async () => {
    await fingers.down(1, ...await button('Pause'));
    await fingers.up(1);
    await page.waitForFunction(() => true);
    await frames(page, 2);
    assert.equal(await mode(), '3');
    await fingers.down(1, ...await button('Pause'));
    await fingers.up(1);
    await frames(page, 2);
    assert.equal(await mode(), '1');
  });
  assert.deepEqual(problems, []);
  await page.close();
});

test('a flight by touch gives the same states, frame for frame, as the same flight by keys', async () => {
  const seed = 12;
  const {page, problems} = await open(site.context, `${site.url}?seed=${seed}`, {
    init: () => { window.VOSTREL_TRACE = true; },
  });
  await running(page);
  const cdp = await site.context.newCDPSession(page);
  const fingers = touchscreen(cdp);
  const button = name => centre(page.getByRole('button', {name, exact: true}));
  const [x, y] = await centre(page.locator('#screen'));
  await frames(page, 10);
  await fingers.down(1, x, y);
  await frames(page, 3);
  await fingers.up(1);
  await frames(page, 5);
  await fingers.down(1, ...await button('Throttle'));
  await frames(page, 20);
  await fingers.down(2, ...await button('Turn left'));
  await frames(page, 12);
  await fingers.move(2, ...await button('Turn right'));
  await frames(page, 15);
  await fingers.up(2);
  await frames(page, 8);
  await fingers.up(1);
  await frames(page, 10);
  await fingers.down(2, ...await button('Turn right'));
  await fingers.up(2);
  await frames(page, 10);
  const touch = (await page.evaluate(() => window.vostrel.trace.slice())).map(traced);
  assert.deepEqual(problems, []);
  await page.close();

  // The held actions as keys: throttle with start is Left Ctrl, throttle alone
  // Up; start alone (a tap on the canvas) is Left Ctrl on the title and does
  // nothing elsewhere, as Left Ctrl's start does nothing there.
  const flight = touch.map((frame, i) => {
    const held = frame.held;
    const title = i === 0 || touch[i - 1].mode === '0';
    let keys = (held.includes('L') ? 'L' : '') + (held.includes('R') ? 'R' : '');
    if (held.includes('U')) keys += held.includes('C') ? 'C' : 'U';
    else if (held.includes('C') && title) keys += 'C';
    return keys;
  });
  for (const letters of ['L', 'R', 'U'])
    assert.ok(flight.some(keys => keys.includes(letters)), `the flight holds ${letters}`);
  assert.ok(touch.some(frame => frame.held === 'LU'), 'two fingers at once');
  assert.ok(touch.some((frame, i) => i && frame.mode === '1' && touch[i - 1].mode === '0'), 'the game starts');

  const keys = await open(site.context, `${site.url}?seed=${seed}`, {init: [keyFlight, flight]});
  await keys.page.waitForFunction(count => window.vostrel && window.vostrel.trace.length >= count, touch.length,
                                  {polling: 100, timeout: 60_000});
  const byKeys = (await keys.page.evaluate(() => window.vostrel.trace.slice())).map(traced);
  for (let i = 0; i < touch.length; ++i)
    assert.equal(byKeys[i].state, touch[i].state, `frame ${i}: held ${touch[i].held} by touch, ${byKeys[i].held} by keys`);
  assert.deepEqual(keys.problems, []);
  await keys.page.close();
});

test('a tap on the canvas shorter than a frame starts a game', async () => {
  // Down and up between two frames; tried afresh if a frame fell between them.
  for (let attempt = 0; ; ++attempt) {
    const {page, problems} = await open(site.context, site.url + '?seed=5');
    await running(page);
    await page.evaluate(() => {
      window.tapFrames = [];
      for (const type of ['touchstart', 'touchend'])
        document.addEventListener(type, () => window.tapFrames.push(window.vostrel.frames), {capture: true});
    });
    const cdp = await site.context.newCDPSession(page);
    const [x, y] = await centre(page.locator('#screen'));
    await Promise.all([
      cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]}),
      cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []}),
    ]);
    await frames(page, 3);
    const [down, up] = await page.evaluate(() => window.tapFrames);
    if (down !== up && attempt < 5) {
      await page.close();
      continue;
    }
    assert.equal(down, up, 'touch-down and touch-up in one frame');
    assert.equal((await state(page)).mode, '1');
    assert.deepEqual(problems, []);
    await page.close();
    break;
  }
});

test('sideways with a notch: the lines keep the picture\'s scale, and what the player touches is off the pads and in the safe area', async () => {
  const landing = readFileSync(join(ROOT, 'data', 'replays', 'landing.replay'));
  const stored = Array.from({length: 10}, () => ({score: 644, date: '2026-12-01T10:00:00.000Z', name: 'x.replay',
                                                 flight: deflateRawSync(landing).toString('base64url')}));
  const {page, problems} = await open(site.context, site.url + '?seed=3');
  await running(page);
  await page.evaluate(list => localStorage.setItem('vostrel-best', JSON.stringify(list)), stored);
  const cdp = await site.context.newCDPSession(page);
  const insets = {top: 0, left: 47, right: 47, bottom: 21};
  const viewport = {width: 844, height: 390};
  await page.setViewportSize(viewport);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets});
  await page.reload();
  await running(page);
  await page.evaluate(() => window.vostrel.scores.loaded);
  await frames(page, 2);
  const picture = () => page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return [document.getElementById('screen').dataset.scale, box.x, box.y, box.width, box.height];
  });
  const first = await picture();
  assert.equal(first[0], '3');
  const pads = [];
  for (const name of NAMES) pads.push(await page.getByRole('button', {name, exact: true}).boundingBox());
  const safe = {left: insets.left, top: insets.top, right: viewport.width - insets.right, bottom: viewport.height - insets.bottom};

  await page.click('#best summary');
  await page.locator('#best-list li').nth(0).getByRole('button', {name: 'Watch', exact: true}).click();
  await until(page, () => page.isVisible('#proof'), 'the proof');
  assert.doesNotMatch(await page.textContent('#watching'), /P pauses/);
  assert.match(await page.textContent('#watching'), /\(a tap on the picture pauses\)/);
  await page.locator('#best-list li').nth(0).getByRole('button', {name: 'Share', exact: true}).click();
  await until(page, () => page.isVisible('#share-line'), 'the link');
  await frames(page, 2);
  assert.deepEqual(await picture(), first, 'the picture keeps its scale and place');
  for (const [name, target] of [['Close', page.getByRole('button', {name: 'Close', exact: true})],
                                ['the proof', page.locator('#proof-text')],
                                ['Fly this terrain', page.getByRole('button', {name: 'Fly this terrain', exact: true})]]) {
    await target.scrollIntoViewIfNeeded();
    const box = await target.boundingBox();
    assert.ok(box.x >= safe.left && box.y >= safe.top && box.x + box.width <= safe.right && box.y + box.height <= safe.bottom,
              `${name} in the safe area: ${JSON.stringify(box)}`);
    for (const [i, pad] of pads.entries()) assert.ok(!overlap(box, pad), `${name} is off ${NAMES[i]}: ${JSON.stringify(box)}`);
  }
  assert.deepEqual(await picture(), first);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {}});
  assert.deepEqual(problems, []);
  await page.close();
});

test('a touch laptop shows the keys and the touch how-to; a tablet upright is told to turn the tablet', async t => {
  const server = await serve();
  try {
    await t.test('touch laptop', async () => {
      const chrome = await browser({viewport: {width: 1366, height: 657}, hasTouch: true});
      try {
        const {page, problems} = await open(chrome.context, server.url + '?seed=3');
        await running(page);
        assert.ok(await page.getByText('Left Ctrl: start').isVisible(), 'the keys');
        assert.ok(await page.getByText('Tap the picture to start').isVisible(), 'the touch how-to');
        const screen = await page.locator('#screen').boundingBox();
        for (const label of [...NAMES, 'Fullscreen', 'Mute', 'Open flight']) {
          const box = await page.getByRole('button', {name: label, exact: true}).boundingBox();
          assert.ok(!overlap(box, screen), `${label} is off the canvas`);
          assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= 1366 && box.y + box.height <= 657, `${label} is in view`);
        }
        for (const label of ['Fullscreen', 'Mute', 'Open flight']) {
          const box = await page.getByRole('button', {name: label, exact: true}).boundingBox();
          for (const pad of NAMES)
            assert.ok(!overlap(box, await page.getByRole('button', {name: pad, exact: true}).boundingBox()), `${label} is off ${pad}`);
        }
        assert.deepEqual(problems, []);
      } finally {
        await chrome.close();
      }
    });
    for (const [name, agent, hint] of [
      ['tablet', 'Mozilla/5.0 (Linux; Android 14; SM-X710) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36',
       'Turn the tablet sideways for a larger picture.'],
      ['phone', PHONE_AGENT, 'Turn the phone sideways for a larger picture.']]) {
      await t.test(name + ' upright', async () => {
        const size = name === 'tablet' ? {width: 800, height: 1280} : {width: 390, height: 844};
        const chrome = await browser({viewport: size, screen: size, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                                      userAgent: agent});
        try {
          const {page, problems} = await open(chrome.context, server.url + '?seed=3');
          await running(page);
          assert.ok(await page.getByText(hint).isVisible(), hint);
          assert.equal(await page.getByText('Left Ctrl: start').isVisible(), false, 'no keys on a ' + name);
          assert.deepEqual(problems, []);
        } finally {
          await chrome.close();
        }
      });
    }
  } finally {
    server.close();
  }
});
