// The web page's figures beside the desktop window's, in one run (scripts/web-bench.sh):
// download size (gzip -9 of what the page fetches), time from the page's start to the first frame
// on loopback (median of five fresh loads), and frames with a field of units in headless Chromium
// (SwiftShader's WebGL 2) at 1280 x 720.
//   node bench/web/frame.mjs [UNITS] [FRAMES]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  exitStatus, frames, launchBrowser, openGame, site, startServer,
} from '../../tests/web/support.mjs';

const units = Number(process.argv[2] || 2000);
const count = Number(process.argv[3] || 300);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const files = ['index.html', 'page.js', 'siegeline.js', 'siegeline.wasm', 'siegeline.data'];
let raw = 0;
let packed = 0;
for (const name of files) {
  const bytes = readFileSync(path.join(site, name));
  raw += bytes.length;
  packed += gzipSync(bytes, { level: 9 }).length;
}
const mib = (n) => (n / 1048576).toFixed(2) + ' MiB';
console.log(`download: ${mib(packed)} compressed (gzip -9), ${mib(raw)} as built`);

const server = await startServer();
const browser = await launchBrowser();
try {
  const first = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const { page } = await openGame(context, server.url, '?pref-int=AGREED_START_POLICY=1');
    await frames(page, 3, 60);
    first.push(await page.evaluate(() => window.siegeline.firstFrameMs));
    await context.close();
  }
  console.log(`first frame: median ${median(first).toFixed(0)} ms of ${first.map((x) => x.toFixed(0)).join(', ')}`);

  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.goto(`${server.url}bench.html?units=${units}&frames=${count}`);
  const status = await exitStatus(page, 600);
  const out = await page.evaluate(() => window.siegeline.stdout);
  const line = out.find((l) => l.startsWith('{'));
  if (status !== 0 || !line) throw new Error('the benchmark failed: ' + JSON.stringify(out));
  const result = JSON.parse(line);
  console.log(`web page, ${units} units: median ${result.median_ms} ms, p95 ${result.p95_ms} ms ` +
              `(of which in the game ${result.build_ms} ms), ${result.instances} instances ` +
              `(${result.impostors} impostors), ${result.triangles} triangles, ` +
              `${result.draw_calls} draw calls`);
  await context.close();
} finally {
  await browser.close();
  server.stop();
}
