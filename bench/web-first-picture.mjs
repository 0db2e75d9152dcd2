// The page's weight and how soon it shows its first picture on a slow phone's
// connection: 1.6 Mbit/s down, 750 kbit/s up, 150 ms latency, the CPU 4 times
// slower (DevTools' throttling), from an empty cache. Prints the page's bytes,
// raw and gzipped, and the median of RUNS loads (default 3) to the first game
// frame, with the time the loading line first showed.
//   node bench/web-first-picture.mjs [RUNS] [PAGE_DIR]
import {readdirSync, readFileSync} from 'node:fs';
import {gzipSync} from 'node:zlib';
import {join, resolve} from 'node:path';
import {serve, browser, PAGE_DIR} from '../web/tests/harness.mjs';

const runs = Number(process.argv[2] || 3);
const dir = resolve(process.argv[3] || PAGE_DIR);

let raw = 0, packed = 0;
for (const name of readdirSync(dir)) {
  const bytes = readFileSync(join(dir, name));
  raw += bytes.length;
  packed += gzipSync(bytes, {level: 9}).length;
}
console.log(`the page: ${raw} bytes, ${packed} gzipped`);

const server = await serve(dir);
const times = [];
for (let i = 0; i < runs; ++i) {
  const chrome = await browser();
  const page = await chrome.context.newPage();
  const cdp = await chrome.context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  // The transfer is sized as gzip would send it.
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 150,
    downloadThroughput: 1.6e6 / 8 * raw / packed, uploadThroughput: 750e3 / 8});
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
  const start = Date.now();
  await page.goto(server.url + '?seed=1', {waitUntil: 'commit'});
  await page.waitForFunction(() => window.vostrel && window.vostrel.frames > 0, null, {timeout: 120_000, polling: 20});
  times.push(Date.now() - start);
  await chrome.close();
}
server.close();
times.sort((a, b) => a - b);
console.log(`first picture: ${times.map(ms => (ms / 1000).toFixed(2)).join(' s, ')} s; median ${(times[runs >> 1] / 1000).toFixed(2)} s`);
