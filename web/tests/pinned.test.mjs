// What the game pins for itself, as the browser build computes it: its
// generator draws as glibc's rand(), and every sine and cosine a four-hour
// flight reaches is the one the committed flights were made with.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {join} from 'node:path';
import {ROOT} from './harness.mjs';

for (const check of ['random_check', 'trig_check']) {
  test(`${check} passes under node`, () => {
    const run = spawnSync('node', [join('build-web', 'node', `${check}.js`)], {cwd: ROOT, encoding: 'latin1'});
    assert.equal(run.status, 0, `${check} exits with ${run.status}:\n${run.stdout}${run.stderr}`);
  });
}
