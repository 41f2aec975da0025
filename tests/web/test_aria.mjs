// The board as a screen reader reads it: an ARIA grid of 5 rows of 6 cells,
// named as on the desktop ("face down", the face's name, "empty"), the focus
// cell its active descendant; the skin's buttons are buttons, the banner a link.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { launch, serve } from './harness.mjs';
import { Player, cell, kPeriod, openGame, pointerHands, site } from './game.mjs';

let server;
before(async () => { server = await serve(site()); });
after(async () => { await server?.close(); });

const kFaceNames = ['star', 'heart', 'moon', 'sun', 'anchor', 'key', 'crown', 'note', 'bolt',
  'leaf', 'diamond', 'clover', 'spade', 'bell', 'fish'];

async function names(page) {
  const grid = page.getByRole('grid', { name: 'Board' });
  assert.equal(await grid.getByRole('row').count(), 5);
  return grid.getByRole('gridcell').evaluateAll((cells) => cells.map((c) => c.getAttribute('aria-label')));
}
const count = (list, name) => list.filter((n) => n === name).length;

test('the grid\'s cells are named by what they show, and the focus cell is the active one', async () => {
  const b = await launch('aria');
  try {
    const page = await openGame(b.context, server.url);
    const start = await names(page);
    assert.equal(start.length, 30);
    assert.equal(count(start, 'face down'), 30, start.join(', '));
    for (const name of ['New game', 'Theme', 'About', 'Configuration', 'Help', 'Exit']) {
      assert.equal(await page.getByRole('button', { name, exact: true }).count(), 1, name);
    }
    assert.ok(await page.getByRole('link').count() >= 1, 'the banner is no link');

    // A coin turned with the pointer reads as its face; a found pair as empty.
    const player = new Player(page, pointerHands(page), await cell(page, 0, 0));
    await player.turn([0, 0]);
    const turned = await names(page);
    assert.ok(kFaceNames.includes(turned[0]), `the turned cell reads "${turned[0]}"`);
    assert.equal(count(turned, 'face down'), 29);
    await player.settle();
    while (player.found === 0) await player.step();
    await page.clock.runFor(10 * kPeriod);
    assert.equal(count(await names(page), 'empty'), 2);

    // The keys move the focus cell, which the grid names as its active one.
    await page.keyboard.press('Home');
    await page.keyboard.press('PageDown');
    const grid = page.getByRole('grid', { name: 'Board' });
    const active = await grid.getAttribute('aria-activedescendant');
    assert.ok(active, 'no active cell');
    const index = await grid.getByRole('gridcell').evaluateAll(
      (cells, id) => cells.findIndex((c) => c.id === id), active);
    assert.equal(index, 24);
  } finally {
    await b.close();
  }
});
