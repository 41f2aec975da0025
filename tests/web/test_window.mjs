// The game's window in its page: "&Minimize" hides it behind the restore
// button, "&Close" and EXIT end it and leave "Play again", the strip moves it in
// 15-pixel steps to a place EXIT stores, a second tab waits for the first game
// to end, and a store that refuses to write is said so at EXIT.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { clickForm, form, formPoint, launchBrowser, serve, shotPath } from './harness.mjs';
import {
  allBacks, board, cell, cellRect, dragStrip, kPeriod, messageBox, openGame, place, site,
  soundOff, storedValues, ticked, waitReadyOnClock,
} from './game.mjs';

const kDefaultPlace = [232, 128];
const kStoreError = 'Error reading / writing on Windows Registry';
const kViewport = { width: 800, height: 600 };
let server, browser;

before(async () => {
  server = await serve(site());
  browser = await launchBrowser('window');
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A game in a context of its own: its own clock, storage and lock.
async function game(options = {}) {
  const context = await browser.newContext({ viewport: kViewport });
  if (options.init) await context.addInitScript(options.init, options.initArg);
  const page = await openGame(context, server.url);
  return { context, page };
}

async function openMenu(page, how) {
  if (how === 'pointer') {
    const p = await formPoint(page, 'frmMain', 130, 40);
    await page.mouse.click(p.x, p.y, { button: 'right' });
  } else {
    await page.keyboard.press('ContextMenu');
  }
  await page.clock.runFor(2 * kPeriod);
  await page.getByRole('menu').waitFor({ timeout: 5000 });
}

async function choose(page, how, caption) {
  await openMenu(page, how);
  const item = page.getByRole('menuitem', { name: caption, exact: true });
  if (how === 'pointer') {
    await item.click();
  } else {
    for (let i = 0; !(await item.evaluate((e) => e === document.activeElement)); i++) {
      const at = await page.evaluate(() => document.activeElement.outerHTML.slice(0, 80));
      assert.ok(i < 4, `the keys do not reach "${caption}" in the menu (the keyboard is on ${at})`);
      await page.keyboard.press('ArrowDown');
    }
    await page.keyboard.press('Enter');
  }
  await page.clock.runFor(2 * kPeriod);
}

const focusIn = (page, selector) =>
  page.evaluate((s) => !!document.activeElement?.closest(s), selector);

for (const how of ['pointer', 'keys']) {
  test(`Minimize hides the game behind the restore button, which brings it back as it was (${how})`,
    async () => {
      const { context, page } = await game();
      try {
        // Away from its first place, one coin face up.
        assert.deepEqual(await dragStrip(page, [[16, 16]]), [[15, 15]]);
        const at = await place(page);
        const back = await cell(page, 0, 0);
        const r = cellRect(2, 3);
        await clickForm(page, 'frmMain', r.x + 17, r.y + 17);
        await page.clock.runFor(10 * kPeriod);
        const shown = await board(page);
        assert.ok(!(await allBacks(page, back)));

        await choose(page, how, 'Minimize');
        assert.ok(!(await form(page, 'frmMain').isVisible()), 'the game is still shown');
        const restore = page.getByRole('button', { name: 'Duplora', exact: true });
        assert.ok(await restore.isVisible(), 'no restore button');
        const box = await restore.boundingBox();
        assert.equal(box.x, 8);
        assert.equal(box.y + box.height, kViewport.height - 8);
        assert.ok(await focusIn(page, '.restore'), 'the restore button has no keyboard');
        await page.screenshot({ path: shotPath(`web-minimized-${how}`) });
        // Clicks where the game was, or the board's keys, reach nothing of it.
        if (how === 'pointer') {
          await page.mouse.click(at[0] + cellRect(0, 0).x + 17, at[1] + cellRect(0, 0).y + 17);
        } else {
          for (const key of ['Home', 'PageUp', 'ArrowRight']) await page.keyboard.press(key);
        }
        await page.clock.runFor(20 * kPeriod);

        if (how === 'pointer') await restore.click();
        else await page.keyboard.press('Enter');
        await page.clock.runFor(2 * kPeriod);
        assert.ok(await form(page, 'frmMain').isVisible(), 'the game did not come back');
        assert.equal(await page.locator('.restore').count(), 0, 'the restore button stays');
        assert.deepEqual(await place(page), at);
        assert.ok((await board(page)).equals(shown), 'the board changed while hidden');
        assert.ok(await focusIn(page, 'div.form[data-form="frmMain"]'), 'the game has no keyboard');
        // It plays on: the keys reach the board again.
        await page.keyboard.press('Home');
        await page.keyboard.press('PageUp');
        await page.keyboard.press('Space');
        await page.clock.runFor(10 * kPeriod);
        assert.ok(!(await cell(page, 0, 0)).equals(back), 'the restored game takes no keys');
      } finally {
        await context.close();
      }
    });
}

// How the game is ended, and whether that stores the values.
const kEnds = [
  { name: 'EXIT', stores: true, async end(page) { await clickForm(page, 'frmMain', 230, 22); } },
  { name: 'Ctrl+Q', stores: true, async end(page) { await page.keyboard.press('Control+q'); } },
  { name: 'the menu\'s Close', stores: false, async end(page) { await choose(page, 'pointer', 'Close'); } },
  { name: 'the menu\'s Close by keys', stores: false, async end(page) { await choose(page, 'keys', 'Close'); } },
];

for (const { name, stores, end } of kEnds) {
  test(`${name} ends the game; "Play again" starts one with the stored values`, async () => {
    const { context, page } = await game();
    try {
      assert.deepEqual(await dragStrip(page, [[-16, -16]]), [[-15, -15]]);
      await soundOff(page);
      assert.equal(await ticked(page, 'Sound'), false);
      await end(page);
      await page.clock.runFor(4 * kPeriod);
      await page.waitForFunction(() => document.body.dataset.ended !== undefined, null,
        { timeout: 5000 });
      for (const f of ['frmMain', 'frmTemas']) {
        assert.ok(!(await form(page, f).isVisible()), `${f} is still shown`);
      }
      const again = page.getByRole('button', { name: 'Play again' });
      assert.ok(await again.isVisible());
      assert.ok(await focusIn(page, '.play-again'), '"Play again" has no keyboard');
      await page.screenshot({ path: shotPath('web-play-again') });
      const moved = [kDefaultPlace[0] - 15, kDefaultPlace[1] - 15];
      assert.deepEqual(await storedValues(page), stores ? {
        'App Left': String(moved[0]), 'App Top': String(moved[1]), 'Always On Top': '1',
        'Icon On Tray': '1', Sound: '0', 'Theme Default': '1', 'Theme Colors': '0',
      } : {});
      // The timers have stopped with the game: nothing is drawn any more.
      const left = await board(page);
      await page.clock.runFor(20 * kPeriod);
      assert.ok((await board(page)).equals(left));

      await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
      await waitReadyOnClock(page);
      assert.equal(await page.locator('.play-again').count(), 0);
      assert.ok(await form(page, 'frmMain').isVisible());
      assert.deepEqual(await place(page), stores ? moved : kDefaultPlace);
      assert.equal(await ticked(page, 'Sound'), !stores);
      assert.ok(await allBacks(page, await cell(page, 0, 0)), 'no new deal');
    } finally {
      await context.close();
    }
  });
}

test('the strip moves the game in 15-pixel steps, one a move at most, each axis on its own',
  async () => {
    const { context, page } = await game();
    try {
      // Pointer offsets from the press, one move event each; the game's offset
      // after each. A step needs more than 15 pixels between the pointer and
      // where it was pressed on the game, which moves with it.
      const cases = [
        { moves: [[15, -15], [-15, 15]], expect: [[0, 0], [0, 0]] },
        { moves: [[16, 0], [16, -16]], expect: [[15, 0], [15, -15]] },
        { moves: [[40, 40]], expect: [[15, 15]] },
        { moves: [[-40, 0], [-41, 0], [-42, 0]], expect: [[-15, 0], [-30, 0], [-30, 0]] },
        { moves: [[5, 31], [5, 32], [5, 33], [5, 34]], expect: [[0, 15], [0, 30], [0, 30], [0, 30]] },
      ];
      for (const { moves, expect } of cases) {
        assert.deepEqual(await dragStrip(page, moves), expect, JSON.stringify(moves));
      }
      // A move without a press on the strip moves nothing: from the board.
      const at = await place(page);
      assert.deepEqual(await dragStrip(page, [[40, 0]], [100, 100]), [[0, 0]]);
      assert.deepEqual(await place(page), at);
    } finally {
      await context.close();
    }
  });

test('a stored place is used where the strip can be taken in the page, else the first place',
  async () => {
    const { context, page } = await game();
    try {
      // The strip is the rows 8 and 9 of the game, from its column 20 to 240.
      const cases = [
        { left: 300, top: 200, at: [300, 200] },
        { left: -200, top: 50, at: [-200, 50] },
        { left: -240, top: 50, at: [-240, 50] },
        { left: -241, top: 50, at: kDefaultPlace },
        { left: 100, top: -9, at: [100, -9] },
        { left: 100, top: -10, at: kDefaultPlace },
        { left: kViewport.width - 20, top: 0, at: kDefaultPlace },
        { left: kViewport.width - 21, top: kViewport.height - 9, at: [kViewport.width - 21, kViewport.height - 9] },
        { left: 100, top: kViewport.height - 8, at: kDefaultPlace },
      ];
      for (const { left, top, at } of cases) {
        await page.evaluate(([l, t]) => {
          localStorage.setItem('Veltrano/Duplora/App Left', String(l));
          localStorage.setItem('Veltrano/Duplora/App Top', String(t));
        }, [left, top]);
        await page.reload();
        await waitReadyOnClock(page);
        assert.deepEqual(await place(page), at, `stored ${left}, ${top}`);
      }
    } finally {
      await context.close();
    }
  });

test('a second tab waits while the first game runs, then starts with what that one stored',
  async () => {
    const context = await browser.newContext({ viewport: kViewport });
    try {
      const first = await openGame(context, server.url);
      const waiting = async (p) => {
        const note = p.locator('.waiting');
        return (await note.count()) === 1 && /open in another tab/.test(await note.textContent());
      };
      const second = await openGame(context, server.url, { clock: false, ready: false });
      const third = await openGame(context, server.url, { clock: false, ready: false });
      for (const p of [second, third]) {
        await p.locator('.waiting').waitFor({ timeout: 10000 });
        assert.ok(await waiting(p));
        assert.equal(await form(p, 'frmMain').count(), 0, 'a waiting tab shows a game');
      }
      await second.screenshot({ path: shotPath('web-second-tab') });
      // The first game plays on, moved and with the sound off; a waiting tab
      // closed meanwhile stores nothing. (A tab behind another draws no frames
      // for the driver to wait on.)
      await first.bringToFront();
      assert.deepEqual(await dragStrip(first, [[31, 0], [31, 16]]), [[15, 0], [30, 15]]);
      await soundOff(first);
      // With its unload handlers run, a close does not wait for the tab to go.
      const thirdGone = third.waitForEvent('close');
      await third.close({ runBeforeUnload: true });
      await thirdGone;
      await first.clock.runFor(20 * kPeriod);
      assert.deepEqual(await storedValues(first), {});
      assert.ok(await waiting(second));

      await clickForm(first, 'frmMain', 230, 22);
      await first.clock.runFor(4 * kPeriod);
      await first.waitForFunction(() => document.body.dataset.ended !== undefined);
      const stored = await storedValues(first);
      assert.equal(stored.Sound, '0');
      await waitReadyOnClock(second);
      assert.equal(await second.locator('.waiting').count(), 0);
      assert.deepEqual(await place(second), [kDefaultPlace[0] + 30, kDefaultPlace[1] + 15]);
      // The keyboard goes to the game in a task of its own after the first
      // board (the context's clock is the test's).
      await second.clock.runFor(kPeriod);
      assert.ok(await focusIn(second, 'div.form[data-form="frmMain"]'));
      assert.equal(await ticked(second, 'Sound'), false);
      assert.deepEqual(await storedValues(second), stored);
      // "Play again" in the first tab waits in turn.
      await Promise.all([first.waitForEvent('load'),
        first.getByRole('button', { name: 'Play again' }).click()]);
      await first.locator('.waiting').waitFor({ timeout: 10000 });
      assert.ok(await waiting(first));
    } finally {
      await context.close();
    }
  });

// A store that takes none of the seven values, or refuses the last one only.
const kRefusals = [
  { name: 'every value', refused: null, dismiss: (box) => box.getByRole('button', { name: 'OK' }).click() },
  { name: 'the last value', refused: 'Veltrano/Duplora/Theme Colors', dismiss: (box, page) => page.keyboard.press('Enter') },
];

for (const { name, refused, dismiss } of kRefusals) {
  test(`a store refusing ${name} at EXIT says so, and the game has ended once it is dismissed`,
    async () => {
      const { context, page } = await game({
        init: (key) => {
          const put = Storage.prototype.setItem;
          Storage.prototype.setItem = function (k, v) {
            if (key === null || k === key) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
            return put.call(this, k, v);
          };
        },
        initArg: refused,
      });
      try {
        // Reading works: the game starts without a word.
        assert.equal(await messageBox(page).count(), 0);
        await clickForm(page, 'frmMain', 230, 22);
        await page.clock.runFor(4 * kPeriod);
        const box = messageBox(page);
        await box.waitFor({ timeout: 5000 });
        assert.equal(await box.getAttribute('aria-label'), 'Duplora');
        assert.match(await box.textContent(), new RegExp(kStoreError.replace(/\//g, '\\/')));
        assert.ok(await focusIn(page, '.message'), 'the message has no keyboard');
        await page.screenshot({ path: shotPath(`web-store-error-${refused ? 'last' : 'all'}`) });
        const values = await storedValues(page);
        assert.equal(Object.keys(values).length, refused ? 6 : 0);
        // Nothing beneath the message takes the pointer.
        await page.mouse.click(30, 30);
        await page.clock.runFor(4 * kPeriod);
        assert.equal(await box.count(), 1);

        await dismiss(box, page);
        await page.clock.runFor(4 * kPeriod);
        assert.equal(await box.count(), 0);
        assert.equal(await page.evaluate(() => document.body.dataset.ended), '1');
        assert.ok(!(await form(page, 'frmMain').isVisible()));
        assert.ok(await focusIn(page, '.play-again'), '"Play again" has no keyboard');
        assert.deepEqual(await storedValues(page), values);
      } finally {
        await context.close();
      }
    });
}
