// The game in headless Chromium: the seed-1 deal and a coin's frames as the
// Linux program shows them, whole games won with the pointer and with the keys
// alone, and the themes dialog open while the win message arrives.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { Picture, clickForm, form, launch, serve, shotPath } from './harness.mjs';
import {
  Player, allBacks, cell, cellRect, kBoard, kCell, kCols, kPeriod, kRows, keyHands,
  messageBox, openGame, pointerHands, reference, site, window,
} from './game.mjs';

let server, browser;

before(async () => {
  server = await serve(site());
  browser = await launch('game');
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function fresh() {
  // Each game in a context of its own clock: a new browser tab would share it.
  const b = await launch('game-page');
  try {
    const page = await openGame(b.context, server.url);
    return { b, page, back: await cell(page, 0, 0) };
  } catch (e) {
    await b.close();
    throw e;
  }
}

// The faces of a whole deal: each coin turned in turn, two by two; the second
// coin of an equal pair shows the first's face before both vanish.
async function readDeal(page) {
  const deal = new Picture(kBoard.width, kBoard.height);
  let first = null;
  for (let k = 0; k < kCols * kRows; k++) {
    const col = k % kCols, row = Math.floor(k / kCols);
    const r = cellRect(col, row);
    await clickForm(page, 'frmMain', r.x + 17, r.y + 17);
    await page.clock.runFor(3 * kPeriod + 10);
    const face = await cell(page, col, row);
    for (let y = 0; y < kCell; y++) {
      face.rgba.copy(deal.rgba, ((row * kCell + y) * kBoard.width + col * kCell) * 4,
        y * kCell * 4, (y + 1) * kCell * 4);
    }
    if (k % 2 === 0) first = face;
    else if (face.equals(first)) await page.clock.runFor(6 * kPeriod);
  }
  return deal;
}

function samePicture(expected, actual, name) {
  const n = actual.differences(expected);
  if (n !== 0) {
    actual.savePng(shotPath(`failed-${name}-actual`));
    expected.savePng(shotPath(`failed-${name}-expected`));
  }
  assert.equal(n, 0, `${name}: ${n} pixels differ (shots failed-${name}-*.png)`);
}

test('the seed-1 deal read off the canvas is the Linux program\'s', async () => {
  const { b, page, back } = await fresh();
  try {
    const first = await window(page);
    first.savePng(shotPath('web-first-board'));
    samePicture(reference('seed1-board'), first.crop(kBoard.x, kBoard.y, kBoard.width, kBoard.height),
      'seed1-board');
    assert.ok(await allBacks(page, back));
    const deal = await readDeal(page);
    deal.savePng(shotPath('web-seed1-deal'));
    samePicture(reference('seed1-deal'), deal, 'seed1-deal');
  } finally {
    await b.close();
  }
});

test('a clicked coin shows its frames one period apart, then its face, as on Linux', async () => {
  const { b, page, back } = await fresh();
  try {
    const [col, row] = [2, 3];
    const r = cellRect(col, row);
    await clickForm(page, 'frmMain', r.x + 17, r.y + 17);
    // What the cell shows just before and at each period after the click.
    const seen = [];
    for (const step of [kPeriod - 1, 1, kPeriod - 1, 1, kPeriod - 1, 1, 3 * kPeriod]) {
      await page.clock.runFor(step);
      seen.push(await cell(page, col, row));
    }
    const frames = reference('seed1-flip'); // frame 0, frame 1, the face, side by side
    const ref = (i) => frames.crop(kCell * i, 0, kCell, kCell);
    samePicture(back, seen[0], 'flip-before-frame-0');
    samePicture(ref(0), seen[1], 'flip-frame-0');
    samePicture(ref(0), seen[2], 'flip-before-frame-1');
    samePicture(ref(1), seen[3], 'flip-frame-1');
    samePicture(ref(1), seen[4], 'flip-before-face');
    samePicture(ref(2), seen[5], 'flip-face');
    samePicture(ref(2), seen[6], 'flip-face-stays');
    // No other cell changed.
    for (let rw = 0; rw < kRows; rw++) {
      for (let c = 0; c < kCols; c++) {
        if (c !== col || rw !== row) assert.ok((await cell(page, c, rw)).equals(back), `cell ${c}, ${rw}`);
      }
    }
  } finally {
    await b.close();
  }
});

async function winAndDismiss(page, back, hands, name) {
  const player = new Player(page, hands, back);
  await player.playToTheEnd();
  const box = messageBox(page);
  await box.waitFor({ timeout: 10000 });
  assert.equal(await box.getAttribute('aria-label'), 'Duplora');
  await page.screenshot({ path: shotPath(`web-${name}-win-message`) });
  // The new deal waits for the message.
  await page.clock.runFor(10 * kPeriod);
  assert.ok(!(await allBacks(page, back, hands.inset)));
  return box;
}

test('a whole game is won with the pointer, and the new deal follows the win message', async () => {
  const { b, page, back } = await fresh();
  try {
    const box = await winAndDismiss(page, back, pointerHands(page), 'pointer');
    await box.getByRole('button', { name: 'OK' }).click();
    await page.clock.runFor(10 * kPeriod);
    assert.equal(await box.count(), 0);
    assert.ok(await allBacks(page, back));
  } finally {
    await b.close();
  }
});

test('a whole game is won with the keys alone', async () => {
  const { b, page, back } = await fresh();
  try {
    let pointer = 0;
    await page.exposeFunction('notePointer', () => { pointer++; });
    await page.evaluate(() => {
      for (const t of ['mousedown', 'mouseup', 'click', 'pointerdown']) {
        document.addEventListener(t, () => window.notePointer(), true);
      }
    });
    const box = await winAndDismiss(page, back, keyHands(page), 'keys');
    await page.keyboard.press('Enter');
    await page.clock.runFor(10 * kPeriod);
    assert.equal(await box.count(), 0);
    assert.ok(await allBacks(page, back, keyHands(page).inset));
    assert.equal(pointer, 0, 'a pointer event reached the page');
  } finally {
    await b.close();
  }
});

test('the win message arrives while the themes dialog is open, and both close in turn', async () => {
  const { b, page, back } = await fresh();
  try {
    const player = new Player(page, pointerHands(page), back);
    // All pairs but the last, then the last pair's first coin and the click
    // on its second; the dialog opens before that flip ends.
    while (player.found < 14) await player.step();
    const left = [...player.unknown, ...[...player.known.values()].flat()];
    assert.equal(left.length, 2);
    await player.turn(left[0]);
    const r = cellRect(...left[1]);
    await clickForm(page, 'frmMain', r.x + 17, r.y + 17);
    await page.keyboard.press('Alt+T');
    await page.clock.runFor(4 * kPeriod);
    const themes = form(page, 'frmTemas');
    assert.ok(await themes.isVisible(), 'the themes dialog is not open');
    const box = messageBox(page);
    await box.waitFor({ timeout: 10000 });
    await page.screenshot({ path: shotPath('web-themes-and-win-message') });
    // The message lies above the dialog and takes the keyboard.
    const z = async (l) => Number(await l.evaluate((e) => getComputedStyle(e).zIndex));
    assert.ok(await z(box) > await z(themes));
    await box.getByRole('button', { name: 'OK' }).click();
    await page.clock.runFor(4 * kPeriod);
    assert.equal(await box.count(), 0);
    assert.ok(await themes.isVisible(), 'the dialog closed with the message');
    // The new deal follows the message; the dialog's OK deals once more.
    assert.ok(await allBacks(page, back));
    await themes.getByRole('button', { name: 'OK' }).click();
    await page.clock.runFor(4 * kPeriod);
    assert.ok(!(await themes.isVisible()));
    assert.ok(await allBacks(page, back));
  } finally {
    await b.close();
  }
});
