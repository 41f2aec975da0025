// The harness checked against a small page of its own (stand_in/index.html), so
// that a fault in the game cannot hide a fault in the harness and the other way
// round.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { Picture, clickForm, form, launch, readCanvas, serve, shotPath, waitReady }
  from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const kBlue = 0x3060c0, kMagenta = 0xff00ff;
let server, browser;

before(async () => {
  server = await serve(path.join(here, 'stand_in'));
  browser = await launch('harness');
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function openStandIn() {
  const page = await browser.context.newPage();
  await page.goto(server.url);
  await waitReady(page);
  return page;
}

test('the server answers inside its folder only, on 127.0.0.1, and counts what it sent', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'serve-'));
  try {
    const text = 'abc'.repeat(1000);
    writeFileSync(path.join(dir, 'a.txt'), text);
    writeFileSync(path.join(dir, 'b.wasm'), Buffer.from([0, 97, 115, 109]));
    const plain = await serve(dir);
    const zipped = await serve(dir, { gzip: true });
    try {
      assert.match(plain.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
      const a = await fetch(plain.url + 'a.txt');
      assert.equal(await a.text(), text);
      assert.equal(plain.sent.bytes, text.length);
      const wasm = await fetch(plain.url + 'b.wasm');
      assert.equal(wasm.headers.get('content-type'), 'application/wasm');
      await wasm.arrayBuffer();
      assert.equal((await fetch(plain.url + 'missing.txt')).status, 404);
      assert.equal((await fetch(plain.url + '..%2f..%2fetc%2fpasswd')).status, 403);
      // fetch() asks for gzip and undoes it: the count is the compressed size.
      const z = await fetch(zipped.url + 'a.txt');
      assert.equal(z.headers.get('content-encoding'), 'gzip');
      assert.equal(await z.text(), text);
      assert.equal(zipped.sent.bytes, zlib.gzipSync(text, { level: 9 }).length);
      assert.ok(zipped.sent.bytes < text.length / 10);
    } finally {
      await plain.close();
      await zipped.close();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the browser keeps its profile, home and cache in its own folder, removed at the end', async () => {
  const b = await launch('profile');
  const folder = b.folder;
  try {
    const page = await b.context.newPage();
    await page.goto(server.url);
    await waitReady(page);
    assert.ok(existsSync(path.join(folder, 'profile')));
    assert.ok(readdirSync(path.join(folder, 'profile')).length > 0);
  } finally {
    await b.close();
  }
  assert.ok(!existsSync(folder));
});

test('a form is read off its canvas, and the canvas shows what the screen shows', async () => {
  const page = await openStandIn();
  const pic = await readCanvas(page, 'frmMain');
  assert.equal(pic.width, 261);
  assert.equal(pic.height, 321);
  assert.equal(pic.share(kBlue), 1);
  // The same pixels through a screenshot (a PNG of Chromium's, with its row
  // filters), the cut corner showing the page beneath.
  const box = await form(page, 'frmMain').boundingBox();
  assert.deepEqual(box, { x: 40, y: 30, width: 261, height: 321 });
  const file = shotPath('harness-stand-in');
  await page.screenshot({ path: file, clip: box });
  const shot = Picture.readPng(file);
  assert.equal(shot.crop(20, 20, 241, 301).differences(pic.crop(20, 20, 241, 301)), 0);
  assert.equal(shot.crop(0, 0, 20, 20).share(kMagenta), 1);
  assert.equal(shot.at(20, 0), kBlue);
  assert.equal(shot.at(0, 20), kBlue);
  await page.close();
});

test('a PNG written is read back the same', () => {
  const pic = new Picture(7, 3);
  for (let i = 0; i < pic.rgba.length; i++) pic.rgba[i] = (i * 37) & 0xff;
  for (let i = 3; i < pic.rgba.length; i += 4) pic.rgba[i] = 255;
  const file = shotPath('harness-round-trip');
  pic.savePng(file);
  const back = Picture.readPng(file);
  assert.equal(back.width, 7);
  assert.equal(back.height, 3);
  assert.ok(back.rgba.equals(pic.rgba));
  const other = Picture.fromRgba(7, 3, pic.rgba);
  other.rgba[4 * 8] ^= 1;
  assert.equal(back.differences(other), 1);
});

test('under a fixed clock a cell shows its frames at their times, not before', async () => {
  // The clock belongs to the browser's context: a browser of its own.
  const b = await launch('clock');
  try {
    const page = await b.context.newPage();
    await page.clock.install({ time: 1000 });
    await page.goto(server.url);
    await page.clock.runFor(20);
    await waitReady(page);
    await page.clock.pauseAt(5000);
    const cell = { x: 25 + 35 * 2, y: 55 + 35 * 3, width: 35, height: 35 };
    await clickForm(page, 'frmMain', cell.x + 17, cell.y + 17);
    const seen = [];
    for (const step of [0, 49, 1, 49, 1, 49, 1, 100]) {
      await page.clock.runFor(step);
      seen.push((await readCanvas(page, 'frmMain', cell)).at(17, 17));
    }
    assert.deepEqual(seen.map((c) => c.toString(16)),
      ['ff0000', 'ff0000', 'ff00', 'ff00', 'ff', 'ff', 'ff', 'ff']);
    // Only that cell changed.
    const pic = await readCanvas(page, 'frmMain');
    assert.equal(pic.at(cell.x - 1, cell.y), kBlue);
    assert.equal(pic.at(cell.x + 35, cell.y + 34), kBlue);
  } finally {
    await b.close();
  }
});

test('clicks outside the outline reach the page beneath, inside they do not', async () => {
  const page = await openStandIn();
  const beneath = () => page.evaluate(() => Number(document.body.dataset.beneath));
  await clickForm(page, 'frmMain', 5, 5);
  assert.equal(await beneath(), 1);
  await clickForm(page, 'frmMain', 25, 5);
  await clickForm(page, 'frmMain', 5, 25);
  assert.equal(await beneath(), 1);
  await page.mouse.click(10, 10);
  assert.equal(await beneath(), 2);
  await page.close();
});

test('the ARIA grid is read as a screen reader reads it', async () => {
  const page = await openStandIn();
  const grid = page.getByRole('grid', { name: 'Board' });
  assert.equal(await grid.getByRole('row').count(), 5);
  const names = await grid.getByRole('gridcell').evaluateAll(
    (cells) => cells.map((c) => c.getAttribute('aria-label')));
  assert.equal(names.length, 30);
  assert.equal(names[0], 'Coin A1');
  assert.equal(names[29], 'Coin F5');
  await page.close();
});

test('under the game\'s fake clock, timers are numbered as a browser numbers them', async () => {
  const { openGame } = await import('./game.mjs');
  const b = await launch('timer-ids');
  try {
    const page = await openGame(b.context, server.url);
    const got = await page.evaluate(() => {
      let ticks = 0;
      const id = setInterval(() => { ticks++; }, 50);
      window.stop = () => clearInterval(id);
      window.ticks = () => ticks;
      return id;
    });
    assert.ok(Number.isInteger(got) && got > 0 && got < 2 ** 31, `timer ${got}`);
    await page.clock.runFor(120);
    await page.evaluate(() => window.stop());
    await page.clock.runFor(200);
    assert.equal(await page.evaluate(() => window.ticks()), 2);
  } finally {
    await b.close();
  }
});
