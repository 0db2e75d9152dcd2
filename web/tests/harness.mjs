// What the browser tests share: a static server for build-web/page on
// 127.0.0.1, Debian's Chromium through playwright-core with a fresh profile,
// and helpers that read the game from the page.
import assert from 'node:assert/strict';
import {createServer} from 'node:http';
import {readFileSync} from 'node:fs';
import {readFile, mkdtemp, rm} from 'node:fs/promises';
import {inflateSync} from 'node:zlib';
import {tmpdir} from 'node:os';
import {join, extname, normalize, resolve} from 'node:path';
import {before, after} from 'node:test';
import {chromium} from 'playwright-core';

export const ROOT = resolve(import.meta.dirname, '..', '..');
// The window's caption, with the project's version from the build's own list.
export const CAPTION = 'Vostrel v ' +
  readFileSync(join(ROOT, 'CMakeLists.txt'), 'utf8').match(/project\(vostrel VERSION ([0-9.]+)/)[1];
export const PAGE_DIR = join(ROOT, 'build-web', 'page');
export const WIDTH = 480, HEIGHT = 272;

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Serves a folder as any static file server would.
export function serve(dir = PAGE_DIR) {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(dir, path.endsWith('/') ? path + 'index.html' : path);
    try {
      const body = await readFile(file);
      response.writeHead(200, {'Content-Type': TYPES[extname(file)] || 'application/octet-stream'});
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end('not found');
    }
  });
  return new Promise(done => server.listen(0, '127.0.0.1', () => {
    done({url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()});
  }));
}

// Headless Chromium from Debian, never a downloaded one, on a fresh profile.
// `emulate` adds Playwright's device emulation, such as a phone's viewport,
// devicePixelRatio and touch; `flags` are more of Chromium's own.
export async function browser(emulate = {}, flags = []) {
  const profile = await mkdtemp(join(tmpdir(), 'vostrel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    acceptDownloads: true,
    viewport: {width: 1280, height: 800},
    ...emulate,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', ...flags],
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, {recursive: true, force: true});
    },
  };
}

// One server and one browser for all the tests of a file: `url` and `context`
// are there once the file's tests start, and both are closed after them.
export function sharedBrowser(emulate = {}, flags = []) {
  const site = {};
  let server, chrome;
  before(async () => {
    server = await serve();
    chrome = await browser(emulate, flags);
    site.url = server.url;
    site.context = chrome.context;
  });
  after(async () => {
    await chrome?.close();
    server?.close();
  });
  return site;
}

// A new page that records console errors and failed requests; `init` runs
// before the page's own scripts.
export async function open(context, url, {init} = {}) {
  const page = await context.newPage();
  const problems = [];
  page.on('console', message => {
    if (message.type() === 'error') problems.push('console: ' + message.text());
  });
  page.on('pageerror', error => problems.push('page error: ' + error.message));
  // The browser fetches the page's icon when it likes, sometimes only as a
  // test navigates away; that fetch cut short is the test's doing.
  page.on('requestfailed', request => {
    if (request.failure()?.errorText === 'net::ERR_ABORTED' && /\/icon-\d+\.png$/.test(request.url())) return;
    problems.push('failed: ' + request.url());
  });
  page.on('response', response => {
    if (response.status() >= 400) problems.push(`${response.status()}: ${response.url()}`);
  });
  // A function, or a function and its argument.
  if (init) await (Array.isArray(init) ? page.addInitScript(init[0], init[1]) : page.addInitScript(init));
  await page.goto(url);
  return {page, problems};
}

// Waits until the game has run its first frames.
export async function running(page) {
  await page.waitForFunction(() => window.vostrel && window.vostrel.frames > 3);
}

// The canvas's pixels as R, G, B bytes.
export async function canvasRgb(page) {
  const rgba = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return Array.from(data);
  });
  const rgb = Buffer.alloc(rgba.length / 4 * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return rgb;
}

// The game's state line now, as replay_dump prints it, parsed into fields.
export async function state(page) {
  const line = await page.evaluate(() => {
    const before = window.vostrel.dump.length;
    Module._web_state();
    return window.vostrel.dump.splice(before)[0];
  });
  const words = line.trim().split(/\s+/);
  const fields = {line};
  for (let i = 1; i < words.length; i += 2) fields[words[i]] = words[i + 1];
  return fields;
}

// The picture's R, G, B bytes in a PPM (as tools/replay_frame writes).
// Two 480-wide RGB pictures the same, or a failure naming the first pixel that differs.
export function assertSamePicture(actual, expected, what) {
  if (actual.equals(expected)) return;
  let first = 0;
  while (actual[first] === expected[first]) ++first;
  const pixel = Math.floor(first / 3);
  assert.fail(`${what}: the pictures differ first at x ${pixel % 480}, y ${Math.floor(pixel / 480)}`);
}

