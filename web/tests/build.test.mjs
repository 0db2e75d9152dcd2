// The browser build without a browser: replay_dump built for node gives the
// committed dumps bit for bit, the sounds that the page makes are the committed
// files byte for byte, and the whole page stays within 800 KB, 160 KB gzipped.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {gzipSync} from 'node:zlib';
import {join} from 'node:path';
import {ROOT, PAGE_DIR} from './harness.mjs';

const REPLAYS = readdirSync(join(ROOT, 'data', 'replays')).filter(name => name.endsWith('.replay')).sort();

test('replay_dump under node gives every committed dump bit for bit', async t => {
  for (const replay of REPLAYS) {
    await t.test(replay, () => {
      const dump = execFileSync('node', [join('build-web', 'node', 'replay_dump.js'), join('data', 'replays', replay)],
                                {cwd: ROOT, maxBuffer: 1 << 26, encoding: 'latin1'});
      const committed = readFileSync(join(ROOT, 'tests', 'replays', replay.replace(/\.replay$/, '.dump')), 'latin1');
      if (dump !== committed) {
        const ours = dump.split('\n'), theirs = committed.split('\n');
        const line = ours.findIndex((text, i) => text !== theirs[i]);
        assert.fail(`${replay}: the first differing line is ${line + 1}:\n  node:   ${ours[line]}\n  native: ${theirs[line]}`);
      }
    });
  }
});

test('the sounds made by the browser build are data/*.wav byte for byte', () => {
  const dir = mkdtempSync(join(tmpdir(), 'vostrel-sounds-'));
  try {
    execFileSync('node', [join(ROOT, 'build-web', 'node', 'make_sounds.js'), dir]);
    for (const name of ['lander_engine.wav', 'lander_explode.wav']) {
      const made = readFileSync(join(dir, name)), committed = readFileSync(join(ROOT, 'data', name));
      assert.ok(made.equals(committed), `${name}: ${made.length} bytes made, ${committed.length} committed`);
    }
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
});

// The page's files as cmake/Web.cmake lists them, once for the build, the
// service worker and this test.
const LISTED = JSON.parse(readFileSync(join(ROOT, 'build-web', 'page-files.json'), 'utf8'));

test('the service worker keeps every file of the page, from the build\'s one list', () => {
  const files = readdirSync(PAGE_DIR).filter(name => name !== 'sw.js').sort();
  assert.deepEqual([...LISTED].sort(), files, 'the list names the page\'s files, no more, no fewer');
  const kept = readFileSync(join(PAGE_DIR, 'sw.js'), 'utf8').match(/var FILES = (\[[^\]]*\]);/);
  assert.ok(kept, 'sw.js has its list');
  assert.deepEqual(JSON.parse(kept[1].replace(/'/g, '"')), ['./', ...LISTED]);
});

test('the whole page is at most 800 KB, 160 KB gzipped', () => {
  const files = readdirSync(PAGE_DIR).sort();
  for (const needed of ['sw.js', ...LISTED]) assert.ok(files.includes(needed), needed);
  let size = 0, gzip = 0;
  const lines = files.map(name => {
    const bytes = readFileSync(join(PAGE_DIR, name));
    const packed = gzipSync(bytes, {level: 9}).length;
    size += bytes.length;
    gzip += packed;
    return `  ${name}: ${bytes.length} bytes, ${packed} gzipped`;
  });
  const figures = `The page: ${size} bytes, ${gzip} gzipped\n${lines.join('\n')}`;
  console.log(figures);
  writeFileSync(join(ROOT, 'build-web', 'page-size.txt'), figures + '\n');
  assert.ok(size <= 800_000, `${size} bytes`);
  // What a slow phone's connection carries: bench/web-first-picture.mjs times it.
  assert.ok(gzip <= 160_000, `${gzip} bytes gzipped`);
});
