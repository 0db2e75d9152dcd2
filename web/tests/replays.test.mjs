// Each committed replay played in the page with ?seed= and ?replay=: the last
// frame on the canvas equals the native build's last frame byte for byte, and
// the page's state dump equals the committed .dump. The whole-game replay also
// gives the cost of game_frame() in the browser.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync, readdirSync, mkdtempSync, writeFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {ROOT, sharedBrowser, open, canvasRgb, ppmPixels} from './harness.mjs';

const NATIVE = process.env.VOSTREL_NATIVE_BUILD || join(ROOT, 'build');
const REPLAYS = readdirSync(join(ROOT, 'data', 'replays'))
  .filter(name => name.endsWith('.replay')).map(name => name.replace(/\.replay$/, '')).sort();

const site = sharedBrowser();
let scratch;
before(() => {
  scratch = mkdtempSync(join(tmpdir(), 'vostrel-frames-'));
});
after(() => {
  rmSync(scratch, {recursive: true, force: true});
});

function seedOf(name) {
  return readFileSync(join(ROOT, 'data', 'replays', name + '.replay'), 'latin1').match(/^seed (\d+)$/m)[1];
}

function nativeFrame(name) {
  const out = join(scratch, name + '.ppm');
  execFileSync(join(NATIVE, 'replay_frame'), [join('data', 'replays', name + '.replay'), out], {cwd: ROOT});
  return ppmPixels(readFileSync(out));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The replays play all at once in their own pages, 8 times as fast as at 30
// frames a second: the same frames, up to the pacer's 4 in one refresh.
test('every committed replay gives the native last frame and the committed dump', {concurrency: true}, async t => {
  await Promise.all(REPLAYS.filter(name => !process.env.VOSTREL_REPLAY || name === process.env.VOSTREL_REPLAY)
    .map(name => t.test(name, {timeout: 600_000}, async () => {
    // Which sounds the mixer plays on the way, sampled every 30 ms.
    const {page, problems} = await open(site.context, `${site.url}?seed=${seedOf(name)}&replay=${name}`, {
      init: () => {
        window.VOSTREL_SPEED = 8;
        window.soundsPlayed = new Set();
        setInterval(() => {
          if (!window.Module || !Module.mixerState) return;
          for (const channel of Object.values(Module.mixerState().channels))
            window.soundsPlayed.add(channel.sound.replace(/.*\//, ''));
        }, 30);
      },
    });
    await page.waitForFunction(() => window.vostrel && window.vostrel.ended, null, {timeout: 590_000, polling: 500});
    assert.match(await page.textContent('#message'), /replay has ended|game has ended/);
    const dump = await page.evaluate(() => window.vostrel.dump.join(''));
    const committed = readFileSync(join(ROOT, 'tests', 'replays', name + '.dump'), 'latin1');
    assert.equal(dump.trim().split('\n').at(-1), committed.trim().split('\n').at(-1), 'last state line');
    assert.equal(dump, committed, 'whole dump');

    const native = nativeFrame(name);
    assert.equal(native.width, 480);
    assert.equal(native.height, 272);
    const browserFrame = await canvasRgb(page);
    if (!browserFrame.equals(native.rgb)) {
      writeFileSync(join(ROOT, 'build-web', name + '-browser.rgb'), browserFrame);
      let first = 0;
      while (browserFrame[first] === native.rgb[first]) ++first;
      const pixel = Math.floor(first / 3);
      assert.fail(`${name}: the last frame differs first at x ${pixel % 480}, y ${Math.floor(pixel / 480)}`);
    }
    assert.deepEqual(problems, []);

    // The engine in every replay; the explosion where a lander crashes.
    const sounds = await page.evaluate(() => [...window.soundsPlayed].sort());
    const crashes = /^\d+ mode \d+ col 3 /m.test(committed);
    assert.deepEqual(sounds, crashes ? ['lander_engine.wav', 'lander_explode.wav'] : ['lander_engine.wav']);

    if (name === 'game') {
      const times = await page.evaluate(() => window.vostrel.recentFrameTimes());
      // The first frames also compile the game's code (lazily, in the browser).
      const worst = Math.max(...times);
      const later = times.slice(10);
      const sorted = [...times].sort((a, b) => a - b);
      const figures = `game_frame() in headless Chromium over ${times.length} frames of game.replay: ` +
        `median ${median(times).toFixed(3)} ms, worst ${worst.toFixed(3)} ms (frame ${times.indexOf(worst)}), ` +
        `99th percentile ${sorted[Math.floor(sorted.length * 0.99)].toFixed(3)} ms, ` +
        `worst after the first 10 frames ${Math.max(...later).toFixed(3)} ms`;
      console.log(figures);
      writeFileSync(join(ROOT, 'build-web', 'frame-times.txt'), figures + '\n');
    }
    await page.close();
  })));
});
