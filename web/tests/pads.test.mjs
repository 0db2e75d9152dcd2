// Pads in the browser, through the page's Gamepad API (navigator.getGamepads
// scripted by the test, as the game reads pads only through it): a pad that
// appears mid-game plays with the native mapping, and one that goes lets go of
// what it held.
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

const BUTTONS = 6;
const press = (...which) => Array.from({length: BUTTONS}, (_, i) => which.includes(i));

test('a pad that appears mid-game plays with the native mapping, and one that goes lets go', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=21', {init: scriptedPads});
  await running(page);
  const pad = (axes, pressed) => page.evaluate(([axes, pressed]) => window.pad(axes, pressed), [axes, pressed]);
  await frames(page, 10);

  await t.test('its first button press (the throttle button) starts a game', async () => {
    await pad([0, 0], press(0));
    await until(page, async () => (await state(page)).mode === '1', 'a game to start');
    await pad([0, 0], press());
  });

  await t.test('axis 0 turns beyond the dead zone, axis 1 up opens the throttle', async () => {
    const cases = [
      {axes: [-0.9, 0], turn: -1, throttle: false},
      {axes: [0.9, 0], turn: 1, throttle: false},
      {axes: [0.2, 0], turn: 0, throttle: false},
      {axes: [0, -0.9], turn: 0, throttle: true},
    ];
    for (const c of cases) {
      await pad(c.axes, press());
      await frames(page, 2);
      const before = await state(page);
      await frames(page, 4);
      const after = await state(page);
      assert.equal(Math.sign(hexFloat(after.ang) - hexFloat(before.ang)), c.turn, JSON.stringify(c.axes));
      assert.equal(hexFloat(after.thr) > hexFloat(before.thr), c.throttle, JSON.stringify(c.axes));
    }
  });

  await t.test('unplugged while turning and thrusting, it holds nothing', async () => {
    await pad([-0.9, -0.9], press(0));
    await frames(page, 4);
    await page.evaluate(() => window.unplug());
    await frames(page, 2);
    const gone = await state(page);
    await frames(page, 4);
    const later = await state(page);
    assert.equal(later.ang, gone.ang, 'no more turning');
    assert.ok(hexFloat(later.thr) < hexFloat(gone.thr), 'the throttle closes');
  });
  assert.deepEqual(problems, []);
  await page.close();
});
