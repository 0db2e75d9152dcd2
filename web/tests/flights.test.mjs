// Flights to keep and share: a flight flown in the page with real key presses
// and saved through "Save flight" replays natively (replay_dump, replay_frame)
// to the state and picture the page showed at its end; a flight recorded
// natively in a real window plays through "Open flight" to replay_frame's
// picture and its committed dump; a dropped file plays too; a bad file gets a
// message naming its line while the game runs on.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';
import {ROOT, sharedBrowser, open, running, canvasRgb, ppmPixels, state, until, assertSamePicture} from './harness.mjs';

const NATIVE = process.env.VOSTREL_NATIVE_BUILD || join(ROOT, 'build');

const site = sharedBrowser();
let scratch;
before(() => {
  scratch = mkdtempSync(join(tmpdir(), 'vostrel-flights-'));
});
after(() => {
  rmSync(scratch, {recursive: true, force: true});
});

function nativeFrame(flight) {
  const out = join(scratch, 'native.ppm');
  execFileSync(join(NATIVE, 'replay_frame'), [flight, out], {cwd: ROOT});
  return ppmPixels(readFileSync(out)).rgb;
}

function nativeDump(flight) {
  return execFileSync(join(NATIVE, 'replay_dump'), [flight], {cwd: ROOT, encoding: 'latin1'});
}

const withoutIndex = line => line.trim().replace(/^-?\d+ /, '');

test('the buttons have their names; Save flight shows once a game has started', async () => {
  const {page, problems} = await open(site.context, site.url);
  await running(page);
  assert.ok(await page.getByRole('button', {name: 'Open flight', exact: true}).isVisible());
  assert.equal(await page.getByRole('button', {name: 'Save flight', exact: true}).isVisible(), false);
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
  await page.getByRole('button', {name: 'Save flight', exact: true}).waitFor({state: 'visible'});
  assert.deepEqual(problems, []);
  await page.close();
});

test('a flight flown in the page and saved replays natively to what the page showed', async () => {
  const {page, problems} = await open(site.context, site.url);
  await running(page);
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
  await page.keyboard.down('ArrowUp');
  await page.keyboard.down('ArrowLeft');
  await until(page, async () => (await state(page)).thr === '0x1p+0', 'the full throttle');
  await page.keyboard.up('ArrowLeft');
  await page.keyboard.press('p');
  await until(page, async () => (await state(page)).mode === '3', 'the pause');
  await page.keyboard.press('p');
  await until(page, async () => (await state(page)).mode === '1', 'the game to go on');
  await page.keyboard.down('ArrowRight');
  await sleep(300);
  await page.keyboard.up('ArrowRight');
  await page.keyboard.up('ArrowUp');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.vostrel.ended);
  const shown = await state(page);
  const canvas = await canvasRgb(page);

  const download = page.waitForEvent('download');
  await page.getByRole('button', {name: 'Save flight', exact: true}).click();
  const file = await download;
  assert.match(file.suggestedFilename(), /^\d{4}_\d\d_\d\d_\d{6}\.replay$/);
  const flight = join(scratch, file.suggestedFilename());
  writeFileSync(flight, readFileSync(await file.path()));
  const text = readFileSync(flight, 'latin1');
  assert.match(text, /^vostrel-replay 1\nseed \d+\n/);
  for (const line of ['\nC\n', '\nLU\n', ' P\n', '\nRU\n']) assert.ok(text.includes(line), JSON.stringify(line));
  assert.ok(text.endsWith(' Q\n'), 'the last frame took Return');

  const dump = nativeDump(flight).trim().split('\n');
  assert.equal(withoutIndex(dump.at(-1)), withoutIndex(shown.line), 'the state at the end');
  assert.equal(Number(dump.at(-1).split(' ')[0]) + 1, text.trim().split('\n').length - 2, 'every frame ran');
  assertSamePicture(nativeFrame(flight), canvas, 'the last frame');
  assert.deepEqual(problems, []);
  await page.close();
});

// The page's dump lines and last picture after a flight opened one way or another.
async function playedThrough(page, flight) {
  await page.waitForFunction(() => window.vostrel.ended, null, {timeout: 120000, polling: 200});
  assert.match(await page.textContent('#message'), /replay has ended|game has ended/);
  const dump = await page.evaluate(() => window.vostrel.dump.join(''));
  assert.equal(dump, nativeDump(flight), 'the whole dump');
  assertSamePicture(await canvasRgb(page), nativeFrame(flight), 'the last frame');
}

// Flights played through are watched 8 times as fast (page.js, clockSpeed):
// the same frames, sooner.
const FAST = () => { window.VOSTREL_SPEED = 8; };

test('a flight recorded natively in a window plays through Open flight', async () => {
  const {page, problems} = await open(site.context, site.url, {init: FAST});
  await running(page);
  const flight = join(ROOT, 'tests', 'flights', 'window.replay');
  const chooser = page.waitForEvent('filechooser');
  await page.getByRole('button', {name: 'Open flight', exact: true}).click();
  await (await chooser).setFiles(flight);
  await playedThrough(page, flight);
  assert.equal(await page.evaluate(() => window.vostrel.dump.join('')),
               readFileSync(join(ROOT, 'tests', 'flights', 'window.dump'), 'latin1'), 'the committed dump');
  assert.deepEqual(problems, []);
  await page.close();
});

