// Driving the page in headless Chromium: a static server on 127.0.0.1, the
// browser with a profile of its own, and reading pixels off a form's canvas.
//
// Environment:
//   DUPLORA_SITE          the folder the page is served from (build-web/site)
//   DUPLORA_NODE_MODULES  the folder playwright-core is installed in
//   DUPLORA_CHROMIUM      the browser (default: Debian's chromium)
//   DUPLORA_WEB_SCRATCH   where profiles go (default: the system's temporary folder)
//   DUPLORA_WEB_SHOTS     where pictures are saved
import { createRequire } from 'node:module';
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { serve } from './server.mjs';
import { Picture } from './picture.mjs';

export { serve, Picture };

export function playwright() {
  const modules = process.env.DUPLORA_NODE_MODULES;
  if (!modules) throw new Error('DUPLORA_NODE_MODULES names no folder with playwright-core');
  return createRequire(path.join(modules, 'index.js'))('playwright-core');
}

export function chromiumPath() {
  if (process.env.DUPLORA_CHROMIUM) return process.env.DUPLORA_CHROMIUM;
  // The browser itself, not the wrapper script that reads the machine's
  // /etc/chromium.d defaults.
  for (const p of ['/usr/lib/chromium/chromium', '/usr/bin/chromium']) {
    if (existsSync(p)) return p;
  }
  throw new Error('chromium is not installed (sh tools/setup.sh test installs it)');
}

// What keeps a headless browser to itself: no updates, sync, first-run pages
// or QUIC probes; the sandbox needs a user other than root.
export function chromiumArgs() {
  const args = ['--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--disable-quic', '--no-default-browser-check',
    '--disable-features=Translate,MediaRouter,OptimizationHints',
    '--password-store=basic', '--use-mock-keychain'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

export function scratch(name) {
  const base = process.env.DUPLORA_WEB_SCRATCH || tmpdir();
  mkdirSync(base, { recursive: true });
  return mkdtempSync(path.join(base, `${name}-`));
}

export function shotPath(name) {
  const dir = process.env.DUPLORA_WEB_SHOTS || path.join(tmpdir(), 'duplora-web-shots');
  mkdirSync(dir, { recursive: true });
  return path.join(dir, `${name}.png`);
}

// The browser's surroundings inside a scratch folder of its own: its home,
// cache, configuration and runtime folder there, no session bus.
function ownFolder(name, timezone = 'UTC') {
  const folder = scratch(name);
  const home = path.join(folder, 'home');
  mkdirSync(home);
  const env = {
    PATH: process.env.PATH || '/usr/bin:/bin',
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_RUNTIME_DIR: folder,
    DBUS_SESSION_BUS_ADDRESS: 'disabled:',
    LANG: 'C.UTF-8',
    TZ: timezone,
  };
  return { folder, env };
}

// A headless browser with a profile folder of its own, and its home, cache and
// configuration inside it: nothing of the tester's is read or written, and no
// display or session bus is reached. options.noSystemFonts: the browser sees
// none of the system's fonts (a player's machine without Liberation Sans).
export async function launch(name, options = {}) {
  const { folder, env } = ownFolder(name, options.timezone || 'UTC');
  if (options.noSystemFonts) {
    const conf = path.join(folder, 'fonts.conf');
    writeFileSync(conf, '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n' +
      `<fontconfig><cachedir>${path.join(folder, 'fontconfig')}</cachedir></fontconfig>\n`);
    env.FONTCONFIG_FILE = conf;
  }
  const context = await playwright().chromium.launchPersistentContext(path.join(folder, 'profile'), {
    executablePath: chromiumPath(),
    headless: true,
    args: chromiumArgs(),
    env,
    viewport: options.viewport || { width: 800, height: 600 },
    deviceScaleFactor: options.deviceScaleFactor || 1,
    timezoneId: options.timezone || 'UTC',
    locale: 'en-US',
  });
  return {
    context,
    folder,
    async close() {
      await context.close().catch(() => {});
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// One headless browser for a script's many contexts (each a clock, storage and
// screen of its own: options as for a context, viewport 800 x 600 unless
// given). The profiles the driver makes for it go to the browser's own folder
// too (it makes them in the system's temporary folder).
export async function launchBrowser(name) {
  const { folder, env } = ownFolder(name);
  const temp = process.env.TMPDIR;
  process.env.TMPDIR = folder;
  let browser;
  try {
    browser = await playwright().chromium.launch({
      executablePath: chromiumPath(), headless: true, args: chromiumArgs(), env,
    });
  } finally {
    if (temp === undefined) delete process.env.TMPDIR;
    else process.env.TMPDIR = temp;
  }
  return {
    browser,
    folder,
    newContext(options = {}) {
      return browser.newContext({
        viewport: { width: 800, height: 600 }, deviceScaleFactor: 1, timezoneId: 'UTC',
        locale: 'en-US', ...options,
      });
    },
    async close() {
      await browser.close().catch(() => {});
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// The page's address for a server; the mark the page sets once its first board
// is drawn.
export const kReadyMark = 'ready';

export async function waitReady(page, timeout = 30000) {
  await page.waitForFunction((mark) => document.body && document.body.dataset[mark] !== undefined,
    kReadyMark, { timeout, polling: 'raf' });
}

// The element of one form and its canvas.
export function form(page, name) {
  return page.locator(`div.form[data-form="${name}"]`);
}

// The pixels of a rectangle of a form's canvas, in the canvas's own pixels
// (client coordinates of the form at a pixel ratio of 1).
export async function readCanvas(page, formName, rect) {
  const r = rect || null;
  const got = await page.evaluate(([name, r]) => {
    const canvas = document.querySelector(`div.form[data-form="${name}"] canvas`);
    if (!canvas) return null;
    const c = canvas.getContext('2d');
    const x = r ? r.x : 0, y = r ? r.y : 0;
    const w = r ? r.width : canvas.width, h = r ? r.height : canvas.height;
    const d = c.getImageData(x, y, w, h);
    let s = '';
    const bytes = d.data;
    for (let i = 0; i < bytes.length; i += 0x8000) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return { width: w, height: h, rgba: btoa(s) };
  }, [formName, r]);
  if (!got) throw new Error(`no canvas in form ${formName}`);
  return Picture.fromRgba(got.width, got.height, Buffer.from(got.rgba, 'base64'));
}

// Page coordinates of a client point of a form: of its client area under a
// title bar where it has one.
export async function formPoint(page, formName, x, y) {
  const client = form(page, formName).locator(':scope > .client');
  const box = await ((await client.count()) ? client : form(page, formName)).boundingBox();
  if (!box) throw new Error(`form ${formName} is not shown`);
  return { x: box.x + x, y: box.y + y };
}

export async function clickForm(page, formName, x, y) {
  const p = await formPoint(page, formName, x, y);
  await page.mouse.click(p.x, p.y);
}

// Waits until cond() (async) is true; false after the timeout.
export async function until(cond, timeout = 10000, step = 20) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await cond()) return true;
    if (Date.now() > end) return false;
    await new Promise((r) => setTimeout(r, step));
  }
}
