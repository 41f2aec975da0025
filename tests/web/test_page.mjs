// The game as a part of its page: the outline lets the pointer and the eye
// through to the page beneath, the seven values survive a reload, the banner
// asks for the home page in a new tab (intercepted, never fetched).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { Picture, clickForm, form, formPoint, launch, serve, shotPath } from './harness.mjs';
import { allBacks, cell, kHeight, kKeyPath, kPeriod, kWidth, openGame, site, waitReadyOnClock }
  from './game.mjs';

const kHomePage = process.env.DUPLORA_HOME_PAGE || 'https://www.example.org/duplora';
let server;

before(async () => {
  server = await serve(site());
});
after(async () => {
  await server?.close();
});

async function fresh(name) {
  const b = await launch(name);
  try {
    // Nothing leaves the machine: any address but the page's own is refused.
    const elsewhere = [];
    await b.context.route((url) => !url.href.startsWith(server.url), (route) => {
      elsewhere.push(route.request().url());
      return route.abort();
    });
    const page = await openGame(b.context, server.url);
    return { b, page, back: await cell(page, 0, 0), elsewhere };
  } catch (e) {
    await b.close();
    throw e;
  }
}

test('outside the outline the pointer and the eye reach the page beneath', async () => {
  const { b, page, back } = await fresh('outline');
  try {
    await page.evaluate(() => {
      window.beneath = [];
      document.addEventListener('pointerdown', (e) => {
        if (!e.target.closest('.form')) window.beneath.push([e.clientX, e.clientY]);
      }, true);
    });
    // The same points as the desktop's window outline is checked at.
    const points = [
      [130, 1, true], [1, 30, true], [259, 30, true], [20, 300, true],
      [240, 300, true], [130, 319, true], [0, 0, false], [130, 0, false],
      [5, 5, false], [0, 30, false], [260, 30, false], [5, 300, false],
      [250, 300, false], [130, 320, false], [260, 320, false], [2, 2, false],
    ];
    const origin = await formPoint(page, 'frmMain', 0, 0);
    const file = shotPath('web-outline');
    await page.screenshot({ path: file, clip: { ...origin, width: kWidth, height: kHeight } });
    const shot = Picture.readPng(file);
    const pageColour = shot.at(0, 0);
    for (const [x, y, inside] of points) {
      assert.equal(shot.at(x, y) === pageColour, !inside, `the eye at ${x}, ${y}`);
    }
    for (const [x, y, inside] of points) {
      const before = (await page.evaluate(() => window.beneath.length));
      await clickForm(page, 'frmMain', x, y);
      await page.clock.runFor(2 * kPeriod);
      const now = await page.evaluate(() => window.beneath);
      assert.equal(now.length - before, inside ? 0 : 1, `a click at ${x}, ${y}`);
      if (!inside) assert.deepEqual(now[now.length - 1], [origin.x + x, origin.y + y]);
    }
    // Nothing of the game reacted to the clicks inside: the board is as dealt.
    await page.clock.runFor(10 * kPeriod);
    assert.ok(await allBacks(page, back));
  } finally {
    await b.close();
  }
});

async function stored(page) {
  const all = await page.evaluate(() => ({ ...localStorage }));
  const out = {};
  for (const [k, v] of Object.entries(all)) {
    if (k.startsWith('Veltrano/Duplora/')) out[k.slice('Veltrano/Duplora/'.length)] = v;
  }
  return out;
}

async function exit(page) {
  await clickForm(page, 'frmMain', 230, 22);
  await page.clock.runFor(10 * kPeriod);
  await page.waitForFunction(() => document.body.dataset.ended !== undefined);
}

