// The page offline and installable: after one visit it loads and plays with
// its server gone, Chromium finds nothing that stops its installation, and a
// new build replaces the kept one on the next visit, with a tab of the old one
// still open.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, writeFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {createServer} from 'node:net';
import {createServer as httpServer, request} from 'node:http';
import {CAPTION, ROOT, PAGE_DIR, serve, browser, open, running, state, until} from './harness.mjs';

let chrome, dir;
before(async () => {
  chrome = await browser();
  dir = mkdtempSync(join(tmpdir(), 'vostrel-offline-'));
  cpSync(PAGE_DIR, dir, {recursive: true});
});
after(async () => {
  await chrome.close();
  rmSync(dir, {recursive: true, force: true});
});

// A server on a fixed port, so that the page keeps its origin across restarts.
async function freePort() {
  const probe = createServer();
  await new Promise(done => probe.listen(0, '127.0.0.1', done));
  const port = probe.address().port;
  await new Promise(done => probe.close(done));
  return port;
}

async function serveOn(port) {
  const server = await serve(dir);
  // serve() picks its own port: a second one on ours forwards to it.
  const front = httpServer((incoming, outgoing) => {
    const forward = request(server.url + incoming.url.slice(1), {method: incoming.method, headers: incoming.headers}, reply => {
      outgoing.writeHead(reply.statusCode, reply.headers);
      reply.pipe(outgoing);
    });
    incoming.pipe(forward);
  });
  await new Promise(done => front.listen(port, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise(done => {
      server.close();
      front.closeAllConnections();
      front.close(done);
    }),
  };
}

async function startGame(page) {
  await page.keyboard.down('ControlLeft');
  await until(page, async () => (await state(page)).mode === '1', 'a game to start');
  await page.keyboard.up('ControlLeft');
}

test('after one visit the page plays offline, installable, and a new build replaces the old', async t => {
  const port = await freePort();
  let server = await serveOn(port);
  const {page, problems} = await open(chrome.context, server.url + '?seed=5');
  await running(page);
  await page.evaluate(() => navigator.serviceWorker.ready);

  await t.test('Chromium finds nothing that stops its installation', async () => {
    const cdp = await chrome.context.newCDPSession(page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
  });

  await t.test('with the server gone it loads and plays, its flights too, without a failed request', async () => {
    await server.close();
    await page.reload();
    await running(page);
    await startGame(page);
    assert.equal(await page.title(), CAPTION);
    await page.getByRole('button', {name: 'Save flight', exact: true}).waitFor({state: 'visible'});
    const chooser = page.waitForEvent('filechooser');
    await page.getByRole('button', {name: 'Open flight', exact: true}).click();
    await (await chooser).setFiles(join(ROOT, 'data', 'replays', 'crash.replay'));
    await page.waitForFunction(() => window.vostrel.replaying && window.vostrel.dump.length > 3);
    assert.deepEqual(problems, []);
  });

  await t.test('a new build replaces the kept one on the next visit, and that one is kept offline', async () => {
    // Another tab of the old build stays open: a new service worker that
    // waited for every tab of the old one to close would not take over.
    const other = await open(chrome.context, server.url + '?seed=6');
    await running(other.page);
    // A new build: another page and another stamp in sw.js.
    const html = readFileSync(join(dir, 'index.html'), 'utf8');
    writeFileSync(join(dir, 'index.html'), html.replace('<main>', '<main data-build="new">'));
    const sw = readFileSync(join(dir, 'sw.js'), 'utf8');
    writeFileSync(join(dir, 'sw.js'), sw.replace(/var BUILD = '[^']*'/, "var BUILD = 'new'"));
    server = await serveOn(port);
    await page.reload();
    await running(page);
    assert.equal(await page.getAttribute('main', 'data-build'), 'new');
    // The new worker active, its cache the only one, nothing left waiting
    // (polled from here: waitForFunction takes a promise for a true value).
    // The browser looks for the new sw.js a moment after the visit.
    await until(page, () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return (await caches.keys()).join() === 'vostrel-new' && !registration.waiting && !registration.installing &&
        registration.active?.state === 'activated';
    }), 'the new build\'s service worker to take over', 30_000);
    assert.equal(await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).waiting), null);
    await server.close();
    await page.reload();
    await running(page);
    assert.equal(await page.getAttribute('main', 'data-build'), 'new');
    await other.page.close();
  });
  await page.close();
  await server.close();
});
