// Driving the game's page: opened under the browser's fake clock (the deal's
// seed is the calendar second, the 50 ms timers run only as the test moves the
// clock on), its board read off the main form's canvas, coins turned with the
// pointer or the keys, and a player that plays a whole game by memory.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { Picture, clickForm, form, formPoint, readCanvas, shotPath } from './harness.mjs';

export const here = path.dirname(fileURLToPath(import.meta.url));
export const kCell = 35, kCols = 6, kRows = 5;
export const kBoard = { x: 25, y: 55, width: 210, height: 175 };
export const kWidth = 261, kHeight = 321;
export const kPeriod = 50;
export const kKeyPath = 'Veltrano/Duplora/';

export function cellRect(col, row) {
  return { x: kBoard.x + kCell * col, y: kBoard.y + kCell * row, width: kCell, height: kCell };
}

export function site() {
  const dir = process.env.DUPLORA_SITE;
  if (!dir) throw new Error('DUPLORA_SITE names no folder with the page');
  return dir;
}

// The committed pictures of the Linux program that the page must match.
export function reference(name) {
  return Picture.readPng(path.join(here, 'reference', `${name}.png`));
}

// A page of the game with the calendar clock at `seconds` (the deal's seed) and
// the timers in the test's hands. Loading, compiling and the fonts run on the
// browser's own time; the clock is moved on in small steps until the first
// board is drawn.
// The context's clock is installed once: `clock: false` opens another tab on
// the clock an earlier one installed; `ready: false` does not wait for the
// first board.
export async function openGame(context, url, { seconds = 1, before, clock = true, ready = true } = {}) {
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
  // Installed half a second early and paused on the second itself: the clock
  // runs on from its install, and cannot be paused in its past.
  if (clock) {
    await page.clock.install({ time: seconds * 1000 - 500 });
    await page.clock.pauseAt(seconds * 1000);
  }
  await page.addInitScript(kSmallTimerIds);
  if (before) await before(page);
  await page.goto(url);
  if (ready) await waitReadyOnClock(page);
  return page;
}

// The fake clock numbers its timers from 10^12; a browser's own are small
// integers (a WebIDL long), which is what the page keeps them in. The fake
// timers are handed out under small numbers of their own.
const kSmallTimerIds = `(() => {
  const ids = new Map();
  let next = 1;
  for (const [make, clear] of [['setTimeout', 'clearTimeout'], ['setInterval', 'clearInterval']]) {
    const m = window[make].bind(window), c = window[clear].bind(window);
    window[make] = (...a) => { const id = next++; ids.set(id, m(...a)); return id; };
    window[clear] = (id) => { if (ids.has(id)) { c(ids.get(id)); ids.delete(id); } };
  }
})();`;

export async function waitReadyOnClock(page, timeout = 60000) {
  const end = Date.now() + timeout;
  while (!(await page.evaluate(() => document.body && document.body.dataset.ready !== undefined))) {
    if (Date.now() > end) throw new Error('the page set no ready mark');
    await page.clock.runFor(10);
    await new Promise((r) => setTimeout(r, 10));
  }
}

export async function board(page) {
  return readCanvas(page, 'frmMain', kBoard);
}

export async function cell(page, col, row) {
  return readCanvas(page, 'frmMain', cellRect(col, row));
}

export async function window(page) {
  return readCanvas(page, 'frmMain', { x: 0, y: 0, width: kWidth, height: kHeight });
}

// Every cell shows the back, `inset` pixels of each cell's edge left out (where
// the focus frame is drawn).
export async function allBacks(page, back, inset = 0) {
  const b = await board(page);
  const n = kCell - 2 * inset;
  const backIn = back.crop(inset, inset, n, n);
  for (let row = 0; row < kRows; row++) {
    for (let col = 0; col < kCols; col++) {
      if (!b.crop(kCell * col + inset, kCell * row + inset, n, n).equals(backIn)) return false;
    }
  }
  return true;
}

// The open message box (the win message), if any.
export function messageBox(page) {
  return page.locator('[role=alertdialog]');
}

// Hands that turn a coin: a click on it, or the keys alone (Home and Page Up
// to the top-left cell, arrows from there, Space). The keys' hands leave out
// the focus frame drawn on the cell's edge when they look at it.
export function pointerHands(page) {
  return {
    inset: 0,
    async turn(col, row) {
      const r = cellRect(col, row);
      await clickForm(page, 'frmMain', r.x + 17, r.y + 17);
    },
  };
}

export const kFocusLine = 2;

export function keyHands(page) {
  return {
    inset: kFocusLine + 1,
    async turn(col, row) {
      await page.keyboard.press('Home');
      await page.keyboard.press('PageUp');
      for (let i = 0; i < col; i++) await page.keyboard.press('ArrowRight');
      for (let i = 0; i < row; i++) await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Space');
    },
  };
}

