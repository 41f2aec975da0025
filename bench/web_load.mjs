// The browser game's load against a minimal Emscripten page that fills its
// canvas (bench/minimal_web.cpp), in the same headless Chromium, interleaved
// rounds: the time from the navigation's start to the page's ready mark (the
// game's whole first board drawn, the minimal page's canvas filled), and the
// bytes the server sent for a whole load, gzipped. Prints a Markdown section.
//
//   node bench/web_load.mjs --site build-web/site --minimal build-web/bench/minimal
//        --node-modules build-web/node/node_modules [--rounds 15]
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const options = { rounds: 15 };
for (let i = 2; i < process.argv.length; i += 2) {
  const key = process.argv[i].replace(/^--/, '').replace(/-(.)/g, (_, c) => c.toUpperCase());
  options[key] = process.argv[i + 1];
}
if (!options.site || !options.minimal || !options.nodeModules) {
  console.error('usage: node bench/web_load.mjs --site DIR --minimal DIR --node-modules DIR [--rounds N]');
  process.exit(2);
}
process.env.DUPLORA_NODE_MODULES = path.resolve(options.nodeModules);
const { launch, serve } = await import(path.join(here, '../tests/web/harness.mjs'));

const kTimeTarget = 1.5, kBytesTarget = 600 * 1024;
const rounds = Number(options.rounds);

// Notes when the ready mark appears, in the page's own clock (milliseconds
// since the navigation began).
// The watch sees the body's ready mark alone: one that saw every change of
// the page would cost a page that makes many elements a millisecond of its own.
const kWatchReady = `(() => {
  const note = () => {
    if (document.body && document.body.dataset.ready !== undefined && !window.__readyAt) {
      window.__readyAt = performance.now();
      console.debug('duplora-bench-ready ' + window.__readyAt);
    }
  };
  const untilBody = new MutationObserver(() => {
    if (!document.body) return;
    untilBody.disconnect();
    new MutationObserver(note).observe(document.body, { attributes: true, attributeFilter: ['data-ready'] });
    note();
  });
  untilBody.observe(document, { childList: true, subtree: true });
})();`;

const kSettleMs = 250;

const pages = {
  duplora: await serve(options.site, { gzip: true }),
  minimal: await serve(options.minimal, { gzip: true }),
};
// The same browser twice: as it is here, and seeing none of the system's fonts,
// as on a machine without Liberation Sans, where the page fetches its faces.
const browsers = {
  duplora: await launch('bench-web'),
  bare: await launch('bench-web-bare', { noSystemFonts: true }),
};
browsers.minimal = browsers.duplora;
pages.bare = pages.duplora;
const results = { duplora: [], bare: [], minimal: [] };

async function loadOnce(name) {
  const server = pages[name];
  const browser = browsers[name];
  const page = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(page);
  // Every load from the network: no copy in the browser's caches.
  await cdp.send('Network.enable');
  await cdp.send('Network.clearBrowserCache');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.addInitScript(kWatchReady);
  server.reset();
  // Waited for through the console: a wait in the page (waitForFunction) would
  // put the driver's own script of some 300 KB into the page in the middle of
  // the load, a dozen milliseconds of its main thread.
  const seen = page.waitForEvent('console', {
    predicate: (m) => m.text().startsWith('duplora-bench-ready '), timeout: 60000 });
  await page.goto(server.url, { waitUntil: 'commit' });
  await seen;
  const ready = await page.evaluate(() => window.__readyAt);
  // When the WebAssembly had arrived: what follows is its compiling and the start.
  const wasm = await page.evaluate(() => {
    const e = performance.getEntriesByType('resource').find((r) => r.name.endsWith('.wasm'));
    return e ? e.responseEnd : NaN;
  });
  await page.waitForLoadState('networkidle');
  const bytes = server.sent.bytes;
  const files = server.sent.files.length;
  const each = server.sent.files.map((f) => `${f.path.replace(/^\//, '') || 'index.html'} ${(f.bytes / 1024).toFixed(1)} KB`);
  await page.close();
  // A pause before the next load: a closed page's process ends in the
  // background, and the load after it would share the cores with that end
  // (the next load is another page's half the time).
  await new Promise((settled) => setTimeout(settled, kSettleMs));
  return { ready, wasm, bytes, files, each };
}

// A warm-up load of each, not counted: the browser's own start-up.
const kinds = ['minimal', 'duplora', 'bare'];
for (const name of kinds) await loadOnce(name);
for (let r = 0; r < rounds; r++) {
  const order = r % 2 ? [...kinds].reverse() : kinds;
  for (const name of order) results[name].push(await loadOnce(name));
}
const version = browsers.duplora.context.browser()?.version?.() || '';
await browsers.duplora.close();
await browsers.bare.close();
for (const s of Object.values(pages)) await s.close();

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const row = (name, label) => {
  const t = results[name].map((x) => x.ready);
  const last = results[name][results[name].length - 1];
  const w = median(results[name].map((x) => x.wasm));
  return `| ${label} | ${median(t).toFixed(1)} | ${Math.min(...t).toFixed(1)} | ${Math.max(...t).toFixed(1)} | ${w.toFixed(1)} | ${(last.bytes / 1024).toFixed(1)} | ${last.files} |`;
};
const ratioOf = (name) => median(results[name].map((x) => x.ready)) / median(results.minimal.map((x) => x.ready));
const bytesOf = (name) => results[name][results[name].length - 1].bytes;
const verdict = (ok) => (ok ? 'met' : 'NOT met');
console.log('## Browser page in headless Chromium');
console.log();
console.log(`Headless Chromium${version ? ' ' + version : ''} (\`bench/web_load.mjs\`), ${rounds} interleaved rounds after one warm-up load of each, every load with the browser's caches off, both pages served gzipped (level 9, each file compressed once, as a static server's precompression serves it) from 127.0.0.1. Time to content: from the navigation's start to the page's ready mark, seen from the console (the driver's one script in the page watches the body's ready mark alone, no other change) (Duplora: its whole first board drawn; the minimal Emscripten page, \`bench/minimal_web.cpp\`: its canvas filled from a pixel buffer). Bytes: everything the server sent for one whole load.`);
console.log();
console.log('| page | time to content, median (ms) | fastest (ms) | slowest (ms) | WebAssembly received, median (ms) | sent, gzipped (KB) | files |');
console.log('|---|---|---|---|---|---|---|');
console.log(row('duplora', 'Duplora, Liberation Sans installed'));
console.log(row('bare', 'Duplora, no system fonts (faces fetched)'));
console.log(row('minimal', 'minimal Emscripten page'));
console.log();
for (const [name, label] of [['duplora', 'with Liberation Sans installed'], ['bare', 'without system fonts']]) {
  const each = results[name][results[name].length - 1].each.join(', ');
  console.log(`Duplora ${label}: time to content ${ratioOf(name).toFixed(2)} times the minimal page's (target: at most ${kTimeTarget}: ${verdict(ratioOf(name) <= kTimeTarget)}); ${(bytesOf(name) / 1024).toFixed(1)} KB sent gzipped (target: at most ${kBytesTarget / 1024} KB: ${verdict(bytesOf(name) <= kBytesTarget)}): ${each}.`);
  console.log();
}