export function ppmPixels(bytes) {
  const header = bytes.subarray(0, 32).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  return {width: +header[1], height: +header[2], rgb: bytes.subarray(header[0].length)};
}

// A float as replay_dump prints it (%a), such as 0x1.f4p+9.
export function hexFloat(text) {
  const m = text.match(/^(-?)0x([0-9a-f]+)(?:\.([0-9a-f]*))?p([+-]\d+)$/i);
  if (!m) throw new Error('not a hexadecimal float: ' + text);
  const digits = (m[2] + (m[3] || ''));
  const value = parseInt(digits, 16) / 16 ** (m[3] || '').length * 2 ** Number(m[4]);
  return m[1] ? -value : value;
}

// A phone held upright: its viewport in CSS pixels, three device pixels to
// each, touch, and a phone's browser by name (the page tells a phone from a
// touch laptop by it).
export const PHONE_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/120.0.0.0 Mobile Safari/537.36';
export const PHONE = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                      userAgent: PHONE_AGENT};

// Waits until the game has run `count` more frames than `since` (a frame count
// read before), or than now.
export async function frames(page, count, since) {
  const from = since ?? await page.evaluate(() => window.vostrel.frames);
  await page.waitForFunction(([from, count]) => window.vostrel.frames >= from + count, [from, count], {polling: 'raf'});
}

// Real touch events through the DevTools protocol: every finger down at once,
// by id, at CSS pixels of the viewport.
export function touchscreen(cdp) {
  const fingers = new Map();
  const send = type => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: [...fingers].map(([id, [x, y]]) => ({x, y, id})),
  });
  return {
    down: (id, x, y) => { fingers.set(id, [x, y]); return send('touchStart'); },
    move: (id, x, y) => { fingers.set(id, [x, y]); return send('touchMove'); },
    // The protocol lifts the fingers no longer listed; the last one by an
    // end with no points.
    up: id => {
      fingers.delete(id);
      return fingers.size ? send('touchMove') : send('touchEnd');
    },
  };
}

// The centre of an element, in CSS pixels of the viewport.
export async function centre(locator) {
  const box = await locator.boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

// A PNG's pixels as R, G, B bytes: 8-bit RGB or RGBA without interlace, as
// Chromium's screenshots are.
export function pngPixels(bytes) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || ![2, 6].includes(body[9])) throw new Error('an unexpected PNG');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels, rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + predictor) & 255;
    }
    for (let x = 0; x < width; ++x) line.copy(rgb, (y * width + x) * 3, x * channels, x * channels + 3);
    previous = line;
  }
  return {width, height, rgb};
}

// Polls until check() gives something true, for at most `timeout` ms.
export async function until(page, check, what = 'the game', timeout = 10_000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${(await state(page)).line}`);
    await page.waitForTimeout(30);
  }
}

// The flight by keys: synthetic key events between frames, as a keyboard's
// would come, holding before each frame what `flight` (letters by frame) holds
// in it. An init script: open(context, url, {init: [keyFlight, flight]}).
export function keyFlight(flight) {
  window.VOSTREL_TRACE = true;
  // Or {keys, speed}: the game's clock `speed` times as fast (VOSTREL_SPEED).
  if (!Array.isArray(flight)) {
    window.VOSTREL_SPEED = flight.speed;
    flight = flight.keys;
  }
  const KEYS = {L: ['ArrowLeft', 37], R: ['ArrowRight', 39], U: ['ArrowUp', 38], C: ['Control', 17]};
  const held = new Set();
  const key = (type, letter) => {
    const [name, code] = KEYS[letter];
    const event = new KeyboardEvent(type, {key: name, code: letter === 'C' ? 'ControlLeft' : name, location: letter === 'C' ? 1 : 0,
                                           bubbles: true, cancelable: true});
    Object.defineProperty(event, 'keyCode', {get: () => code});
    Object.defineProperty(event, 'which', {get: () => code});
    document.body.dispatchEvent(event);
  };
  const hold = frame => {
    const letters = flight[frame] || '';
    for (const letter of Object.keys(KEYS)) {
      const want = letters.includes(letter);
      if (want && !held.has(letter)) { held.add(letter); key('keydown', letter); }
      if (!want && held.has(letter)) { held.delete(letter); key('keyup', letter); }
    }
  };
  let page;
  Object.defineProperty(window, 'vostrel', {
    configurable: true,
    get: () => page,
    set: value => {
      page = value;
      const done = value.frameDone;
      value.frameDone = milliseconds => {
        done(milliseconds);
        hold(value.frames);
      };
    },
  });
}