test('a flight dropped on the page plays', async () => {
  const {page, problems} = await open(site.context, site.url, {init: FAST});
  await running(page);
  const flight = join(ROOT, 'data', 'replays', 'crash.replay');
  const text = readFileSync(flight, 'latin1');
  // As a browser drags: over the page first, which must take the drop.
  const taken = await page.evaluate(text => {
    const data = new DataTransfer();
    data.items.add(new File([text], 'crash.replay', {type: 'text/plain'}));
    const screen = document.getElementById('screen');
    const over = new DragEvent('dragover', {dataTransfer: data, bubbles: true, cancelable: true});
    screen.dispatchEvent(over);
    screen.dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
    return over.defaultPrevented;
  }, text);
  assert.equal(taken, true, 'dragover is cancelled, so the browser lets the page have the drop');
  await playedThrough(page, flight);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a bad file gets a message naming its line, and the game plays on', async () => {
  const {page, problems} = await open(site.context, site.url);
  await running(page);
  const cases = [
    {name: 'gap.replay', bytes: 'vostrel-replay 1\nseed 3\nU\n\nL\n', message: /gap\.replay:4: empty frame line/},
    {name: 'new.replay', bytes: 'vostrel-replay 9\nseed 3\n', message: /new\.replay:1: unknown replay version/},
    {name: 'picture.replay', bytes: 'BM\0\0\x01\x02', message: /picture\.replay:1: binary data/},
    {name: 'keys.replay', bytes: 'vostrel-replay 1\nseed 3\nUW\n', message: /keys\.replay:3: held keys/},
  ];
  for (const c of cases) {
    const path = join(scratch, c.name);
    writeFileSync(path, c.bytes, 'latin1');
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', {name: 'Open flight', exact: true}).click();
    await (await chooser).setFiles(path);
    await until(page, async () => c.message.test(await page.textContent('#message')), c.name + "'s message");
    assert.ok(await page.isVisible('#message'));
    const frames = await page.evaluate(() => window.vostrel.frames);
    await until(page, async () => await page.evaluate(() => window.vostrel.frames) > frames + 3,
                'the game to go on after ' + c.name);
  }
  await until(page, async () => !(await page.isVisible('#message')), 'the message to go', 15_000);
  const canvas = await canvasRgb(page);
  assert.ok(canvas.some(byte => byte !== 0), 'the canvas still shows the game');
  assert.deepEqual(problems, []);
  await page.close();
});

// What the line over a watched flight says, and whether the game's frames run.
const watchLine = page => page.textContent('#watching');
async function framesRun(page) {
  const before = await page.evaluate(() => window.vostrel.frames);
  await sleep(300);
  return await page.evaluate(() => window.vostrel.frames) > before;
}

test('a watched flight says so; P pauses it, Return goes back to a title that plays', async () => {
  const {page, problems} = await open(site.context, site.url + '?replay=landing&seed=3');
  await running(page);
  assert.ok(await page.isVisible('#watching'));
  assert.match(await watchLine(page), /landing/);
  assert.equal(await page.getByRole('button', {name: 'Save flight', exact: true}).isVisible(), false);
  await page.keyboard.press('p');
  assert.match(await watchLine(page), /paused/);
  const dump = await page.evaluate(() => window.vostrel.dump.length);
  assert.equal(await framesRun(page), false, 'paused');
  assert.equal(await page.evaluate(() => window.vostrel.dump.length), dump);
  await page.keyboard.press('p');
  assert.equal(await framesRun(page), true, 'going on');
  const title = page.waitForEvent('load');
  await page.keyboard.press('Enter');
  await title;
  assert.equal(new URL(page.url()).search, '?seed=3');
  await running(page);
  assert.equal(await page.isVisible('#watching'), false);
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
  assert.deepEqual(problems, []);
  await page.close();
});

test('an opened flight: no Save flight while it plays, the same file opens again, Stop watching plays', async () => {
  const {page, problems} = await open(site.context, site.url);
  await running(page);
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
  const save = page.getByRole('button', {name: 'Save flight', exact: true});
  await save.waitFor({state: 'visible'});
  const flight = join(ROOT, 'data', 'replays', 'landing.replay');
  const openFlight = async () => {
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', {name: 'Open flight', exact: true}).click();
    await (await chooser).setFiles(flight);
  };
  await openFlight();
  await page.waitForFunction(() => window.vostrel.replaying && window.vostrel.dump.length > 5);
  assert.match(await watchLine(page), /landing\.replay/);
  assert.equal(await save.isVisible(), false, 'the player\'s old flight is not offered while another plays');
  // Opened again, it starts again from its first frame.
  await openFlight();
  await page.waitForFunction(() => window.vostrel.dump.length > 0 && window.vostrel.dump.length < 5 &&
                                   /^0 /.test(window.vostrel.dump[0]));
  const title = page.waitForEvent('load');
  await page.getByRole('button', {name: 'Stop watching', exact: true}).click();
  await title;
  await running(page);
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
  assert.deepEqual(problems, []);
  await page.close();
});
