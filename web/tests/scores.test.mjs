// What flights prove in the page, against the native build (flight_proof,
// replay_frame): the proof line of an opened or committed flight; a flight's
// link, made on the page, that opens to the picture of the file it came from,
// decodes to that file's bytes and opens in the desktop game; damaged links that leave the page
// playable; today's terrain under a faked clock; and the best flights kept,
// proven again, listed and watched to their score. The game's clock runs
// fast here (a faster document.timeline, the refreshes unthrottled) so that a
// whole game fits in seconds; its frames are the same.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {deflateRawSync, inflateRawSync} from 'node:zlib';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';
import {ROOT, sharedBrowser, open, running, canvasRgb, ppmPixels, state, until, assertSamePicture} from './harness.mjs';

const NATIVE = process.env.VOSTREL_NATIVE_BUILD || join(ROOT, 'build');

const site = sharedBrowser({}, ['--disable-frame-rate-limit', '--disable-gpu-vsync']);
let scratch;
before(() => {
  scratch = mkdtempSync(join(tmpdir(), 'vostrel-scores-'));
});
after(() => {
  rmSync(scratch, {recursive: true, force: true});
});

// The game's clock twenty times as fast: the pacer then runs its most frames
// per refresh.
function fastClock() {
  const real = Object.getOwnPropertyDescriptor(AnimationTimeline.prototype, 'currentTime').get;
  Object.defineProperty(document.timeline, 'currentTime', {get() { return real.call(this) * 20; }});
}

const proofOf = flight => execFileSync(join(NATIVE, 'flight_proof'), [flight], {cwd: ROOT, encoding: 'latin1'}).trim();
const seedOfDay = day => execFileSync(join(NATIVE, 'flight_proof'), ['--day', day], {encoding: 'latin1'}).trim();
function nativeFrame(flight) {
  const out = join(scratch, 'native.ppm');
  execFileSync(join(NATIVE, 'replay_frame'), [flight, out], {cwd: ROOT});
  return ppmPixels(readFileSync(out)).rgb;
}
const packed = bytes => deflateRawSync(bytes).toString('base64url');

const proofShown = page => page.getAttribute('#proof', 'data-proof');
const ended = page => page.waitForFunction(() => window.vostrel.ended, null, {timeout: 120_000, polling: 200});
async function startGame(page) {
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
}

test('a watched flight says what it proves, as natively; Fly this terrain plays its seed', async () => {
  const {page, problems} = await open(site.context, site.url);
  await running(page);
  const landing = join(ROOT, 'data', 'replays', 'landing.replay');
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', {name: 'Open flight', exact: true}).click();
  await (await chooser).setFiles(landing);
  await until(page, () => page.isVisible('#proof'), 'the proof');
  assert.equal(await proofShown(page), proofOf(landing));
  assert.match(await page.textContent('#proof'), /proves a score of 644: one landing \(x5 pad, 644 points\), no crash/);

  const cases = [
    {url: '?replay=crash', flight: join(ROOT, 'data', 'replays', 'crash.replay')},
    {url: '?replay=game', flight: join(ROOT, 'data', 'replays', 'game.replay')},
  ];
  for (const c of cases) {
    await page.waitForLoadState('networkidle');
    await page.goto(site.url + c.url);
    // The proof follows the game's start, not its first frames.
    assert.equal(await until(page, () => proofShown(page), 'the proof of ' + c.url), proofOf(c.flight), c.url);
  }
  // Nothing of the page still loading when it goes (an icon's request cut short).
  await page.waitForLoadState('networkidle');
  const title = page.waitForEvent('load');
  await page.getByRole('button', {name: 'Fly this terrain', exact: true}).click();
  await title;
  assert.equal(new URL(page.url()).search, '?seed=3');
  await running(page);
  await startGame(page);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a link made on the page holds the saved file, opens to its last picture and proof, and opens on the desktop', async () => {
  const {page, problems} = await open(site.context, site.url);
  await running(page);
  await startGame(page);
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('ArrowLeft');
  await sleep(300);
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.up('ArrowUp');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.vostrel.ended);

  const download = page.waitForEvent('download');
  await page.getByRole('button', {name: 'Save flight', exact: true}).click();
  const flight = join(scratch, 'saved.replay');
  writeFileSync(flight, readFileSync(await (await download).path()));
  await page.getByRole('button', {name: 'Share', exact: true}).click();
  await until(page, () => page.isVisible('#share-link'), 'the link');
  const link = await page.inputValue('#share-link');
  const fragment = new URL(link).hash.match(/^#flight=([A-Za-z0-9_-]+)$/);
  assert.ok(fragment, link);
  assert.ok(inflateRawSync(Buffer.from(fragment[1], 'base64url')).equals(readFileSync(flight)),
            'the fragment is the saved file, deflated, in base64url');

  assert.equal(execFileSync(join(NATIVE, 'vostrel'), ['--verify', link], {cwd: ROOT, encoding: 'latin1'}).trim(),
               proofOf(flight), 'the desktop game reads the link');

  const opened = await open(site.context, link);
  await ended(opened.page);
  assert.match(await opened.page.textContent('#watching'), /from a link/);
  assertSamePicture(await canvasRgb(opened.page), nativeFrame(flight), 'the last frame');
  const proof = proofOf(flight);
  assert.equal(await proofShown(opened.page), proof);
  await opened.page.waitForLoadState('networkidle');
  const title = opened.page.waitForEvent('load');
  await opened.page.getByRole('button', {name: 'Fly this terrain', exact: true}).click();
  await title;
  assert.equal(new URL(opened.page.url()).search, '?seed=' + proof.match(/^seed (\d+)/)[1]);
  assert.equal(new URL(opened.page.url()).hash, '');
  await running(opened.page);
  assert.deepEqual([...problems, ...opened.problems], []);
  await opened.page.close();
  await page.close();
});

