// How the browser edition's frames meet the display, in headless Chromium:
// the page on its title (the falling lander) for SECONDS (default 60), each
// refresh sampled for the picture on the canvas. Prints how many refreshes
// each game frame stays on screen, the game's frames per second, the JS heap
// before and after (each after a collection) and the worst game_frame().
//   node bench/web-pacing.mjs [SECONDS] [PAGE_DIR]
// PAGE_DIR defaults to build-web/page; give an older build's page to compare.
import {resolve} from 'node:path';
import {serve, browser, open, PAGE_DIR} from '../web/tests/harness.mjs';

const seconds = Number(process.argv[2] || 60);
const dir = resolve(process.argv[3] || PAGE_DIR);

// Counts the pictures put on the canvas and samples that count at the start
// of every refresh: what the previous refresh left on screen is what shows.
function sampler() {
  // Room for ten minutes at 240 Hz, taken at once: the heap figure is the game's.
  window.pacing = {pictures: 0, count: 0, samples: new Float64Array(144000), times: new Float64Array(144000)};
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    ++window.pacing.pictures;
    return put.apply(this, args);
  };
  const sample = time => {
    const pacing = window.pacing;
    if (pacing.on && pacing.count < pacing.samples.length) {
      pacing.samples[pacing.count] = pacing.pictures;
      pacing.times[pacing.count++] = time;
    }
    requestAnimationFrame(sample);
  };
  requestAnimationFrame(sample);
  window.gameFrames = () => {
    const v = window.vostrel;
    return !v ? 0 : typeof v.frames === 'number' ? v.frames : v.frameTimes.length;
  };
}

const server = await serve(dir);
const chrome = await browser();
const {page} = await open(chrome.context, server.url + '?seed=5', {init: sampler});
await page.waitForFunction(() => gameFrames(), null, {polling: 100});
const cdp = await chrome.context.newCDPSession(page);
const heap = async () => {
  await cdp.send('HeapProfiler.collectGarbage');
  return (await cdp.send('Runtime.getHeapUsage')).usedSize;
};
// Warm-up: the game's code is compiled lazily in its first frames.
await page.waitForFunction(() => gameFrames() > 60, null, {polling: 100});
const heapBefore = await heap();
const start = await page.evaluate(() => {
  window.pacing.on = true;
  return {frames: gameFrames(), time: performance.now()};
});
await new Promise(done => setTimeout(done, seconds * 1000));
const heapAfter = await heap();
const end = await page.evaluate(startFrames => {
  window.pacing.on = false;
  const v = window.vostrel;
  const times = v.recentFrameTimes ? v.recentFrameTimes().slice(startFrames - gameFrames()) : v.frameTimes.slice(60);
  const pacing = window.pacing;
  return {frames: gameFrames(), time: performance.now(), samples: Array.from(pacing.samples.subarray(0, pacing.count)),
          refreshTimes: Array.from(pacing.times.subarray(0, pacing.count)), worst: Math.max(...times)};
}, start.frames);

// Runs of one picture count are the refreshes a picture stays; a jump by more
// than one is a picture never shown.
const runs = new Map();
let unseen = 0, length = 0;
const samples = end.samples;
for (let i = 1; i < samples.length; ++i) {
  ++length;
  if (samples[i] !== samples[i - 1]) {
    if (i > length) runs.set(length, (runs.get(length) || 0) + 1);  // not the cut-off first run
    unseen += samples[i] - samples[i - 1] - 1;
    length = 0;
  }
}
const shown = [...runs.values()].reduce((a, b) => a + b, 0);
const refreshRate = (end.refreshTimes.length - 1) * 1000 / (end.refreshTimes.at(-1) - end.refreshTimes[0]);
const histogram = [...runs.entries()].sort((a, b) => a[0] - b[0])
  .map(([n, count]) => `${n}: ${count} (${(100 * count / shown).toFixed(2)} %)`).join(', ');
console.log(`${dir}, ${seconds} s on the title:
  refreshes: ${samples.length} at ${refreshRate.toFixed(2)} Hz
  game frames per second: ${((end.frames - start.frames) * 1000 / (end.time - start.time)).toFixed(3)}
  pictures by refreshes on screen: ${histogram}; never shown: ${unseen}
  exactly two refreshes: ${(100 * (runs.get(2) || 0) / shown).toFixed(2)} %
  JS heap after a collection: ${heapBefore} bytes before, ${heapAfter} after (${heapAfter - heapBefore >= 0 ? '+' : ''}${heapAfter - heapBefore})
  worst game_frame() after warm-up: ${end.worst.toFixed(3)} ms`);
await chrome.close();
server.close();