test('the seven values the player changed survive a reload', async () => {
  const { b, page } = await fresh('reload');
  try {
    assert.equal(kKeyPath, 'Veltrano/Duplora/');
    // The strip dragged right and down: the game moves in 15-pixel steps.
    const start = await form(page, 'frmMain').boundingBox();
    const grip = await formPoint(page, 'frmMain', 100, 8);
    await page.mouse.move(grip.x, grip.y);
    await page.mouse.down();
    await page.mouse.move(grip.x + 16, grip.y + 8, { steps: 2 });
    await page.mouse.move(grip.x + 31, grip.y + 16, { steps: 2 });
    await page.mouse.up();
    await page.clock.runFor(2 * kPeriod);
    const moved = await form(page, 'frmMain').boundingBox();
    assert.deepEqual([moved.x - start.x, moved.y - start.y], [30, 15]);
    // The configuration panel: sound, always on top and the tray option, each
    // box clicked once, then its OK.
    await clickForm(page, 'frmMain', 161, 22);
    await page.clock.runFor(2 * kPeriod);
    for (const [x, y] of [[43, 89], [43, 129], [42, 170]]) {
      await clickForm(page, 'frmMain', x, y);
      await page.clock.runFor(2 * kPeriod);
    }
    await page.screenshot({ path: shotPath('web-config-changed') });
    await form(page, 'frmMain').getByRole('button', { name: 'OK' }).click();
    await page.clock.runFor(2 * kPeriod);
    // The themes dialog: the colours set, then its OK.
    await page.keyboard.press('Alt+T');
    await page.clock.runFor(2 * kPeriod);
    const themes = form(page, 'frmTemas');
    await clickForm(page, 'frmTemas', 296 + 48, 10 + 8);
    await themes.getByRole('button', { name: 'OK' }).click();
    await page.clock.runFor(4 * kPeriod);
    await exit(page);
    const first = await stored(page);
    assert.deepEqual(Object.keys(first).sort(), ['Always On Top', 'App Left', 'App Top',
      'Icon On Tray', 'Sound', 'Theme Colors', 'Theme Default']);
    const defaults = { 'App Left': String(start.x), 'App Top': String(start.y),
      'Always On Top': '1', 'Icon On Tray': '1', Sound: '1', 'Theme Default': '1', 'Theme Colors': '0' };
    for (const [k, v] of Object.entries(defaults)) assert.notEqual(first[k], v, `${k} did not change`);
    assert.equal(first['App Left'], String(start.x + 30));
    assert.equal(first['App Top'], String(start.y + 15));

    // A reload starts from what was stored and, ended at once, stores the same.
    await page.reload();
    await waitReadyOnClock(page);
    const again = await form(page, 'frmMain').boundingBox();
    assert.deepEqual([again.x, again.y], [moved.x, moved.y]);
    assert.equal(await form(page, 'frmMain').getAttribute('data-stay-on-top'), '0');
    await exit(page);
    assert.deepEqual(await stored(page), first);
  } finally {
    await b.close();
  }
});

test('the banner asks for the home page in a new tab, which is never fetched', async () => {
  const { b, page, back, elsewhere } = await fresh('banner');
  try {
    const asked = [];
    await b.context.route(kHomePage, (route) => {
      asked.push(route.request().url());
      return route.fulfill({ status: 200, contentType: 'text/html', body: '<title>home</title>' });
    });
    // The board's clicks ask for nothing.
    await clickForm(page, 'frmMain', 25 + 17, 55 + 17);
    await page.clock.runFor(6 * kPeriod);
    assert.deepEqual(asked, []);
    const opened = b.context.waitForEvent('page', { timeout: 10000 });
    await clickForm(page, 'frmMain', 40, 274);
    const tab = await opened;
    await tab.waitForURL(kHomePage, { timeout: 10000 });
    assert.deepEqual(asked, [kHomePage]);
    // No way back to the game from the new tab.
    assert.equal(await tab.evaluate(() => window.opener), null);
    assert.deepEqual(elsewhere, []);
    assert.ok(!(await allBacks(page, back)));
  } finally {
    await b.close();
  }
});
