// The single-player game in a real browser: headless Chromium on the page served on loopback.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  coloursOf, exitStatus, frames, launchBrowser, openGame, snapshot, startServer, traceOf, waitFor,
} from './support.mjs';

// As the scenario tests start: in the set-up, the privacy question answered already, so that
// presses reach the game.
const AGREED = '&scene=Game&pref-int=AGREED_START_POLICY=1';

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.stop();
});

async function fresh(options = {}) {
  return browser.newContext({ viewport: { width: 1280, height: 720 }, ...options });
}

test('the page loads without an error and draws the first scenes', async () => {
  const context = await fresh();
  try {
    const { page, problems } = await openGame(context, server.url);
    await frames(page, 90);
    const shot = await page.screenshot();
    assert.ok(await coloursOf(page, shot) > 50, 'the canvas shows a picture, not one colour');
    const state = await page.evaluate(() => ({
      firstFrameMs: window.siegeline.firstFrameMs,
      exit: window.siegeline.exitStatus,
      canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    }));
    assert.equal(state.exit, undefined, 'the game still runs');
    assert.ok(state.firstFrameMs > 0);
    assert.deepEqual(state.canvas, [1280, 720], 'the canvas fills the page');
    // A phone turned to landscape: the canvas follows the page.
    await page.setViewportSize({ width: 844, height: 390 });
    await waitFor(page, 'the canvas at 844 x 390', 20, async () => {
      const size = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        return [canvas.width, canvas.height];
      });
      return size[0] === 844 && size[1] === 390 ? size : undefined;
    });
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('the set-up screen shows the main menu with its texts', async () => {
  const context = await fresh();
  try {
    const { page, problems } = await openGame(context, server.url,
                                              '?script=scripts/menu.jsonl&trace=1&seed=3' + AGREED);
    const menu = await snapshot(page, 'menu');
    assert.equal(menu.scene, 'Game');
    assert.equal(menu.texts['Level text'], 'Level 1');
    assert.equal(menu.texts['Campaign button'], 'Campaign');
    assert.ok(menu.objects['Two players button'].active);
    const shot = await page.screenshot();
    assert.ok(await coloursOf(page, shot) > 50, 'the menu is drawn');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('a scripted formation battle reaches its result', async () => {
  const context = await fresh();
  try {
    const { page, problems } = await openGame(
      context, server.url,
      '?script=scripts/won_level_one.jsonl&trace=1&seed=1&pref-int=LEVEL=1&max-seconds=60' + AGREED);
    const result = await snapshot(page, 'next battle', 240);
    assert.ok(!result.objects['Victory panel'].active && result.objects['Setup panel'].active,
              'after the victory the next battle is set up: ' + JSON.stringify(result.objects));
    assert.equal(result.level, 2, 'the level advanced');
    const trace = await traceOf(page);
    const sdk = trace.filter((l) => l.kind === 'sdk').map((l) => l.method);
    assert.ok(sdk.includes('showAd'), 'the victory shows its advert: ' + sdk);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('a castle battle starts from the campaign map', async () => {
  const context = await fresh();
  try {
    const { page, problems } = await openGame(context, server.url,
                                              '?script=scripts/castle.jsonl&trace=1&seed=2' + AGREED);
    const castle = await snapshot(page, 'castle', 120);
    assert.equal(castle.scene, 'Castle');
    assert.ok(castle.objects['Settings button'].active);
    const scenes = (await traceOf(page)).filter((l) => l.kind === 'scene').map((l) => l.name);
    assert.deepEqual(scenes.slice(-3), ['Game', 'Map', 'Castle']);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('a preference survives a reload and a closed tab', async () => {
  const context = await fresh();
  try {
    const first = await openGame(context, server.url, '?pref-int=WEB_CHECK=7&max-seconds=1');
    assert.equal(await exitStatus(first.page), 0);
    await waitFor(first.page, 'saves in the browser storage', 20, () =>
      first.page.evaluate(() => (window.siegeline.savesPersisted > 0 ? true : undefined)));
    await first.page.close();

    const again = await openGame(context, server.url,
                                 '?script=scripts/prefs.jsonl&trace=1&max-seconds=3');
    const prefs = await snapshot(again.page, 'prefs');
    assert.equal(prefs.prefs.WEB_CHECK, 7, JSON.stringify(prefs.prefs));
    await again.page.reload();
    const reloaded = await snapshot(again.page, 'prefs');
    assert.equal(reloaded.prefs.WEB_CHECK, 7);
    assert.deepEqual(again.problems, []);
  } finally {
    await context.close();
  }
});

test('a touch swipe moves the camera', async () => {
  const context = await fresh({ hasTouch: true });
  try {
    const { page, problems } = await openGame(context, server.url,
                                              '?script=scripts/swipe.jsonl&trace=1&seed=4' + AGREED);
    const start = await snapshot(page, 'before swipe', 120);
    assert.ok(start.objects['Battle panel'].active, 'the battle runs, so the camera does');
    const cdp = await context.newCDPSession(page);
    const touch = (type, x) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: 360, id: 1 }],
    });
    await touch('touchStart', 900);
    for (let x = 880; x >= 500; x -= 20) await touch('touchMove', x);
    await touch('touchEnd', 500);
    const end = await snapshot(page, 'after swipe', 60);
    const moved = end.objects['Camera rig'].pos[0] - start.objects['Camera rig'].pos[0];
    // Dragged left, the view goes right: a tenth of a unit per pixel, and more as it glides.
    assert.ok(moved > 20, `the camera moved ${moved.toFixed(2)} along x`);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('Escape asks before leaving, and yes leaves for the start page', async () => {
  const context = await fresh();
  try {
    const { page, problems } = await openGame(context, server.url, '?' + AGREED.slice(1));
    await frames(page, 60);
    await page.keyboard.press('Escape');
    await frames(page, 90);
    assert.equal(await page.evaluate(() => window.siegeline.exitStatus), undefined,
                 'Escape alone only asks');
    await page.keyboard.press('Enter');
    await page.waitForURL(/start\.html$/, { timeout: 30000 });
    assert.match(await page.textContent('main'), /You left the game/);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('the two-player button says the browser cannot play it', async () => {
  const context = await fresh();
  try {
    const { page, problems } = await openGame(context, server.url,
                                              '?script=scripts/two_players.jsonl&trace=1' + AGREED);
    const pressed = await snapshot(page, 'pressed');
    assert.equal(pressed.scene, 'Game', 'no connection menu in a page');
    assert.ok(pressed.objects['Browser notice'].active);
    assert.match(pressed.texts['Browser notice'], /cannot be played in a browser.*desktop game/);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// Bad input ends the run with the game's own message over the canvas, never a blank page.
const badStarts = [
  { what: 'a script that is not there', query: '?script=scripts/missing.jsonl', status: 2,
    message: /siegeline: .*missing\.jsonl/ },
  { what: 'a scene that is not there', query: '?scene=Nowhere', status: 1,
    message: /siegeline: cannot start: the scene "Nowhere" did not load/ },
  { what: 'a bad flag value', query: '?seed=many', status: 2, message: /siegeline: .*seed/ },
];
for (const bad of badStarts) {
  test(`${bad.what} is named in the page`, async () => {
    const context = await fresh();
    try {
      const { page } = await openGame(context, server.url, bad.query);
      assert.equal(await exitStatus(page), bad.status);
      assert.ok(await page.isVisible('#message'));
      assert.match(await page.textContent('#message'), bad.message);
    } finally {
      await context.close();
    }
  });
}

test('a corrupt save in the browser storage is set aside with the desktop message', async () => {
  const context = await fresh();
  try {
    const first = await openGame(context, server.url, '?pref-int=WEB_CHECK=7&max-seconds=1');
    assert.equal(await exitStatus(first.page), 0);
    await first.page.evaluate(() => new Promise((resolve, reject) => {
      const FS = window.Module.FS;
      FS.writeFile('/save/Velmora/Siegeline/prefs.json', '{"ints": {"WEB_CHECK": 7');
      FS.syncfs(false, (error) => (error ? reject(error) : resolve()));
    }));
    await first.page.close();

    const again = await openGame(context, server.url,
                                 '?script=scripts/prefs.jsonl&trace=1&max-seconds=3');
    const prefs = await snapshot(again.page, 'prefs');
    assert.equal(prefs.prefs.WEB_CHECK, undefined, 'the store starts empty');
    assert.match(await again.page.textContent('#notice'),
                 /Preferences file .* is unusable .*moved it to/);
    assert.ok(await again.page.isVisible('#notice'));
    assert.deepEqual(again.problems, []);
  } finally {
    await context.close();
  }
});