test('a damaged or foreign link gets a message, and the game plays on', async () => {
  const cases = [
    {name: 'not base64url', fragment: 'vostrel%20replay', message: /not base64url/},
    {name: 'not deflated', fragment: 'dm9zdHJlbC1yZXBsYXk', message: /damaged/},
    {name: 'cut short', fragment: packed(readFileSync(join(ROOT, 'data', 'replays', 'landing.replay'))).slice(0, -4),
     message: /damaged/},
    {name: 'no flight', fragment: packed(Buffer.from('<html>hello</html>\n')), message: /from a link:1: /},
    {name: 'too big', fragment: packed(Buffer.alloc(17 << 20, 45)), message: /more than a flight/},
  ];
  // The first opens with the page, the others as the link changes under it.
  const {page, problems} = await open(site.context, site.url + '#flight=' + cases[0].fragment);
  await running(page);
  for (const c of cases) {
    if (c !== cases[0]) {
      await page.evaluate(() => { document.getElementById('message').textContent = ''; });
      await page.evaluate(fragment => { location.hash = '#flight=' + fragment; }, c.fragment);
    }
    await until(page, async () => c.message.test(await page.textContent('#message')), c.name + "'s message");
    assert.equal(await page.isVisible('#watching'), false, c.name);
    const frames = await page.evaluate(() => window.vostrel.frames);
    await until(page, async () => await page.evaluate(() => window.vostrel.frames) > frames + 3,
                'the game to go on after ' + c.name);
  }
  await startGame(page);
  assert.deepEqual(problems, []);
  await page.close();
});

test('Today\'s terrain plays the seed of the UTC day, whatever the local one', async () => {
  // 23:30 UTC on 5 March 2026, already 6 March in the page's local time.
  const fakeDate = () => {
    const Real = Date, now = Real.UTC(2026, 2, 5, 23, 30), ahead = 14 * 3600 * 1000;
    const local = (date, get) => new Real(date.getTime() + ahead)[get]();
    class Faked extends Real {
      constructor(...args) { super(...(args.length ? args : [now])); }
      static now() { return now; }
      getFullYear() { return local(this, 'getUTCFullYear'); }
      getMonth() { return local(this, 'getUTCMonth'); }
      getDate() { return local(this, 'getUTCDate'); }
      getHours() { return local(this, 'getUTCHours'); }
      getTimezoneOffset() { return -ahead / 60000; }
    }
    window.Date = Faked;
  };
  const {page, problems} = await open(site.context, site.url, {init: fakeDate});
  await running(page);
  await page.waitForLoadState('networkidle');
  const day = page.waitForEvent('load');
  await page.getByRole('button', {name: 'Today\'s terrain', exact: true}).click();
  await day;
  assert.equal(new URL(page.url()).search, '?seed=' + seedOfDay('2026-03-05'));
  await running(page);
  await startGame(page);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a finished game joins the best flights, each proven to its score; Watch plays it to that score', async () => {
  const landing = readFileSync(join(ROOT, 'data', 'replays', 'landing.replay'));
  const entry = (score, flight) => ({score, date: '2026-12-01T10:00:00.000Z', name: 'x.replay', flight});
  const stored = [
    entry(999, packed(landing)),          // not what it proves
    entry(644, packed(landing)),
    entry(500, 'not a flight'),
    {score: 'lots'},
  ];
  const {page, problems} = await open(site.context, site.url, {init: fastClock});
  await running(page);
  await page.evaluate(list => localStorage.setItem('vostrel-best', JSON.stringify(list)), stored);
  await page.reload();
  await running(page);
  await page.evaluate(() => window.vostrel.scores.loaded);
  const listed = () => page.$$eval('#best-list li', items => items.map(item => Number(item.dataset.score)));
  assert.deepEqual(await listed(), [644], 'only the flight that proves its score');

  await startGame(page);
  await page.keyboard.down('ArrowUp');
  await until(page, async () => (await state(page)).mode === '4', 'the game to be over', 120_000);
  await page.keyboard.up('ArrowUp');
  await until(page, async () => (await listed()).length === 2, 'the game in the list');
  assert.deepEqual(await listed(), [644, 0]);
  const kept = await page.evaluate(() => window.vostrel.scores.kept().map(entry => entry.proof));
  assert.match(kept[1], / score 0 fuel 0$/);

  await page.click('#best summary');
  const items = page.locator('#best-list li');
  await items.nth(0).getByRole('button', {name: 'Share', exact: true}).click();
  await until(page, () => page.isVisible('#share-link'), 'the link');
  const fragment = new URL(await page.inputValue('#share-link')).hash.replace('#flight=', '');
  assert.ok(inflateRawSync(Buffer.from(fragment, 'base64url')).equals(landing), 'the kept flight\'s link');

  for (const [index, score] of [[1, 0], [0, 644]]) {
    await items.nth(index).getByRole('button', {name: 'Watch', exact: true}).click();
    await until(page, () => page.isVisible('#watching'), 'the watching');
    assert.equal(await proofShown(page), kept[index]);
    await ended(page);
    const last = await page.evaluate(() => window.vostrel.dump.at(-1));
    assert.match(last, new RegExp(` score ${score} `), 'the score at the end');
  }
  assert.deepEqual(problems, []);
  await page.close();
});
