// The canvas on screens of every devicePixelRatio: each game pixel is a square
// of whole device pixels, the largest that fits, as a screenshot in device
// pixels shows; where not even one device pixel per game pixel fits, the whole
// picture is shrunk smoothly into view.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, browser, serve, open, running, canvasRgb, pngPixels, state, frames, until, WIDTH, HEIGHT} from './harness.mjs';

const site = sharedBrowser();

test('each game pixel is a square of whole device pixels on every devicePixelRatio', async t => {
  const {page, problems} = await open(site.context, site.url + '?seed=9');
  await running(page);
  // A paused game keeps its picture still.
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1');
  await page.keyboard.up('ControlLeft');
  await page.keyboard.press('p');
  await until(page, async () => (await state(page)).mode === '3');
  await frames(page, 2);
  const picture = await canvasRgb(page);
  const cdp = await site.context.newCDPSession(page);
  // A viewport less 80 CSS pixels for the help line: the factor is the whole
  // part of min(width r / 480, (height - 80) r / 272). At ratio 3 a height of
  // 272 k / 3 CSS pixels falls between layout's 64ths, and headless Chromium's
  // screenshot then shows some rows of pixels a device pixel off from halfway
  // down: there the size alone is checked.
  for (const [ratio, width, height, scale, exact] of [[1, 1280, 800, 2, true], [1.25, 1280, 800, 3, true],
                                                      [1.5, 1280, 800, 3, true], [2, 1280, 800, 5, true],
                                                      [3, 390, 844, 2, false], [3, 1280, 800, 7, false]]) {
    await t.test(`devicePixelRatio ${ratio} in ${width} x ${height}: ${scale} x ${scale}`, async () => {
      await cdp.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: ratio, mobile: false});
      // The size too: two ratios in a row may share a factor, and the page
      // fits again only on the next resize or frame.
      await page.waitForFunction(([ratio, scale, width]) => devicePixelRatio === ratio &&
        document.getElementById('screen').dataset.scale === String(scale) &&
        Math.abs(document.getElementById('screen').getBoundingClientRect().width * ratio - width * scale) < 0.01,
        [ratio, scale, WIDTH]);
      const box = await page.locator('#screen').boundingBox();
      assert.ok(Math.abs(box.width * ratio - WIDTH * scale) < 0.01, `${box.width} CSS pixels wide`);
      assert.ok(Math.abs(box.height * ratio - HEIGHT * scale) < 0.05, `${box.height} CSS pixels high`);
      if (!exact) return;
      await frames(page, 2);
      assert.ok((await canvasRgb(page)).equals(picture), 'the picture stays still');
      const shot = pngPixels(Buffer.from((await cdp.send('Page.captureScreenshot', {format: 'png'})).data, 'base64'));
      assert.equal(shot.width, Math.round(width * ratio));
      // Where the picture falls: near the box, to a whole device pixel (a
      // browser may snap it either way); there, every device pixel must be its
      // game pixel's colour.
      const mismatches = (left, top) => {
        let wrong = 0;
        for (let y = 0; y < HEIGHT * scale; ++y) {
          for (let x = 0; x < WIDTH * scale; ++x) {
            const at = ((top + y) * shot.width + left + x) * 3;
            const from = (Math.floor(y / scale) * WIDTH + Math.floor(x / scale)) * 3;
            if (shot.rgb[at] !== picture[from] || shot.rgb[at + 1] !== picture[from + 1] || shot.rgb[at + 2] !== picture[from + 2])
              ++wrong;
          }
        }
        return wrong;
      };
      const results = [];
      for (const dy of [0, -1, 1]) {
        for (const dx of [0, -1, 1])
          results.push(mismatches(Math.round(box.x * ratio) + dx, Math.round(box.y * ratio) + dy));
      }
      assert.equal(Math.min(...results), 0, `device pixels that differ from their game pixel: ${results}`);
    });
  }

  await t.test('too small for one device pixel per game pixel: shrunk smoothly into view', async () => {
    await cdp.send('Emulation.setDeviceMetricsOverride', {width: 400, height: 300, deviceScaleFactor: 1, mobile: false});
    await page.waitForFunction(() => document.getElementById('screen').classList.contains('shrunk'));
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      return {left: box.left, right: box.right, aspect: box.width / box.height, rendering: getComputedStyle(canvas).imageRendering};
    });
    assert.ok(shown.left >= 0 && shown.right <= 400, JSON.stringify(shown));
    assert.ok(Math.abs(shown.aspect - WIDTH / HEIGHT) < 0.01);
    assert.equal(shown.rendering, 'auto');
  });
  await cdp.send('Emulation.clearDeviceMetricsOverride');
  assert.deepEqual(problems, []);
  await page.close();
});

