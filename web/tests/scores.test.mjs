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
import {ROOT, sharedBrowser, open, running, canvasRgb, ppmPixels, state, until, assertSamePicture, keyFlight} from './harness.mjs';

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
    {name: 'a byte too big', fragment: packed(Buffer.alloc((16 << 20) + 1, 45)), message: /more than a flight/},
    // Exactly as much as a flight file may hold: unpacked and read, and then
    // refused by the reader for its frames.
    {name: 'exactly the limit', fragment: packed(Buffer.concat([Buffer.from('vostrel-replay 1\nseed 3\n'),
                                                                Buffer.alloc((16 << 20) - 24, '-\n')])),
     message: /from a link: too many frames for a replay/},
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
  assert.equal(await page.textContent('#terrain'), 'Today\'s terrain, 2026-03-05 (UTC)');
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

// The committed landing's keys on another seed: the same flight over pads of
// other multipliers, proving 144 (seeds 1-5, 7, 10-15) or 644 (6, 8, 9, 16, 17).
const LANDING = readFileSync(join(ROOT, 'data', 'replays', 'landing.replay'), 'latin1');
const landingOn = seed => Buffer.from(LANDING.replace(/^seed \d+$/m, 'seed ' + seed), 'latin1');
const stamp = minute => `2026-12-01T10:${String(minute).padStart(2, '0')}:00.000Z`;
const seedOf = code => Number(inflateRawSync(Buffer.from(code, 'base64url')).toString('latin1').match(/^seed (\d+)$/m)[1]);
// What is stored, as [score, seed of the flight or the entry itself].
const storedList = page => page.evaluate(() => JSON.parse(localStorage.getItem('vostrel-best') || '[]'));
async function storedSeeds(page) {
  return (await storedList(page)).map(entry => [entry.score, typeof entry.flight === 'string' ? seedOf(entry.flight) : entry]);
}
const listedSeeds = async page =>
  (await page.evaluate(() => window.vostrel.scores.kept().map(entry => [entry.score, entry.flight]))).map(([score, code]) => [score, seedOf(code)]);
async function offer(page, bytes, score) {
  return page.evaluate(([text, score]) => window.vostrel.scores.offer(new TextEncoder().encode(text), score),
                       [bytes.toString('latin1'), score]);
}
async function freshPage(stored) {
  const {page, problems} = await open(site.context, site.url);
  await running(page);
  await page.evaluate(list => localStorage.setItem('vostrel-best', JSON.stringify(list)), stored);
  await page.reload();
  await running(page);
  await page.evaluate(() => window.vostrel.scores.loaded);
  return {page, problems};
}

test('the ten best count only flights proven to their score: the eleventh leaves the list and the storage, ' +
     'a tie goes after the older, what does not prove stays stored and is listed apart with why', async () => {
  const seeds144 = [1, 2, 3, 4, 5, 7, 10, 11, 12, 13];
  const proven = seeds144.map((seed, i) => ({score: 144, date: stamp(i), name: `${seed}.replay`, flight: packed(landingOn(seed))}));
  // Nine copies of a real flight that claim far more, as renamed files would.
  const forged = Array.from({length: 9}, (_, i) => ({score: 99999, date: stamp(20 + i), name: 'x.replay', flight: packed(landingOn(6))}));
  const {page, problems} = await freshPage([...forged, ...proven]);
  const all144 = seeds144.map(seed => [144, seed]);
  assert.deepEqual(await listedSeeds(page), all144, 'the proven ten, the older first among equal scores');

  // Better than the last: in at its place, and the newest 144 leaves the list and the storage.
  assert.equal(await offer(page, landingOn(8), 644), true);
  assert.deepEqual(await listedSeeds(page), [[644, 8], ...all144.slice(0, 9)]);
  const forgedStored = Array(9).fill([99999, 6]);
  assert.deepEqual(await storedSeeds(page), [[644, 8], ...all144.slice(0, 9), ...forgedStored],
                   'the eleventh is gone from the storage; the copies that do not prove stay');
  // A tie goes after the older flight of that score.
  assert.equal(await offer(page, landingOn(9), 644), true);
  assert.deepEqual(await listedSeeds(page), [[644, 8], [644, 9], ...all144.slice(0, 8)]);
  // A tie with the tenth of a full list is not among the ten: nothing changes.
  const before = await storedList(page);
  assert.equal(await offer(page, landingOn(14), 144), false);
  assert.deepEqual(await storedList(page), before);
  // The same flight again is one entry.
  assert.equal(await offer(page, landingOn(8), 644), true);
  assert.deepEqual(await listedSeeds(page), [[644, 8], [644, 9], ...all144.slice(0, 8)]);
  assert.deepEqual(await storedSeeds(page), [[644, 8], [644, 9], ...all144.slice(0, 8), ...forgedStored]);
  // A flight that does not prove the score it is offered with is not kept.
  assert.equal(await offer(page, landingOn(16), 700), false);
  assert.deepEqual(await storedSeeds(page), [[644, 8], [644, 9], ...all144.slice(0, 8), ...forgedStored]);

  // Each row: score, day and time of day, landings and crashes; apart, why each does not count.
  await page.click('#best summary');
  const rows = await page.$$eval('#best-list li', items => items.map(item => item.firstChild.textContent));
  assert.equal(rows.length, 10);
  for (const row of rows.slice(2)) assert.match(row, /^144 points, .*\b\d\d:\d\d, one landing \(no pad\), no crash$/);
  assert.match(rows[0], /^644 points, .*\b\d\d:\d\d, one landing \(x5\), no crash$/);
  const apart = await page.$$eval('#unproven-list li', items => items.map(item => item.textContent));
  assert.equal(apart.length, 9);
  for (const row of apart)
    assert.match(row, /^99999 points, .*\d\d:\d\d: does not prove its score: it proves a score of 644\.$/);
  assert.ok(await page.isVisible('#unproven-list'));
  assert.deepEqual(problems, []);
  await page.close();
});

