// Where the browser edition's slow game frames go, in headless Chromium: the
// page on its title for SECONDS (default 60) under a DevTools trace. Every
// game_frame() that takes more than LIMIT ms (default 3) is set against what
// the trace shows on the page's main thread meanwhile: the garbage
// collector's pauses, and the time the thread was not running at all (wall
// time of the refresh's task beyond its thread time: the system ran
// something else). Prints a line per slow frame and a summary.
//   node bench/web-frame-trace.mjs [SECONDS] [LIMIT] [PAGE_DIR]
import {resolve} from 'node:path';
import {serve, browser, open, PAGE_DIR} from '../web/tests/harness.mjs';

const seconds = Number(process.argv[2] || 60);
const limit = Number(process.argv[3] || 3);
const dir = resolve(process.argv[4] || PAGE_DIR);

// Each game frame's end (performance.now(), ms) and its game_frame() time,
// into arrays taken at once so that the record itself makes no garbage.
function recorder() {
  window.frameRecord = {count: 0, ends: new Float64Array(1 << 16), took: new Float64Array(1 << 16)};
  window.recordFrames = () => {
    const hooks = window.vostrel;
    const done = hooks.frameDone;
    hooks.frameDone = milliseconds => {
      const record = window.frameRecord;
      if (record.count < record.ends.length) {
        record.ends[record.count] = performance.now();
        record.took[record.count++] = milliseconds;
      }
      done(milliseconds);
    };
  };
}

const server = await serve(dir);
const chrome = await browser();
const {page} = await open(chrome.context, server.url + '?seed=5', {init: recorder});
// Warm-up: the game's code is compiled lazily in its first frames.
await page.waitForFunction(() => window.vostrel && window.vostrel.frames > 60, null, {polling: 100});
const cdp = await chrome.context.newCDPSession(page);
await cdp.send('Tracing.start', {
  transferMode: 'ReturnAsStream',
  traceConfig: {
    recordMode: 'recordContinuously',
    includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'toplevel', 'v8',
                         'disabled-by-default-v8.gc', 'blink.user_timing'],
  },
});
// The mark ties the page's clock (performance.now) to the trace's.
const markTime = await page.evaluate(() => {
  window.recordFrames();
  return performance.mark('vostrel-trace-start').startTime;
});
await new Promise(done => setTimeout(done, seconds * 1000));
const frames = await page.evaluate(() => {
  const record = window.frameRecord;
  return {ends: Array.from(record.ends.subarray(0, record.count)), took: Array.from(record.took.subarray(0, record.count))};
});
const complete = new Promise(done => cdp.once('Tracing.tracingComplete', done));
await cdp.send('Tracing.end');
const {stream} = await complete;
let text = '';
for (;;) {
  const chunk = await cdp.send('IO.read', {handle: stream});
  text += chunk.base64Encoded ? Buffer.from(chunk.data, 'base64').toString() : chunk.data;
  if (chunk.eof) break;
}
await cdp.send('IO.close', {handle: stream});
await chrome.close();
server.close();

const parsed = JSON.parse(text);
const events = Array.isArray(parsed) ? parsed : parsed.traceEvents;
const mark = events.find(e => e.name === 'vostrel-trace-start');
if (!mark) throw new Error('the trace lacks the page\'s mark');
const offset = mark.ts - markTime * 1000;  // trace µs = page ms * 1000 + offset
const main = events.find(e => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain' &&
                              e.pid === mark.pid);
const onMain = events.filter(e => e.pid === mark.pid && e.tid === main.tid && e.ph === 'X' && typeof e.dur === 'number');
const isGc = e => /GC|Scavenge|MarkCompact|Sweep|Finaliz/.test(e.name) && e.cat.includes('gc') ||
  e.name === 'MinorGC' || e.name === 'MajorGC';
const gcs = onMain.filter(isGc);
// The refresh's task: the top-level task on the main thread around the frame.
const tasks = onMain.filter(e => e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask');

const overlap = (e, from, to) => Math.max(0, Math.min(e.ts + e.dur, to) - Math.max(e.ts, from));
const slow = [];
const median = [...frames.took].sort((a, b) => a - b)[frames.took.length >> 1];
for (let i = 0; i < frames.took.length; ++i) {
  if (frames.took[i] <= limit) continue;
  const to = frames.ends[i] * 1000 + offset, from = to - frames.took[i] * 1000;
  const gc = gcs.filter(e => overlap(e, from, to) > 0);
  // Only the outermost collector events count, not their phases within.
  const gcTime = gc.filter(e => !gc.some(o => o !== e && o.ts <= e.ts && o.ts + o.dur >= e.ts + e.dur))
    .reduce((sum, e) => sum + overlap(e, from, to), 0) / 1000;
  const task = tasks.find(e => e.ts <= from && e.ts + e.dur >= to);
  const offCpu = task && typeof task.tdur === 'number' ? (task.dur - task.tdur) / 1000 : NaN;
  slow.push({took: frames.took[i], gcTime, gcNames: [...new Set(gc.map(e => e.name))], offCpu,
             task: task ? task.dur / 1000 : NaN});
}
const explained = slow.filter(s => s.took - s.gcTime <= limit || s.took - s.offCpu <= limit);
console.log(`${dir}, ${seconds} s on the title, trace of the main thread:
  game frames: ${frames.took.length}, median game_frame() ${median.toFixed(3)} ms, over ${limit} ms: ${slow.length}`);
for (const s of slow) {
  console.log(`  ${s.took.toFixed(3)} ms: collector ${s.gcTime.toFixed(3)} ms${s.gcNames.length ? ' (' + s.gcNames.join(', ') + ')' : ''}; ` +
              `refresh task ${s.task.toFixed(3)} ms of which not running ${s.offCpu.toFixed(3)} ms`);
}
const outermost = gcs.filter(e => !gcs.some(o => o !== e && o.ts <= e.ts && o.ts + o.dur >= e.ts + e.dur));
const windows = frames.ends.map((end, i) => [end * 1000 + offset - frames.took[i] * 1000, end * 1000 + offset]);
const inFrames = outermost.filter(e => windows.some(([from, to]) => overlap(e, from, to) > 0));
const kinds = [...new Set(outermost.map(e => e.name))].join(', ');
console.log(`  collector pauses on the main thread over the trace: ${outermost.length} (${kinds}), ` +
            `${(outermost.reduce((sum, e) => sum + e.dur, 0) / 1000).toFixed(3)} ms in all; ` +
            `${inFrames.length} of them during a game_frame(), the longest ` +
            `${(Math.max(0, ...inFrames.map(e => e.dur)) / 1000).toFixed(3)} ms`);
console.log(`  slow frames within ${limit} ms once the collector's pause or the time not running is taken out: ` +
            `${explained.length} of ${slow.length}`);
