// What the browser tests share: a static server for build-web/page on
// 127.0.0.1, Debian's Chromium through playwright-core with a fresh profile,
// and helpers that read the game from the page.
import {createServer} from 'node:http';
import {readFile, mkdtemp, rm} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {join, extname, normalize, resolve} from 'node:path';
import {chromium} from 'playwright-core';

export const ROOT = resolve(import.meta.dirname, '..', '..');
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
export async function browser() {
  const profile = await mkdtemp(join(tmpdir(), 'vostrel-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    acceptDownloads: true,
    viewport: {width: 1280, height: 800},
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, {recursive: true, force: true});
    },
  };
}

// A new page that records console errors and failed requests.
export async function open(context, url, {init} = {}) {
  const page = await context.newPage();
  const problems = [];
  page.on('console', message => {
    if (message.type() === 'error') problems.push('console: ' + message.text());
  });
  page.on('pageerror', error => problems.push('page error: ' + error.message));
  page.on('requestfailed', request => problems.push('failed: ' + request.url()));
  page.on('response', response => {
    if (response.status() >= 400) problems.push(`${response.status()}: ${response.url()}`);
  });
  if (init) await page.addInitScript(init);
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