test('what does not prove says why; the same flight kept twice is listed once; a forged date is an unknown one', async () => {
  const landing = readFileSync(join(ROOT, 'data', 'replays', 'landing.replay'));
  const stored = [
    {score: 644, date: stamp(1), name: 'a.replay', flight: packed(landing)},
    {score: 644, date: stamp(2), name: 'b.replay', flight: packed(landing)},
    {score: 144, date: 'yesterday', name: 'c.replay', flight: packed(landingOn(1))},
    {score: 500, date: stamp(3), name: 'd.replay', flight: 'not a flight'},
    {score: 300, date: stamp(4), name: 'e.replay', flight: packed(Buffer.from('<html>hello</html>\n'))},
    {score: 'lots'},
  ];
  const {page, problems} = await freshPage(stored);
  await page.click('#best summary');
  const rows = await page.$$eval('#best-list li', items => items.map(item => item.firstChild.textContent));
  assert.equal(rows.length, 2, rows.join(' | '));
  assert.match(rows[0], /^644 points, /);
  assert.match(rows[1], /^144 points, an unknown date, one landing/);
  assert.ok(rows.every(row => !/Invalid/.test(row)), rows.join(' | '));
  const apart = await page.$$eval('#unproven-list li', items => items.map(item => item.textContent));
  assert.deepEqual(apart.map(row => row.replace(/, .* \d\d:\d\d:/, ':')), [
    '500 points: does not prove its score: its flight is not base64url.',
    '300 points: does not prove its score: it cannot be played: flight:1: not a replay (expected \'vostrel-replay 1\').',
    'A stored entry: does not prove its score: it is no kept flight.',
  ]);
  // Nothing is written until a flight is kept; then all of it stays but the copy.
  assert.deepEqual(await storedList(page), stored);
  assert.equal(await offer(page, landingOn(2), 144), true);
  const now = await storedList(page);
  assert.deepEqual(now.map(entry => entry.name), ['a.replay', 'c.replay', 'offered.replay', 'd.replay', 'e.replay', undefined]);
  assert.deepEqual(problems, []);
  await page.close();
});

test('two tabs keep each other\'s flights: each merges into what is stored, and follows the other\'s list', async () => {
  const {page: first, problems} = await freshPage([]);
  const second = await open(site.context, site.url);
  await running(second.page);
  await second.page.evaluate(() => window.vostrel.scores.loaded);
  assert.equal(await offer(first, landingOn(1), 144), true);
  assert.equal(await offer(second.page, landingOn(8), 644), true);
  assert.deepEqual(await storedSeeds(first), [[644, 8], [144, 1]], 'both in the storage');
  await until(first, async () => (await listedSeeds(first)).length === 2, 'the first tab to follow');
  assert.deepEqual(await listedSeeds(first), [[644, 8], [144, 1]]);
  assert.deepEqual(await first.$$eval('#best-list li', items => items.map(item => Number(item.dataset.score))), [644, 144]);
  await second.page.reload();
  await running(second.page);
  await second.page.evaluate(() => window.vostrel.scores.loaded);
  assert.deepEqual(await listedSeeds(second.page), [[644, 8], [144, 1]], 'and after a reload');
  assert.deepEqual([...problems, ...second.problems], []);
  await first.close();
  await second.page.close();
});

