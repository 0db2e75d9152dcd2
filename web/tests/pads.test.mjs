// Pads in the browser, through the page's Gamepad API (navigator.getGamepads
// scripted by the test, as the game reads pads only through it): a pad of the
// standard mapping (17 buttons, 4 axes, as browsers report real pads) that
// appears mid-game plays with the native mapping, its D-pad included, and one
// that goes lets go of what it held.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, open, running, state, hexFloat, frames, until} from './harness.mjs';

const site = sharedBrowser();

// No pad at start; window.pad(axes, buttons) plugs one in (or sets it),
// window.unplug() takes it away, each with the browser's event.
function scriptedPads() {
  let pads = [null, null, null, null];
  navigator.getGamepads = () => pads.slice();
  const make = (axes, pressed) => ({
    id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: performance.now(),
    axes, buttons: pressed.map(down => ({pressed: down, touched: down, value: down ? 1 : 0})),
  });
  window.pad = (axes, pressed) => {
    const fresh = !pads[0];
    pads = [make(axes, pressed), null, null, null];
    if (fresh) window.dispatchEvent(new Event('gamepadconnected'));
  };
  window.unplug = () => {
    pads = [null, null, null, null];
    window.dispatchEvent(new Event('gamepaddisconnected'));
  };
}

// The standard mapping's buttons that the game reads.
const A = 0, B = 1, LEFT_SHOULDER = 4, RIGHT_SHOULDER = 5, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;
const BUTTONS = 17;
const press = (...which) => Array.from({length: BUTTONS}, (_, i) => which.includes(i));
// Left stick x and y, right stick x and y.
const stick = (x, y) => [x, y, 0, 0];

test('a pad that appears mid-game plays with the native mapping, and one that goes lets go', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=21', {init: scriptedPads});
  await running(page);
  const pad = (axes, pressed) => page.evaluate(([axes, pressed]) => window.pad(axes, pressed), [axes, pressed]);
  await frames(page, 10);

  await t.test('its first button press (the throttle button) starts a game', async () => {
    await pad(stick(0, 0), press(A));
    await until(page, async () => (await state(page)).mode === '1', 'a game to start');
    await pad(stick(0, 0), press());
  });

  await t.test('the stick turns beyond the dead zone and opens the throttle up, as do the D-pad and A', async () => {
    const cases = [
      {name: 'stick left', axes: stick(-0.9, 0), turn: -1, throttle: false},
      {name: 'stick right', axes: stick(0.9, 0), turn: 1, throttle: false},
      {name: 'stick in the dead zone', axes: stick(0.2, 0), turn: 0, throttle: false},
      {name: 'stick up', axes: stick(0, -0.9), turn: 0, throttle: true},
      {name: 'right stick', axes: [0, 0, -0.9, -0.9], turn: 0, throttle: false},
      {name: 'D-pad left', buttons: [LEFT], turn: -1, throttle: false},
      {name: 'D-pad right', buttons: [RIGHT], turn: 1, throttle: false},
      {name: 'D-pad up', buttons: [UP], turn: 0, throttle: true},
      {name: 'D-pad down', buttons: [DOWN], turn: 0, throttle: false},
      {name: 'D-pad up and left', buttons: [UP, LEFT], turn: -1, throttle: true},
      {name: 'A', buttons: [A], turn: 0, throttle: true},
    ];
    for (const c of cases) {
      await pad(c.axes || stick(0, 0), press(...(c.buttons || [])));
      await frames(page, 2);
      const before = await state(page);
      await frames(page, 4);
      const after = await state(page);
      assert.equal(Math.sign(hexFloat(after.ang) - hexFloat(before.ang)), c.turn, c.name);
      assert.equal(hexFloat(after.thr) > hexFloat(before.thr), c.throttle, c.name);
      // Let go, and the throttle closes before the next case.
      await pad(stick(0, 0), press());
      await frames(page, 12);
    }
  });

  await t.test('B takes a screenshot', async () => {
    const download = page.waitForEvent('download');
    await pad(stick(0, 0), press(B));
    assert.match((await download).suggestedFilename(), /\.bmp$/);
    await pad(stick(0, 0), press());
  });

  await t.test('unplugged while turning and thrusting, it holds nothing', async () => {
    await pad(stick(-0.9, -0.9), press(A));
    await frames(page, 4);
    await page.evaluate(() => window.unplug());
    await frames(page, 2);
    const gone = await state(page);
    await frames(page, 4);
    const later = await state(page);
    assert.equal(later.ang, gone.ang, 'no more turning');
    assert.ok(hexFloat(later.thr) < hexFloat(gone.thr), 'the throttle closes');
  });

  await t.test('both shoulders together quit', async () => {
    await pad(stick(0, 0), press(LEFT_SHOULDER));
    await frames(page, 3);
    assert.equal(await page.evaluate(() => window.vostrel.ended), false, 'one shoulder alone does not');
    await pad(stick(0, 0), press(LEFT_SHOULDER, RIGHT_SHOULDER));
    await page.waitForFunction(() => window.vostrel.ended);
  });
  assert.deepEqual(problems, []);
  await page.close();
});
