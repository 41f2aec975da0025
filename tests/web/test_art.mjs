// The double-size art: where the screen has 1.5 device pixels or more per
// pixel, the board's canvas holds twice the pixels and its coins are the
// double-size pictures themselves (assets/*@2x.png, read here by the harness's
// own PNG reader, not the browser's); below that, the single-size pictures.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';

import { Picture, clickForm, launchBrowser, readCanvas, serve, shotPath } from './harness.mjs';
import {
  cellRect, here, kBoard, kCell, kCols, kHeight, kPeriod, kRows, kWidth, openGame, reference, site,
} from './game.mjs';

let server, browser;

before(async () => {
  server = await serve(site());
  browser = await launchBrowser('art');
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const art = (name) => Picture.readPng(path.join(here, '..', '..', 'assets', name));
const kBack2x = art('ficha@2x.png');
const kFaces2x = Array.from({ length: 15 }, (_, k) => art(`tema${100 + k}@2x.png`));
const kBoard1x = reference('seed1-board');

// The device pixels per pixel, and the art's scale the page shows on them.
const kScales = [[1, 1], [1.25, 1], [1.5, 2], [2, 2], [3, 2]];

for (const [ratio, scale] of kScales) {
  test(`at ${ratio} device pixels a pixel the board is the ${scale === 2 ? 'double' : 'single'}-size art`,
    async () => {
      const context = await browser.newContext({ deviceScaleFactor: ratio });
      try {
        const page = await openGame(context, server.url);
        assert.equal(await page.evaluate(() => window.devicePixelRatio), ratio);
        const size = await page.evaluate(() => {
          const c = document.querySelector('div.form[data-form="frmMain"] canvas');
          return [c.width, c.height, c.getBoundingClientRect().width, c.getBoundingClientRect().height];
        });
        assert.deepEqual(size, [kWidth * scale, kHeight * scale, kWidth, kHeight]);
        const at = (r) => ({ x: r.x * scale, y: r.y * scale, width: r.width * scale, height: r.height * scale });
        if (scale === 1) {
          const shown = await readCanvas(page, 'frmMain', kBoard);
          assert.equal(shown.differences(kBoard1x), 0);
          return;
        }
        for (let row = 0; row < kRows; row++) {
          for (let col = 0; col < kCols; col++) {
            const shown = await readCanvas(page, 'frmMain', at(cellRect(col, row)));
            const n = shown.differences(kBack2x);
            if (n) shown.savePng(shotPath(`failed-back-2x-${ratio}`));
            assert.equal(n, 0, `cell ${col}, ${row}: ${n} pixels differ from ficha@2x.png`);
          }
        }
        // Turned coins come to rest on double-size faces.
        for (const [col, row] of [[2, 1], [5, 4]]) {
          const r = cellRect(col, row);
          await clickForm(page, 'frmMain', r.x + 17, r.y + 17);
          await page.clock.runFor(3 * kPeriod + 10);
          const face = await readCanvas(page, 'frmMain', at(r));
          assert.ok(kFaces2x.some((f) => f.equals(face)), `cell ${col}, ${row} shows no double-size face`);
          await page.clock.runFor(10 * kPeriod);
        }
        if (ratio === 2) {
          // What the screen shows: the canvas's pixels one for one.
          const file = shotPath('web-board-2x');
          const box = await page.locator('div.form[data-form="frmMain"]').boundingBox();
          await page.screenshot({ path: file, clip: { x: box.x, y: box.y, width: kWidth, height: kHeight } });
          const shot = Picture.readPng(file);
          assert.equal(shot.width, kWidth * 2);
          const r = at(cellRect(0, 0));
          assert.equal(shot.crop(r.x, r.y, r.width, r.height).differences(kBack2x), 0);
          assert.equal(kCell * 2, kBack2x.width);
        }
      } finally {
        await context.close();
      }
    });
}

// Each pixel of a picture as two by two.
function doubled(p) {
  const d = new Picture(p.width * 2, p.height * 2);
  for (let y = 0; y < d.height; y++) {
    for (let x = 0; x < d.width; x++) {
      const from = ((y >> 1) * p.width + (x >> 1)) * 4;
      p.rgba.copy(d.rgba, (y * d.width + x) * 4, from, from + 4);
    }
  }
  return d;
}

test('where the double-size art cannot be fetched, the board is the single-size art, each pixel doubled',
  async () => {
    const context = await browser.newContext({ deviceScaleFactor: 2 });
    try {
      const asked = [];
      await context.route((url) => url.pathname.startsWith('/art/'), (route) => {
        asked.push(route.request().url());
        return route.abort();
      });
      const page = await openGame(context, server.url);
      assert.ok(asked.length > 0, 'the page asked for no double-size art');
      const shown = await readCanvas(page, 'frmMain',
        { x: kBoard.x * 2, y: kBoard.y * 2, width: kBoard.width * 2, height: kBoard.height * 2 });
      const n = shown.differences(doubled(kBoard1x));
      if (n) shown.savePng(shotPath('failed-board-no-art'));
      assert.equal(n, 0, `${n} pixels differ from the single-size board doubled`);
    } finally {
      await context.close();
    }
  });