function key(pic) {
  return pic.rgba.toString('base64');
}

// Plays a whole game by memory, every face read off the canvas. A flip ends
// three periods after its click; a found pair vanishes in the five that follow.
export class Player {
  constructor(page, hands, back) {
    this.page = page;
    this.hands = hands;
    this.back = back;
    this.unknown = [];
    for (let row = 0; row < kRows; row++) {
      for (let col = 0; col < kCols; col++) this.unknown.push([col, row]);
    }
    this.known = new Map(); // face -> cell
    this.found = 0;
  }

  async look(col, row) {
    const pic = await cell(this.page, col, row);
    const i = this.hands.inset;
    return i ? pic.crop(i, i, kCell - 2 * i, kCell - 2 * i) : pic;
  }

  // Turns a coin and returns its face, read once the flip has ended.
  async turn([col, row]) {
    await this.hands.turn(col, row);
    await this.page.clock.runFor(3 * kPeriod + 10);
    const face = await this.look(col, row);
    const i = this.hands.inset;
    const back = i ? this.back.crop(i, i, kCell - 2 * i, kCell - 2 * i) : this.back;
    if (face.equals(back)) {
      const shot = shotPath(`failed-turn-${col}-${row}`);
      await this.page.screenshot({ path: shot });
      throw new Error(`the coin at ${col}, ${row} did not turn (see ${shot})`);
    }
    return face;
  }

  async settle() {
    await this.page.clock.runFor(6 * kPeriod);
  }

  // One turn of two coins; true when it found a pair.
  async step() {
    // A pair already known is turned first.
    for (const [face, cells] of this.known) {
      if (cells.length === 2) {
        this.known.delete(face);
        await this.turn(cells[0]);
        await this.turn(cells[1]);
        await this.settle();
        this.found++;
        return true;
      }
    }
    const a = this.unknown.shift();
    const fa = key(await this.turn(a));
    if (this.known.has(fa)) {
      const other = this.known.get(fa)[0];
      this.known.delete(fa);
      await this.turn(other);
      await this.settle();
      this.found++;
      return true;
    }
    const b = this.unknown.shift();
    const fb = key(await this.turn(b));
    await this.settle();
    if (fb === fa) {
      this.found++;
      return true;
    }
    this.known.set(fa, [a]);
    if (this.known.has(fb)) this.known.get(fb).push(b);
    else this.known.set(fb, [b]);
    return false;
  }

  async playToTheEnd() {
    let turns = 0;
    while (this.found < 15) {
      await this.step();
      if (++turns > 60) throw new Error(`no end after ${turns} turns, ${this.found} pairs found`);
    }
  }
}

export { form };

// The seven values in the page's storage, by name.
export async function storedValues(page) {
  const all = await page.evaluate(() => ({ ...localStorage }));
  const out = {};
  for (const [k, v] of Object.entries(all)) {
    if (k.startsWith(kKeyPath)) out[k.slice(kKeyPath.length)] = v;
  }
  return out;
}

// Where the main form lies in the page.
export async function place(page) {
  const box = await form(page, 'frmMain').boundingBox();
  return box ? [box.x, box.y] : null;
}

// A drag by the strip: pressed at a point of it, then the pointer moved to each
// offset from there in turn (one move event each), then released. The form's
// offset from where it lay at the press, after each move.
export async function dragStrip(page, offsets, grip = [100, 8]) {
  const start = await place(page);
  const p = await formPoint(page, 'frmMain', grip[0], grip[1]);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  const seen = [];
  for (const [dx, dy] of offsets) {
    await page.mouse.move(p.x + dx, p.y + dy);
    const now = await place(page);
    seen.push([now[0] - start[0], now[1] - start[1]]);
  }
  await page.mouse.up();
  await page.clock.runFor(2 * kPeriod);
  return seen;
}

// The configuration panel's Sound box switched off with the pointer, and the
// panel closed with its OK.
export async function soundOff(page) {
  await clickForm(page, 'frmMain', 161, 22);
  await page.clock.runFor(2 * kPeriod);
  await clickForm(page, 'frmMain', 43, 89);
  await page.clock.runFor(2 * kPeriod);
  await form(page, 'frmMain').getByRole('button', { name: 'OK' }).click();
  await page.clock.runFor(2 * kPeriod);
}

// Whether a box of the configuration panel is ticked, by its caption: the
// panel opened with the pointer, as a player reads it, and closed with its OK.
export async function ticked(page, caption) {
  await clickForm(page, 'frmMain', 161, 22);
  await page.clock.runFor(2 * kPeriod);
  const on = await form(page, 'frmMain').locator('label', { hasText: caption }).locator('input')
    .evaluate((i) => i.checked);
  await form(page, 'frmMain').getByRole('button', { name: 'OK' }).click();
  await page.clock.runFor(2 * kPeriod);
  return on;
}