// The landing's keys held frame by frame in the player's own game (?seed=6),
// up to the landing (644 points) and a moment more. At the game's own pace:
// the keys are held as a keyboard's would be, between the display's refreshes.
async function landedGame() {
  // Nothing kept yet: the flights kept would be proven as the page starts,
  // between the frames whose keys are held below.
  const blank = await site.context.newPage();
  await blank.goto(site.url + 'manifest.webmanifest');
  await blank.evaluate(() => localStorage.removeItem('vostrel-best'));
  await blank.close();
  const keys = LANDING.trim().split('\n').slice(2).map(line => line.split(' ')[0].replace('-', ''));
  const {page, problems} = await open(site.context, site.url + '?seed=6', {init: [keyFlight, keys]});
  await running(page);
  await page.waitForFunction(() => window.vostrel.frames > 1680, null, {timeout: 120_000, polling: 200});
  await until(page, async () => (await state(page)).score === '644', 'the landing');
  return {page, problems};
}

test('a game under way with points is kept when a link\'s flight takes its place, comes back with the link gone, ' +
     'and is kept when Return quits it', async () => {
  const {page, problems} = await landedGame();
  await page.keyboard.press('p');
  await until(page, async () => (await state(page)).mode === '3', 'the pause');
  const paused = (await state(page)).line.replace(/^-?\d+ /, '');
  const crash = readFileSync(join(ROOT, 'data', 'replays', 'crash.replay'));
  await page.evaluate(code => { location.hash = '#flight=' + code; }, packed(crash));
  await until(page, async () => (await storedList(page)).length === 1, 'the game to be kept');
  assert.equal((await storedList(page))[0].score, 644);
  assert.match(await page.evaluate(() => window.vostrel.scores.kept()[0].proof), / score 644 /);
  await until(page, async () => /Your game of 644 points is kept among your best flights/.test(await page.textContent('#message')),
              'the message');
  assert.ok(await page.isVisible('#watching'));

  // Back: the link's flight stops and the player's game is as it was.
  await page.goBack();
  await until(page, async () => !(await page.isVisible('#watching')), 'the player\'s game back');
  assert.equal((await state(page)).line.replace(/^-?\d+ /, ''), paused);
  assert.equal(await page.isVisible('#proof'), false);
  assert.ok(await page.getByRole('button', {name: 'Save flight', exact: true}).isVisible());
  await page.keyboard.press('p');
  await until(page, async () => (await state(page)).mode !== '3', 'the game to go on');

  // Return quits it at once, and the game with its points is kept too.
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.vostrel.ended);
  await until(page, async () => (await storedList(page)).length === 2, 'the quit game to be kept');
  assert.deepEqual((await storedList(page)).map(entry => entry.score), [644, 644]);
  const saved = page.waitForEvent('download');
  await page.getByRole('button', {name: 'Save flight', exact: true}).click();
  const flight = join(scratch, 'quit.replay');
  writeFileSync(flight, readFileSync(await (await saved).path()));
  assert.match(proofOf(flight), / score 644 /, 'the quit flight proves its points natively');
  assert.deepEqual(problems, []);
  await page.close();
});