// The device pixels of the picture in a screenshot match the game's picture,
// each game pixel a `scale` x `scale` block, with the picture's corner at
// (left, top) or a device pixel off either way (a browser may snap either way).
function exactBlocks(shot, picture, scale, left, top) {
  const wrongAt = (left, top) => {
    for (let y = 0; y < HEIGHT * scale; ++y) {
      for (let x = 0; x < WIDTH * scale; ++x) {
        const at = ((top + y) * shot.width + left + x) * 3;
        const from = (Math.floor(y / scale) * WIDTH + Math.floor(x / scale)) * 3;
        if (shot.rgb[at] !== picture[from] || shot.rgb[at + 1] !== picture[from + 1] || shot.rgb[at + 2] !== picture[from + 2])
          return `x ${x}, y ${y}`;
      }
    }
    return null;
  };
  const wrong = [];
  for (const dy of [0, -1, 1]) {
    for (const dx of [0, -1, 1]) {
      const at = wrongAt(left + dx, top + dy);
      if (!at) return null;
      wrong.push(at);
    }
  }
  return wrong.join('; ');
}

// Chromium's real scale factor (--force-device-scale-factor), as a phone's or a
// laptop's screen gives it, rather than Playwright's emulated ratio: one browser
// per factor, every window size checked inside it.
const FACTORS = [1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.625, 2.75, 3, 3.25, 3.5, 3.75, 4];
const WINDOWS = [['desktop', 1280, 800], ['phone landscape', 844, 390], ['phone portrait', 390, 844]];

test('under a real scale factor every game row and column is the same whole number of device pixels', async t => {
  const server = await serve();
  try {
    for (const ratio of FACTORS) {
      await t.test(`scale factor ${ratio}`, async t => {
        const chrome = await browser({viewport: null}, [`--force-device-scale-factor=${ratio}`, '--window-size=1280,800']);
        try {
          const {page, problems} = await open(chrome.context, server.url + '?seed=9');
          await running(page);
          await page.keyboard.down('ControlLeft');
          await until(page, async () => (await state(page)).mode === '1');
          await page.keyboard.up('ControlLeft');
          await page.keyboard.press('p');
          await until(page, async () => (await state(page)).mode === '3');
          await frames(page, 2);
          const picture = await canvasRgb(page);
          const cdp = await chrome.context.newCDPSession(page);
          const {windowId} = await cdp.send('Browser.getWindowForTarget');
          for (const [name, width, height] of WINDOWS) {
            await t.test(`${name} ${width} x ${height}`, async () => {
              // The window's frame takes some room: sized until its inside is
              // right, or as near as whole device pixels of the window allow.
              for (let i = 0; i < 2; ++i) {
                const inner = await page.evaluate(() => [innerWidth, innerHeight]);
                if (Math.abs(inner[0] - width) <= 1 && Math.abs(inner[1] - height) <= 1) break;
                const {bounds} = await cdp.send('Browser.getWindowBounds', {windowId});
                await page.evaluate(() => { window.resized = new Promise(done => addEventListener('resize', done, {once: true})); });
                await cdp.send('Browser.setWindowBounds', {windowId, bounds: {width: bounds.width + width - inner[0],
                                                                             height: bounds.height + height - inner[1]}});
                await page.evaluate(() => Promise.race([window.resized, new Promise(done => setTimeout(done, 1000))]));
              }
              const [innerWidth, innerHeight, pixelRatio] = await page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio]);
              assert.equal(pixelRatio, ratio);
              assert.ok(Math.abs(innerWidth - width) <= 2 && Math.abs(innerHeight - height) <= 2, `${innerWidth} x ${innerHeight}`);
              await frames(page, 2);
              const scale = Number(await page.evaluate(() => document.getElementById('screen').dataset.scale));
              if (innerWidth * ratio < WIDTH) {
                assert.ok(scale < 1, 'not one device pixel per game pixel fits: shrunk');
                return;
              }
              assert.ok(Number.isInteger(scale) && scale >= 1, `a whole factor: ${scale}`);
              // The picture and a few device pixels around it, in device pixels.
              const box = await page.locator('#screen').boundingBox();
              const margin = 4 / ratio;
              const clip = {x: Math.max(0, box.x - margin), y: Math.max(0, box.y - margin),
                            width: box.width + 2 * margin, height: box.height + 2 * margin, scale: 1};
              const shot = pngPixels(Buffer.from((await cdp.send('Page.captureScreenshot',
                {format: 'png', clip, optimizeForSpeed: true})).data, 'base64'));
              const wrong = exactBlocks(shot, picture, scale, Math.round((box.x - clip.x) * ratio), Math.round((box.y - clip.y) * ratio));
              assert.equal(wrong, null, `${scale} x ${scale} blocks; the first device pixel off its game pixel: ${wrong}`);
            });
          }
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
