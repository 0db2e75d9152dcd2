// The page knows the game's keys: each key of the game's table (src/game/input.cpp)
// is one the page lets through to the game and names in its help.

import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {ROOT} from './harness.mjs';

// The browser's name of each SDL key that the game's table may hold.
const DOM_KEYS = {SDLK_LEFT: 'ArrowLeft', SDLK_RIGHT: 'ArrowRight', SDLK_UP: 'ArrowUp', SDLK_LCTRL: 'Control',
                  SDLK_s: 's', SDLK_RETURN: 'Enter', SDLK_p: 'p', SDLK_F11: 'F11'};

test('every key of the game is let through and named by the page', () => {
  const table = readFileSync(join(ROOT, 'src/game/input.cpp'), 'utf8');
  const keys = [...table.matchAll(/\{(SDLK_\w+), (?:'.'|0), (?:true|false), "([^"]+)"/g)]
    .map(([, sdl, name]) => ({sdl, name}));
  assert.ok(keys.length >= 8, 'the table is read');
  const page = readFileSync(join(ROOT, 'web/page.js'), 'utf8');
  const help = readFileSync(join(ROOT, 'web/index.html'), 'utf8').match(/<p id="keys">([\s\S]*?)<\/p>/)[1];
  for (const {sdl, name} of keys) {
    assert.ok(DOM_KEYS[sdl], `a browser name for ${sdl}`);
    assert.ok(page.includes(`'${DOM_KEYS[sdl]}'`), `page.js lets ${DOM_KEYS[sdl]} through`);
    const word = new RegExp(`(^|[^A-Za-z0-9])${name}([^A-Za-z0-9]|$)`, name.length === 1 ? 'i' : '');
    assert.match(help, word, `the page's help names ${name}`);
  }
});
