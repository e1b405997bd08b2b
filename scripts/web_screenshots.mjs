// Screenshots of the page in headless Chromium for docs/web.md: the set-up screen and a castle
// battle at a desktop size (1280 x 720) and at a phone's landscape size (844 x 390, touch).
//   node scripts/web_screenshots.mjs OUTDIR   (after scripts/web-build.sh)
import path from 'node:path';
import {
  launchBrowser, openGame, snapshot, startServer,
} from '../tests/web/support.mjs';

const out = process.argv[2] || 'docs';
const start = '&scene=Game&pref-int=AGREED_START_POLICY=1&trace=1';
const sizes = [
  { name: 'desktop', viewport: { width: 1280, height: 720 } },
  { name: 'phone', viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true },
];
const server = await startServer();
const browser = await launchBrowser();
try {
  for (const size of sizes) {
    const context = await browser.newContext({ viewport: size.viewport, hasTouch: size.hasTouch,
                                               isMobile: size.isMobile });
    const menu = await openGame(context, server.url, '?script=scripts/menu.jsonl' + start);
    await snapshot(menu.page, 'menu');
    await menu.page.screenshot({ path: path.join(out, `web-${size.name}-setup.png`) });
    const castle = await openGame(context, server.url, '?script=scripts/castle.jsonl' + start);
    await snapshot(castle.page, 'castle', 120);
    await castle.page.screenshot({ path: path.join(out, `web-${size.name}-castle.png`) });
    await context.close();
  }
} finally {
  await browser.close();
  server.stop();
}
