// The keyboard through the page's own elements: Tab and Shift+Tab go round the
// configuration panel's boxes and button and the themes dialog's radio buttons
// and OK panel, and the keys use them as on the desktop.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { form, launchBrowser, serve, shotPath } from './harness.mjs';
import { allBacks, cell, kKeyPath, kPeriod, openGame, site, storedValues } from './game.mjs';

let server, browser;

before(async () => {
  server = await serve(site());
  browser = await launchBrowser('controls');
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A game in a context of its own, with these values stored before its start
// (by their names under the key path).
async function game(stored = {}) {
  const context = await browser.newContext();
  const page = await openGame(context, server.url, {
    before: (p) => p.addInitScript(([path, values]) => {
      for (const [name, value] of Object.entries(values)) localStorage.setItem(path + name, value);
    }, [kKeyPath, stored]),
  });
  return { context, page, back: await cell(page, 0, 0) };
}

// The element with the keyboard, by what a screen reader calls it, and the form
// it lies in.
async function focused(page) {
  return page.evaluate(() => {
    const a = document.activeElement;
    const where = a.closest('div.form');
    const label = a.closest('label');
    const name = label ? label.textContent : a.getAttribute('aria-label') || a.textContent;
    return `${where ? where.dataset.form : '-'}: ${name.trim()}`;
  });
}

async function press(page, key) {
  await page.keyboard.press(key);
  await page.clock.runFor(2 * kPeriod);
}

// Where the keyboard is after each key: Tab goes round in the tab order and
// comes back to the first, Shift+Tab the other way.
async function round(page, keys) {
  const seen = [];
  for (const key of keys) {
    await press(page, key);
    seen.push(await focused(page));
  }
  return seen;
}

const box = (page, caption) => form(page, 'frmMain').locator('label', { hasText: caption }).locator('input');
const radio = (page, caption) => form(page, 'frmTemas').locator('label', { hasText: caption }).locator('input');

test('Tab goes round the configuration panel\'s boxes and OK; Space ticks, Enter closes', async () => {
  const { context, page, back } = await game();
  try {
    await press(page, 'Control+Comma');
    const panel = form(page, 'frmMain').locator('div:has(> label)');
    assert.ok(await panel.isVisible(), 'no configuration panel');
    assert.equal(await focused(page), 'frmMain: Icon on system tray');
    const main = (names) => names.map((n) => `frmMain: ${n}`);
    assert.deepEqual(await round(page, ['Tab', 'Tab', 'Tab', 'Tab']),
      main(['Always on top', 'Sound', 'OK', 'Icon on system tray']));
    assert.deepEqual(await round(page, ['Shift+Tab', 'Shift+Tab', 'Shift+Tab', 'Shift+Tab']),
      main(['OK', 'Sound', 'Always on top', 'Icon on system tray']));
    // Space ticks the box with the keyboard only; the board's keys stay off
    // the board while a box has it.
    const states = async () => Promise.all(['Icon on system tray', 'Always on top', 'Sound']
      .map((c) => box(page, c).evaluate((i) => i.checked)));
    assert.deepEqual(await states(), [true, true, true]);
    await press(page, 'Tab');
    await press(page, 'Space');
    assert.deepEqual(await states(), [true, false, true]);
    assert.equal(await focused(page), 'frmMain: Always on top');
    assert.equal(await form(page, 'frmMain').getAttribute('data-stay-on-top'), '0');
    await press(page, 'Tab');
    await press(page, 'Space');
    assert.deepEqual(await states(), [true, false, false]);
    await page.screenshot({ path: shotPath('web-config-keys') });
    assert.ok(await allBacks(page, back, 3), 'a key turned a coin');
    // Enter on OK closes the panel; the keyboard is the board's again.
    await press(page, 'Tab');
    assert.equal(await focused(page), 'frmMain: OK');
    await press(page, 'Enter');
    assert.ok(!(await panel.isVisible()), 'the panel stays');
    assert.ok(await allBacks(page, back, 3), 'the OK key turned a coin');
    assert.match(await focused(page), /^frmMain: /);
    await press(page, 'Space');
    await page.clock.runFor(6 * kPeriod);
    assert.ok(!(await allBacks(page, back, 3)), 'the board does not take the keys back');
    await press(page, 'Control+q');
    const stored = await storedValues(page);
    assert.deepEqual([stored['Icon On Tray'], stored['Always On Top'], stored.Sound], ['1', '0', '0']);
  } finally {
    await context.close();
  }
});

test('Tab goes round the themes dialog\'s radio buttons and OK, and never leaves it', async () => {
  const { context, page } = await game();
  try {
    await press(page, 'Alt+T');
    assert.ok(await form(page, 'frmTemas').isVisible(), 'no themes dialog');
    const themes = (names) => names.map((n) => `frmTemas: ${n}`);
    assert.deepEqual(await round(page, ['Tab', 'Tab', 'Tab', 'Tab']),
      themes(['Default', 'Colors', 'OK', 'Default']));
    assert.deepEqual(await round(page, ['Shift+Tab', 'Shift+Tab', 'Shift+Tab']),
      themes(['OK', 'Colors', 'Default']));
    // Tab alone chooses nothing.
    assert.deepEqual([await radio(page, 'Default').isChecked(), await radio(page, 'Colors').isChecked()],
      [true, false]);
  } finally {
    await context.close();
  }
});

// A form nobody has seen is no element of the page: the themes dialog is made
// at its first showing, with what was set for it meanwhile (the stored theme
// checked, its names, its tab order).
test('the themes dialog is made in the page at its first showing, as it was set meanwhile', async () => {
  const { context, page } = await game({ 'Theme Default': '0', 'Theme Colors': '1' });
  try {
    const made = () => page.evaluate(() => DP.els.filter((e) => e && e.dataset && e.dataset.form).map((e) => e.dataset.form));
    assert.deepEqual(await made(), ['frmMain']);
    await press(page, 'Alt+T');
    assert.deepEqual(await made(), ['frmMain', 'frmTemas']);
    assert.ok(await form(page, 'frmTemas').isVisible(), 'no themes dialog');
    assert.deepEqual([await radio(page, 'Default').isChecked(), await radio(page, 'Colors').isChecked()],
      [false, true]);
    assert.deepEqual(await round(page, ['Tab', 'Tab', 'Tab']),
      ['frmTemas: Default', 'frmTemas: Colors', 'frmTemas: OK'].slice(0, 3));
    await page.screenshot({ path: shotPath('web-themes-first-showing') });
  } finally {
    await context.close();
  }
});

// Nobody sees the configuration panel or the help at the start: their
// elements are made in the page at their first showing, as they were set
// meanwhile (the stored Sound unticked, the help's text, the boxes' order).
test('the configuration panel and the help are made in the page at their first showing', async () => {
  const { context, page } = await game({ Sound: '0' });
  try {
    const main = form(page, 'frmMain');
    const made = () => Promise.all([main.locator('label').count(), main.locator('textarea').count(),
      main.locator('button', { hasText: 'OK' }).count()]);
    assert.deepEqual(await made(), [0, 0, 0]);
    await press(page, 'Control+Comma');
    assert.deepEqual(await made(), [3, 0, 1]);
    assert.equal(await focused(page), 'frmMain: Icon on system tray');
    assert.deepEqual(await Promise.all(['Icon on system tray', 'Always on top', 'Sound']
      .map((c) => box(page, c).evaluate((i) => i.checked))), [true, true, false]);
    assert.deepEqual(await round(page, ['Tab', 'Tab', 'Tab']),
      ['frmMain: Always on top', 'frmMain: Sound', 'frmMain: OK']);
    await press(page, 'F1');
    assert.deepEqual(await made(), [3, 1, 1]);
    assert.ok(await main.locator('textarea').isVisible(), 'no help');
    assert.ok(!(await box(page, 'Sound').isVisible()), 'the configuration panel stays');
    assert.match(await main.locator('textarea').inputValue(), /^ +\*\*\*\*\* Duplora \*\*\*\*\*\n\n Help:/);
    await page.screenshot({ path: shotPath('web-help-first-showing') });
  } finally {
    await context.close();
  }
});

// The first board's one text is bold: the regular face is readied after it.
// A text drawn with the regular face before it has come (here the about
// panel's, the face held back by the test) is drawn again once it comes, and
// looks as it does where the face was there in time.
test('a text drawn before the regular face came is drawn again with it', async () => {
  const shot = async (hold) => {
    const context = await browser.newContext();
    try {
      const page = await openGame(context, server.url, {
        before: (p) => hold && p.addInitScript(() => {
          const load = FontFaceSet.prototype.load;
          FontFaceSet.prototype.load = function (font, text) {
            if (/bold/.test(font)) return load.call(this, font, text);
            return new Promise((done) => {
              window.releaseRegular = () => load.call(this, font, text).then(done);
            });
          };
        }),
      });
      const state = () => page.evaluate(() => [DP.regularReady, DP.drawnEarly.length]);
      await press(page, 'Control+i');
      if (hold) {
        assert.deepEqual(await state(), [false, 1], 'the about panel drew no regular text');
        await page.evaluate(() => window.releaseRegular());
      }
      await page.waitForFunction(() => DP.regularReady && DP.drawnEarly.length === 0);
      await page.clock.runFor(kPeriod);
      return await form(page, 'frmMain').screenshot();
    } finally {
      await context.close();
    }
  };
  assert.ok((await shot(true)).equals(await shot(false)), 'the about panel differs');
});

// The arrows on a radio button choose; Enter, Space on the OK panel and Escape
// close the dialog, which deals anew; EXIT stores the choice.
const kCloses = [
  { name: 'Enter', keys: ['Enter'] },
  { name: 'Space on OK', keys: ['Tab', 'Space'] },
  { name: 'Escape', keys: ['Escape'] },
];

for (const { name, keys } of kCloses) {
  test(`the arrows choose a theme, and ${name} closes the dialog`, async () => {
    const { context, page, back } = await game();
    try {
      await press(page, 'Alt+T');
      await press(page, 'Tab');
      assert.equal(await focused(page), 'frmTemas: Default');
      const chosen = async () => [await radio(page, 'Default').isChecked(),
        await radio(page, 'Colors').isChecked()];
      const cases = [['ArrowRight', [false, true], 'Colors'], ['ArrowUp', [true, false], 'Default'],
        ['ArrowDown', [false, true], 'Colors'], ['ArrowDown', [false, true], 'Colors'],
        ['ArrowLeft', [true, false], 'Default'], ['ArrowRight', [false, true], 'Colors']];
      for (const [key, state, at] of cases) {
        await press(page, key);
        assert.deepEqual(await chosen(), state, key);
        assert.equal(await focused(page), `frmTemas: ${at}`, key);
      }
      await page.screenshot({ path: shotPath('web-themes-keys') });
      // The keys went to the dialog only: the board is as dealt.
      assert.ok(await allBacks(page, back));
      for (const key of keys) await press(page, key);
      await page.clock.runFor(4 * kPeriod);
      assert.ok(!(await form(page, 'frmTemas').isVisible()), 'the dialog stays');
      assert.match(await focused(page), /^frmMain: /);
      assert.ok(await allBacks(page, back), 'no new deal');
      await press(page, 'Control+q');
      const stored = await storedValues(page);
      assert.deepEqual([stored['Theme Default'], stored['Theme Colors']], ['0', '1']);
    } finally {
      await context.close();
    }
  });
}
