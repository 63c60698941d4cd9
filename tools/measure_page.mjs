// Measures what the browser page costs while nobody touches it: the CPU of
// all of headless Chromium's processes (browser, renderer, GPU and the rest)
// on the title screen, and on a dealt board from 5 s after the deal. Each
// run opens the page afresh in a new browser; title and board runs
// alternate; the medians of all runs are printed, with each kind of
// process's share.
//
//   node tools/measure_page.mjs [--runs N] [--seconds S] [--board B] [--page DIR]
//
// Pin it with taskset to measure on given processors:
//   taskset -c 0,1 node tools/measure_page.mjs
// Needs the page built (./build.sh web), Chromium and playwright-core (npm ci
// in tests/web).
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { servePage } from '../platform/web/serve.mjs';

const here = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const options = { runs: 7, seconds: 30, board: 3, page: path.join(here, 'build-web') };
const argv = process.argv.slice(2);
for (let i = 0; i < argv.length; i += 2) {
  const name = argv[i].replace(/^--/, '');
  if (!(name in options) || argv[i + 1] === undefined) {
    console.error(`measure_page.mjs: unknown option '${argv[i]}' (see the file's head)`);
    process.exit(2);
  }
  options[name] = name === 'page' ? argv[i + 1] : Number(argv[i + 1]);
}
const chromiumPath = process.env.VEMRA_CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(path.join(options.page, 'vemra.wasm'))) {
  console.error(`measure_page.mjs: no page built in ${options.page} (./build.sh web)`);
  process.exit(2);
}
let chromium;
try {
  ({ chromium } = createRequire(path.join(here, 'tests/web/package.json'))('playwright-core'));
} catch {
  console.error('measure_page.mjs: playwright-core is missing (npm ci --prefix tests/web)');
  process.exit(2);
}

const ticksPerSecond = 100;  // USER_HZ on Linux
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Every process below root (not root itself), with its CPU ticks so far and
// its kind.
function processTree(root) {
  const parents = new Map(), stats = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(name), Number(fields[1]));
      stats.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch {
      // gone meanwhile
    }
  }
  const tree = new Map();
  for (const [pid] of parents) {
    if (pid === root) continue;
    let p = pid;
    while (p > 1 && p !== root) p = parents.get(p) ?? 0;
    if (p !== root) continue;
    let kind = 'browser';
    try {
      const type = /--type=([a-z-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      if (type) kind = type[1];
    } catch {
      continue;
    }
    tree.set(pid, { ticks: stats.get(pid), kind });
  }
  return tree;
}

async function measure(server, query) {
  const args = ['--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });
  try {
    const page = await browser.newPage({ viewport: { width: 480, height: 800 } });
    await page.goto(`http://127.0.0.1:${server.address().port}/${query}`);
    await page.waitForFunction(() => window.Module && Module.vemraState === 'running', null, { timeout: 60000 });
    await sleep(5000);
    // This program's children are the browser's processes.
    const root = process.pid;
    const before = processTree(root);
    const t0 = Date.now();
    await sleep(options.seconds * 1000);
    const after = processTree(root);
    const seconds = (Date.now() - t0) / 1000;
    const byKind = {};
    let total = 0;
    for (const [pid, p] of after) {
      const used = (p.ticks - (before.get(pid)?.ticks ?? 0)) / ticksPerSecond / seconds * 100;
      byKind[p.kind] = (byKind[p.kind] ?? 0) + used;
      total += used;
    }
    if (await page.evaluate(() => Module.vemraState) !== 'running') throw new Error('the page stopped running');
    return { total, byKind };
  } finally {
    await browser.close();
  }
}

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const server = await servePage(options.page);
const results = { title: [], board: [] };
try {
  for (let run = 1; run <= options.runs; ++run) {
    results.title.push(await measure(server, ''));
    results.board.push(await measure(server, `?board=${options.board}`));
  }
} finally {
  server.close();
}
console.log(`vemra page in headless Chromium, ${options.runs} runs of ${options.seconds} s each on ` +
            `${os.availableParallelism()} processors, medians (min to max), % of a core:`);
for (const [what, name] of [['title', 'title screen'], ['board', 'dealt board, no input']]) {
  const totals = results[what].map((r) => r.total);
  const kinds = [...new Set(results[what].flatMap((r) => Object.keys(r.byKind)))].sort();
  const parts = kinds.map((k) => `${k} ${median(results[what].map((r) => r.byKind[k] ?? 0)).toFixed(2)}`);
  console.log(`  ${name.padEnd(24)} ${median(totals).toFixed(2).padStart(6)}  ` +
              `(${Math.min(...totals).toFixed(2)} to ${Math.max(...totals).toFixed(2)}; ${parts.join(', ')})`);
}
