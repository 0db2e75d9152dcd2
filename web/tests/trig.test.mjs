// The game's sine and cosine as the browser build computes them: every value a
// four-hour flight reaches is the one the committed flights were made with.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {join} from 'node:path';
import {ROOT} from './harness.mjs';

test('trig_check under node finds every sine and cosine as committed', () => {
  const run = spawnSync('node', [join('build-web', 'node', 'trig_check.js')], {cwd: ROOT, encoding: 'latin1'});
  assert.equal(run.status, 0, `trig_check exits with ${run.status}:\n${run.stdout}${run.stderr}`);
});
