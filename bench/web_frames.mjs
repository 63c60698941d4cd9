// The page's frames in headless Chromium: how long a frame of the wasm takes
// on the page's virtual clock, where frames follow each other with no pause.
//   node bench/web_frames.mjs [--runs N] PAGE_DIR...
// Each run plays a minute of game time (1,818 frames) on the title and on a
// dealt board; the runs of the page folders alternate, and the median of
// each is printed in microseconds a frame. Needs Chromium and
// playwright-core (npm ci in tests/web), as the page's tests do.
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { servePage } from '../platform/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = createRequire(path.join(here, '../tests/web/package.json'))('playwright-core');

const args = process.argv.slice(2);
let runs = 7;
if (args[0] === '--runs') {
  runs = Number(args[1]);
  args.splice(0, 2);
}
if (args.length === 0) {
  console.error('usage: web_frames.mjs [--runs N] PAGE_DIR...');
  process.exit(2);
}
const GameMs = 60000, FrameMs = 33;
const frames = Math.floor(GameMs / FrameMs);
const scenes = {
  title: '?script=' + encodeURIComponent(`wait ${GameMs}\nclose\n`),
  board: '?board=12&tileset=1&script=' + encodeURIComponent(`wait ${GameMs}\nclose\n`),
};

const browser = await chromium.launch({
  executablePath: process.env.VEMRA_CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--disable-gpu', '--no-first-run', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});
const servers = await Promise.all(args.map((dir) => servePage(dir)));
const times = args.map(() => ({ title: [], board: [] }));
for (let run = 0; run < runs; ++run) {
  for (let i = 0; i < args.length; ++i) {
    for (const [scene, query] of Object.entries(scenes)) {
      const page = await browser.newPage();
      await page.goto(`http://127.0.0.1:${servers[i].address().port}/${query}`);
      await page.waitForFunction(() => window.Module && Module.vemraState !== 'loading', null, { timeout: 60000 });
      const start = await page.evaluate(() => performance.now());
      await page.waitForFunction(() => Module.vemraState === 'ended', null, { timeout: 120000, polling: 20 });
      const end = await page.evaluate(() => performance.now());
      times[i][scene].push(((end - start) * 1000) / frames);
      await page.close();
    }
  }
}
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
for (let i = 0; i < args.length; ++i) {
  console.log(`${args[i]}: title ${median(times[i].title).toFixed(1)} us a frame, dealt board ` +
              `${median(times[i].board).toFixed(1)} us a frame (median of ${runs})`);
}
await browser.close();
for (const server of servers) server.close();
