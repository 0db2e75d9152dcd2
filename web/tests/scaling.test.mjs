// The canvas on screens of every devicePixelRatio: each game pixel is a square
// of whole device pixels, the largest that fits, as a screenshot in device
// pixels shows; where not even one device pixel per game pixel fits, the whole
// picture is shrunk smoothly into view.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedBrowser, open, running, canvasRgb, pngPixels, state, frames, until, WIDTH, HEIGHT} from './harness.mjs';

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