test('links with base64 padding or white space around them are taken; a limit of the whole flight names no line', async () => {
  const landing = readFileSync(join(ROOT, 'data', 'replays', 'landing.replay'));
  const bare = packed(landing);
  const padded = deflateRawSync(landing).toString('base64').replace(/\+/g, '-').replace(/\//g, '_');
  assert.ok(padded.endsWith('='), 'the test needs a padded code');
  const {page, problems} = await open(site.context, site.url);
  await running(page);
  const decoded = code => page.evaluate(code => window.vostrel.scores.unpack(code).then(
    bytes => bytes.length, error => error.message), code);
  for (const [name, code, expected] of [
    ['bare', bare, landing.length], ['padded', padded, landing.length], ['spaces around', ' \n' + padded + ' \n', landing.length],
    ['tab after', bare + '\t', landing.length],
    ['too much padding', padded + '=', 'it is not base64url'], ['padding short of four', bare + '='.repeat((bare.length + 1) % 4 ? 1 : 2), 'it is not base64url'],
    ['space inside', bare.slice(0, 8) + ' ' + bare.slice(8), 'it is not base64url'],
    ['one character past a whole byte', bare + 'AAA'.slice(0, (5 - bare.length % 4) % 4), 'it is not base64url']]) {
    assert.equal(await decoded(code), expected, name);
  }
  // From the address: percent-encoded white space, the padding as it is.
  for (const fragment of [padded, '%20' + padded + '%0A', encodeURIComponent(padded)]) {
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    await page.evaluate(fragment => { location.hash = '#flight=' + fragment; }, fragment);
    await until(page, () => page.isVisible('#watching'), 'the link\'s flight');
    assert.equal(await proofShown(page), proofOf(join(ROOT, 'data', 'replays', 'landing.replay')), fragment);
    await page.evaluate(() => { location.hash = ''; });
    await until(page, async () => !(await page.isVisible('#watching')), 'the player\'s game back');
  }
  // A flight of more frames than a flight may hold: the link has no lines to name.
  const long = Buffer.from('vostrel-replay 1\nseed 3\n' + '-\n'.repeat(432001), 'latin1');
  await page.evaluate(fragment => { location.hash = '#flight=' + fragment; }, packed(long));
  await until(page, async () => /cannot be played/.test(await page.textContent('#message')), 'the message');
  assert.match(await page.textContent('#message'), /^This flight cannot be played: from a link: too many frames for a replay/);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a proof of a game after earlier ones of its flight: "game F" read and its own time told', async () => {
  const {page, problems} = await open(site.context, site.url);
  await running(page);
  const line = 'seed 3 frames 5400 game 3600 landed 5000 x2 288 crashed 5300 score 288 fuel 12';
  const [proof, text] = await page.evaluate(line => {
    const proof = window.vostrel.scores.parseProof(line);
    return [proof, window.vostrel.scores.friendly(proof)];
  }, line);
  assert.deepEqual([proof.seed, proof.frames, proof.game, proof.landings, proof.crashes, proof.score, proof.fuel],
                   [3, 5400, 3600, [{frame: 5000, multiplier: 2, points: 288}], 1, 288, 12]);
  assert.equal(text, 'This flight proves a score of 288: one landing (x2 pad, 288 points), one crash, 12 fuel left, ' +
                     'in 1:00 (its last game, from 2:00 into the flight).');
  assert.deepEqual(problems, []);
  await page.close();
});

test('the day of a daily seed is on the page while it is played', async () => {
  const today = new Date().toISOString().slice(0, 10);
  const {page, problems} = await open(site.context, site.url + '?seed=' + seedOfDay(today));
  await running(page);
  assert.equal(await page.textContent('#terrain'), `Today's terrain, ${today} (UTC)`);
  for (const [search, line] of [['?seed=' + seedOfDay('2026-03-05'), 'The terrain of 2026-03-05 (UTC)'], ['?seed=3', null]]) {
    await page.waitForLoadState('networkidle');
    await page.goto(site.url + search);
    await running(page);
    assert.equal(await page.isVisible('#terrain') ? await page.textContent('#terrain') : null, line, search);
  }
  assert.deepEqual(problems, []);
  await page.close();
});

test('after a link\'s flight, Play again and a click on the picture start the player\'s own game', async t => {
  const crash = packed(readFileSync(join(ROOT, 'data', 'replays', 'crash.replay')));
  for (const [name, act] of [['Play again', page => page.getByRole('button', {name: 'Play again', exact: true}).click()],
                             ['a click on the picture', page => page.click('#screen')]]) {
    await t.test(name, async () => {
      const {page, problems} = await open(site.context, site.url + '?seed=5#flight=' + crash, {init: fastClock});
      await ended(page);
      assert.match(await page.textContent('#message'), /The replay has ended/);
      await page.waitForLoadState('networkidle');
      const own = page.waitForEvent('load');
      await act(page);
      await own;
      assert.equal(new URL(page.url()).hash, '');
      assert.equal(new URL(page.url()).search, '?seed=5');
      await running(page);
      assert.equal(await page.isVisible('#watching'), false);
      await startGame(page);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});

test('Watch of a kept flight starts at its own game\'s launch, the run\'s earlier game advanced unseen', async () => {
  // The landing demo, its game flown on to its end, then a second game that
  // only falls: the kept flight is the whole run, its own game the second.
  const two = Buffer.from(LANDING + 'U\n'.repeat(5000) + '-\n'.repeat(300) + 'C\n' + '-\n'.repeat(900), 'latin1');
  const flight = join(scratch, 'two.replay');
  writeFileSync(flight, two);
  const proof = proofOf(flight);
  const start = Number(proof.match(/ game (\d+) /)[1]);
  const {page, problems} = await freshPage([]);
  await offer(page, two, 0);
  await until(page, async () => (await page.$$('#best-list li')).length === 1, 'the flight in the list');
  await page.click('#best summary');
  await page.locator('#best-list li').nth(0).getByRole('button', {name: 'Watch', exact: true}).click();
  await until(page, () => page.isVisible('#watching'), 'the watching');
  await until(page, () => page.evaluate(() => window.vostrel.dump.length > 0), 'a frame shown');
  const first = Number((await page.evaluate(() => window.vostrel.dump[0])).split(' ')[0]);
  assert.ok(first >= start && first < start + 4, `the first frame shown, ${first}, is the game's launch, ${start}`);
  assert.equal(await proofShown(page), proof);
  assert.deepEqual(problems, []);
  await page.close();
});
