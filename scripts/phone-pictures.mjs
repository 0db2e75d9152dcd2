// The README's pictures of the page on a phone, portrait and landscape, in a
// phone's viewport at one device pixel per CSS pixel (small files), from the
// page built in build-web/page:
//   node scripts/phone-pictures.mjs
import {join} from 'node:path';
import {serve, browser, open, running, ROOT, PHONE_AGENT} from '../web/tests/harness.mjs';

const server = await serve();
for (const [name, viewport] of [['phone-portrait', {width: 390, height: 844}], ['phone-landscape', {width: 844, height: 390}]]) {
  const chrome = await browser({viewport, deviceScaleFactor: 1, isMobile: true, hasTouch: true, userAgent: PHONE_AGENT});
  const {page} = await open(chrome.context, server.url + '?seed=7');
  await running(page);
  // A game in flight: started by a tap, a moment of throttle.
  await page.tap('#screen');
  await page.waitForFunction(() => window.vostrel.frames > 60);
  await page.screenshot({path: join(ROOT, 'docs', name + '.png')});
  await chrome.close();
}
server.close();
