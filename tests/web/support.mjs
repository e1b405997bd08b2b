// Drives the web build in headless Chromium: the page served on loopback by scripts/web_serve.py,
// scripts and traces through the page's address and `window.siegeline`.
import { spawn } from 'node:child_process';
import { accessSync, constants, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const site = process.env.SIEGELINE_WEB_SITE || path.join(root, 'build-web', 'apps');

// The scripts a test may name as ?script=scripts/NAME: the web tests' own, then the scenarios'.
const scriptFolders = [path.join(here, 'scripts'), path.join(root, 'tests', 'scenarios')];

export function chromiumPath() {
  const candidates = [process.env.SIEGELINE_CHROMIUM, 'chromium', 'chromium-browser'];
  for (const name of candidates.filter(Boolean)) {
    const dirs = name.includes('/') ? [''] : (process.env.PATH || '').split(':');
    for (const dir of dirs) {
      const file = dir ? path.join(dir, name) : name;
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (set SIEGELINE_CHROMIUM)');
}

// The page on a free port of 127.0.0.1.
export async function startServer() {
  const server = spawn('python3', [path.join(root, 'scripts', 'web_serve.py'), site, '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (found) resolve(found[0]);
    });
    server.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
  return { url, stop: () => server.kill() };
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // WebGL 2 on the CPU; nothing reaches out of the machine.
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic', '--autoplay-policy=no-user-gesture-required'],
  });
}

// A tab on the game; `problems` collects console errors and uncaught exceptions of the page.
export async function openGame(context, base, query = '') {
  const page = await context.newPage();
  const problems = [];
  page.on('console', (m) => { if (m.type() === 'error') problems.push(m.text()); });
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.route('**/scripts/*.jsonl', (route) => {
    const name = path.basename(new URL(route.request().url()).pathname);
    for (const folder of scriptFolders) {
      try {
        return route.fulfill({ body: readFileSync(path.join(folder, name)), contentType: 'text/plain' });
      } catch {
        // the next folder
      }
    }
    return route.fulfill({ status: 404, body: 'no such script' });
  });
  await page.goto(base + 'index.html' + query);
  return { page, problems };
}

export async function traceOf(page) {
  const text = await page.evaluate(() => window.siegeline.trace());
  return text ? text.trim().split('\n').filter(Boolean).map((line) => JSON.parse(line)) : [];
}

// Polls the page until `probe` gives something other than undefined, or fails after `seconds`.
export async function waitFor(page, what, seconds, probe) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > until) {
      const state = await page.evaluate(() => ({
        frames: window.siegeline.frames, exit: window.siegeline.exitStatus,
        stderr: window.siegeline.stderr.slice(-5),
      }));
      throw new Error(`no ${what} after ${seconds} s: ${JSON.stringify(state)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The snapshot of that label in the trace; fails at once if the game ended without it.
export async function snapshot(page, label, seconds = 60) {
  return waitFor(page, `snapshot "${label}"`, seconds, async () => {
    const found = (await traceOf(page)).find((l) => l.kind === 'snapshot' && l.label === label);
    if (found !== undefined) return found;
    const stderr = await page.evaluate(() => (window.siegeline.exitStatus === undefined
      ? null : window.siegeline.stderr.slice(-5)));
    if (stderr) throw new Error(`the game ended before snapshot "${label}": ${stderr.join(' | ')}`);
    return undefined;
  });
}

export async function exitStatus(page, seconds = 60) {
  return waitFor(page, 'end of the game', seconds,
                 () => page.evaluate(() => window.siegeline.exitStatus));
}

export async function frames(page, count, seconds = 60) {
  return waitFor(page, `${count} frames`, seconds, async () => {
    const n = await page.evaluate(() => window.siegeline.frames);
    return n >= count ? n : undefined;
  });
}

// How many distinct colours a PNG screenshot shows, read from the page (a blank one has one).
export async function coloursOf(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const g = canvas.getContext('2d');
    g.drawImage(image, 0, 0);
    const data = g.getImageData(0, 0, image.width, image.height).data;
    const seen = new Set();
    for (let i = 0; i < data.length; i += 4 * 7) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}
