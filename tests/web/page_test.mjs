// The browser page in headless Chromium, as a player on a phone and a script
// would use it:
//   node tests/web/page_test.mjs PAGE_DIR VEMRA_PROGRAM SOURCE_DIR
// Exits 77 (skipped) when Chromium or playwright-core is not installed.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import http from 'node:http';
import zlib from 'node:zlib';

import { pageFiles, publish, workerFile } from '../../platform/web/publish.mjs';
import { servePage } from '../../platform/web/serve.mjs';
import { readPngRgb } from './png.mjs';

const Skipped = 77;
const [pageDir, vemraProgram, sourceDir] = process.argv.slice(2);
const chromiumPath = process.env.VEMRA_CHROMIUM || '/usr/bin/chromium';
if (!pageDir || !vemraProgram || !sourceDir) {
  console.error('usage: page_test.mjs PAGE_DIR VEMRA_PROGRAM SOURCE_DIR');
  process.exit(2);
}
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  console.log('skipped: playwright-core is not installed (npm ci in tests/web)');
  process.exit(Skipped);
}
if (!fs.existsSync(chromiumPath)) {
  console.log(`skipped: no Chromium at ${chromiumPath}`);
  process.exit(Skipped);
}
if (!fs.existsSync(path.join(pageDir, 'vemra.wasm'))) {
  console.log(`skipped: no page built in ${pageDir} (emscripten is not installed)`);
  process.exit(Skipped);
}

// The game's sound numbers.
const SoundCleared = 3, SoundMatch = 4, SoundWelcome = 5, SoundPop = 6;
const Speaker = [230, 310], Title = [120, 160];

let server, browser, address;
before(async () => {
  server = await servePage(pageDir);
  address = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args });
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function openPage(context, query = '') {
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(address + query);
  await page.waitForFunction(() => window.Module && Module.vemraState !== 'loading', null, { timeout: 30000 });
  // A page that plays by itself has started once the home screen welcomed
  // the player (two welcome sounds: the start's and the title's).
  if (!query) await page.waitForFunction(() => Module.vemraSounds.length >= 2, null, { timeout: 10000 });
  return page;
}

const script = (text) => '?script=' + encodeURIComponent(text);
const sounds = (page) => page.evaluate(() => Module.vemraSounds.map((s) => s[1]));

// Taps the frame pixel (x, y) through the canvas's place and scale on the page.
async function tapFrame(page, [x, y], how = 'touch') {
  const box = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const pageX = box.left + ((x + 0.5) * box.width) / 240;
  const pageY = box.top + ((y + 0.5) * box.height) / 320;
  if (how === 'touch') await page.touchscreen.tap(pageX, pageY);
  else await page.mouse.click(pageX, pageY);
  // A finger taps no faster: the game takes a tap in its next two frames,
  // where the stylus then is.
  await page.waitForTimeout(120);
}

// Runs steps of { tap: [x, y], sounds: [...] }: each tap must start exactly
// those sounds. The screens that come next (the title's menu, the board
// chooser, a game and a matched pair) add their steps to these lists.
async function playSteps(page, steps, how) {
  for (const step of steps) {
    const before = (await sounds(page)).length;
    await tapFrame(page, step.tap, how);
    if (step.sounds.length) {
      await page.waitForFunction((n) => Module.vemraSounds.length >= n, before + step.sounds.length, { timeout: 5000 });
    }
    // Long enough for a sound the tap should not have started.
    await page.waitForTimeout(400);
    assert.deepEqual((await sounds(page)).slice(before), step.sounds, `after the tap at ${step.tap}`);
  }
}

const homeScreenSteps = [
  { tap: Title, sounds: [SoundPop] },  // a tap on the home screen clicks
  { tap: Speaker, sounds: [] },        // sound off
  { tap: Title, sounds: [] },
  { tap: Speaker, sounds: [] },        // sound on
  { tap: Title, sounds: [SoundPop] },
];

test('on a phone the home screen answers taps, with sound from the first touch on', async () => {
  const context = await browser.newContext({
    viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await openPage(context);
  assert.equal(await page.evaluate(() => Module.vemraState), 'running');

  // A phone's finger cannot hover: the home screen's choices are drawn whole.
  await page.waitForFunction(() => Module.vemraGameState().texts.some((t) => t.text === 'Start Game' && !t.faint),
                             null, { timeout: 5000 });
  const faint = (await page.evaluate(() => Module.vemraGameState())).texts.filter((t) => t.faint).map((t) => t.text);
  assert.deepEqual(faint.filter((t) => /^(Start Game|Tileset: .*|Exit Game)$/.test(t)), []);

  // The welcome sounds start before any touch, silently.
  assert.deepEqual(await sounds(page), [SoundWelcome, SoundWelcome]);
  assert.equal(await page.evaluate(() => Module.vemraAudio.started), 0);

  await playSteps(page, homeScreenSteps, 'touch');
  const audio = await page.evaluate(() => ({ state: Module.vemraAudio.context?.state, started: Module.vemraAudio.started }));
  assert.equal(audio.state, 'running');
  assert.equal(audio.started, 2, 'the two clicks after the first touch were heard');
  await context.close();
});

const canvasBox = (page) => page.evaluate(() => {
  const r = Module.canvas.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
});

// Taps the middle of the frame pixel (x, y) of a canvas expected at box.
async function tapAt(page, box, [x, y]) {
  await page.touchscreen.tap(box.left + ((x + 0.5) * box.width) / 240, box.top + ((y + 0.5) * box.height) / 320);
  await page.waitForTimeout(120);
}

test("a phone's page is the frame from edge to edge, and a tap at a tile's centre takes that tile", async () => {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await openPage(context, '?board=0');
  const state = () => page.evaluate(() => Module.vemraGameState());
  const near = (box, expected) => Object.keys(expected).every((k) => Math.abs(box[k] - expected[k]) < 0.01);
  const selected = (tiles) => page.waitForFunction(
    (want) => JSON.stringify(Module.vemraGameState().selection) === JSON.stringify(want), tiles, { timeout: 5000 });

  // Upright, the whole width: 4 whole device pixels a frame pixel would
  // leave 18 % of it black, so the frame takes 4.875 (390 x 520, centred).
  const upright = { left: 0, top: 162, width: 390, height: 520 };
  assert.ok(near(await canvasBox(page), upright), JSON.stringify(await canvasBox(page)));
  const [first, second] = (await state()).free;
  const place = ({ x, y, layer }) => ({ x, y, layer });
  await tapAt(page, upright, [first.tapX, first.tapY]);
  await selected([place(first)]);

  // On its side, the whole height; the same tile is where it is drawn: a tap
  // takes it back, and another tile is taken.
  await page.setViewportSize({ width: 844, height: 390 });
  const onItsSide = { left: (844 - 292.5) / 2, top: 0, width: 292.5, height: 390 };
  await page.waitForFunction((w) => Math.abs(Module.canvas.getBoundingClientRect().width - w) < 0.01, onItsSide.width);
  assert.ok(near(await canvasBox(page), onItsSide), JSON.stringify(await canvasBox(page)));
  await tapAt(page, onItsSide, [first.tapX, first.tapY]);
  await selected([]);
  await tapAt(page, onItsSide, [second.tapX, second.tapY]);
  await selected([place(second)]);
  await context.close();
});

// The removal order that clears a deal, as vemra-tool's solver gives it:
// pairs of places, each { x, y, layer } as the game's state has them.
function solverOrder(board, deal) {
  const tool = path.join(path.dirname(vemraProgram), 'vemra-tool');
  const text = execFileSync(tool, ['deals', 'solve', path.join(sourceDir, 'data', 'data.bin'), String(board), String(deal)],
                            { encoding: 'utf8' });
  const place = (m, i) => ({ x: Number(m[i]), y: Number(m[i + 1]), layer: Number(m[i + 2]) });
  return [...text.matchAll(/\((\d+), (\d+), (\d+)\) \((\d+), (\d+), (\d+)\)/g)].map((m) => [place(m, 1), place(m, 4)]);
}

// Clears the dealt board of a page in play by tapping the solver's pairs;
// returns the number of pairs.
async function clearBoard(page) {
  const state = () => page.evaluate(() => Module.vemraGameState());
  const dealt = await state();
  assert.equal(dealt.screen, 'Playing');
  const order = solverOrder(dealt.board, dealt.deal);
  assert.equal(order.length * 2, dealt.tilesLeft);
  for (const [number, pair] of order.entries()) {
    const before = await state();
    for (const tile of pair) {
      const free = before.free.find((f) => f.x === tile.x && f.y === tile.y && f.layer === tile.layer);
      assert.ok(free, `pair ${number + 1}: ${JSON.stringify(tile)} is free`);
      await tapFrame(page, [free.tapX, free.tapY]);
    }
    await page.waitForFunction((left) => Module.vemraGameState().tilesLeft === left, before.tilesLeft - 2,
                               { timeout: 5000 });
  }
  await page.waitForFunction(() => Module.vemraGameState().screen === 'BoardCompleted', null, { timeout: 5000 });
  return order.length;
}

test('on a phone a whole game is played by taps alone', async () => {
  const context = await browser.newContext({
    viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await openPage(context, '?board=0');
  const state = () => page.evaluate(() => Module.vemraGameState());

  const pairs = await clearBoard(page);
  const played = await sounds(page);
  assert.equal(played.filter((slot) => slot === SoundMatch).length, pairs);
  assert.ok(played.includes(SoundCleared));
  assert.ok(await page.evaluate(() => Module.vemraAudio.started) > pairs, 'heard');
  // A tap goes on to the name entry: a fresh installation's lists take the result.
  await tapFrame(page, Title);
  await page.waitForFunction(() => Module.vemraGameState().screen === 'NameEntry', null, { timeout: 5000 });
  // A quick finger on the on-screen keyboard types each key once.
  const shows = (name) => (s) => s.texts.some((t) => t.text === name || t.text === name + '-');
  for (const key of [[43, 268], [62, 268]]) await tapFrame(page, key);  // q, w
  await page.waitForTimeout(200);
  assert.ok(shows('qw')(await state()), JSON.stringify((await state()).texts));
  await context.close();
});

test("on a desktop page Escape and P pause and resume, Ctrl+Z undoes, F5 asks to start over, but Escape in fullscreen is the browser's", async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await openPage(context, '?board=0');
  const screen = () => page.evaluate(() => Module.vemraGameState().screen);
  const press = async (key, wanted) => {
    await page.keyboard.press(key);
    await page.waitForFunction((w) => Module.vemraGameState().screen === w, wanted, { timeout: 5000 });
  };
  assert.equal(await screen(), 'Playing');
  await press('Escape', 'Paused');
  await press('Escape', 'Playing');
  await press('p', 'Paused');
  await press('p', 'Playing');
  // A pair taken, and Ctrl+Z brings it back: Control let go before Z, whose
  // release then has no Control, still counts, and the page keeps the chord
  // from the browser.
  const dealt = await page.evaluate(() => Module.vemraGameState());
  const pair = dealt.free.flatMap((a, i) => dealt.free.slice(i + 1).filter((b) => b.face === a.face).map((b) => [a, b]))[0];
  assert.ok(pair, 'a pair is open');
  for (const tile of pair) await tapFrame(page, [tile.tapX, tile.tapY], 'mouse');
  await page.waitForFunction((left) => Module.vemraGameState().tilesLeft === left, dealt.tilesLeft - 2, { timeout: 5000 });
  const kept = page.evaluate(() => new Promise((resolve) => {
    document.addEventListener('keydown', (e) => e.key === 'z' && resolve(e.defaultPrevented));
  }));
  await page.keyboard.down('Control');
  await page.keyboard.down('z');
  await page.keyboard.up('Control');
  await page.keyboard.up('z');
  await page.waitForFunction((left) => Module.vemraGameState().tilesLeft === left, dealt.tilesLeft, { timeout: 5000 });
  assert.equal(await kept, true);
  // F5 in a game is the game's Restart, which asks again, not the browser's
  // reload.
  await page.keyboard.press('F5');
  await page.waitForFunction(() => Module.vemraGameState().texts.some((t) => t.text === 'Press Again To Start Over'),
                             null, { timeout: 5000 });
  // The page in fullscreen: the Escape that leaves it does nothing in the game.
  await page.evaluate(() => Object.defineProperty(document, 'fullscreenElement', { get: () => document.body }));
  await page.keyboard.press('Escape');
  await page.waitForTimeout(400);
  assert.equal(await screen(), 'Playing');
  await context.close();
});

test('a board that does not change puts nothing on the canvas; a blinking tile only its own rectangle', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.addInitScript(() => {
    window.vemraPuts = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (data, x, y, ...dirty) {
      window.vemraPuts.push(dirty.length ? dirty : [0, 0, data.width, data.height]);
      return put.call(this, data, x, y, ...dirty);
    };
  });
  const page = await openPage(context, '?board=3');
  const puts = () => page.evaluate(() => window.vemraPuts.length);
  await page.waitForTimeout(1000);
  const settled = await puts();
  assert.ok(settled > 0);
  await page.waitForTimeout(2000);
  assert.equal(await puts(), settled, 'the dealt board was put again');

  // A selected tile blinks: each put is a rectangle about the tile's size.
  const free = (await page.evaluate(() => Module.vemraGameState())).free[0];
  await tapFrame(page, [free.tapX, free.tapY], 'mouse');
  await page.waitForTimeout(2000);
  const blinks = await page.evaluate((n) => window.vemraPuts.slice(n), settled);
  assert.ok(blinks.length >= 2, `${blinks.length} puts while the tile blinked`);
  for (const [, , width, height] of blinks.slice(1)) assert.ok(width * height <= 40 * 40, `${width} x ${height}`);
  await context.close();
});

test('on a desktop page the mouse and the Enter key are the stylus', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await openPage(context);
  await playSteps(page, [{ tap: Title, sounds: [SoundPop] }, { tap: Speaker, sounds: [] }, { tap: Speaker, sounds: [] }],
                  'mouse');
  // A mouse hovers: the choices away from it are faint.
  const start = (await page.evaluate(() => Module.vemraGameState())).texts.find((t) => t.text === 'Start Game');
  assert.equal(start?.faint, true);
  // Enter is the device's button: a tap where the stylus is (over the title).
  await tapFrame(page, Title, 'mouse');
  const count = (await sounds(page)).length;
  await page.keyboard.press('Enter');
  await page.waitForFunction((n) => Module.vemraSounds.length > n, count, { timeout: 5000 });
  assert.deepEqual((await sounds(page)).slice(count), [SoundPop]);
  await context.close();
});

function makeInstallation() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'vemra-web-'));
  fs.mkdirSync(path.join(root, 'data'));
  for (const name of fs.readdirSync(path.join(sourceDir, 'data'))) {
    if (/\.(qpf|dar)$/.test(name) || name === 'data.bin') {
      fs.copyFileSync(path.join(sourceDir, 'data', name), path.join(root, 'data', name));
    }
  }
  return root;
}

// RGBA pixels from the page: a kept shot by its name, or (no name) the
// canvas as it is now. Carried as base64, which is much faster than an array.
async function pagePixels(page, name = null) {
  const text = await page.evaluate((n) => {
    const bytes = n === null ? Module.canvas.getContext('2d').getImageData(0, 0, 240, 320).data : Module.vemraShots.get(n);
    if (!bytes) return '';
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary);
  }, name);
  return Buffer.from(text, 'base64');
}

// Plays one script headless (with the program's options) and in the page
// (with the same as address parameters); every shot must be the same pixels
// and every state the same text. Returns the states, parsed.
async function compareWithHeadless(text, { options = [], query = '' } = {}) {
  const names = (kind) => [...text.matchAll(new RegExp(`^${kind} (\\S+)$`, 'gm'))].map((m) => m[1]);
  const root = makeInstallation();
  try {
    fs.writeFileSync(path.join(root, 'script.txt'), text);
    execFileSync(vemraProgram, ['--headless', '--data', root, '--script', 'script.txt', ...options], { cwd: root });

    const context = await browser.newContext({ viewport: { width: 480, height: 640 } });
    const page = await openPage(context, script(text) + query);
    await page.waitForFunction(() => Module.vemraState === 'ended', null, { timeout: 60000 });
    const result = await page.evaluate(() => ({ code: Module.vemraExitCode, errors: Module.vemraErrors }));
    assert.deepEqual(result, { code: 0, errors: [] });
    for (const name of names('shot')) {
      const native = readPngRgb(path.join(root, name));
      assert.equal(native.width * native.height, 240 * 320);
      const web = await pagePixels(page, name);
      assert.equal(web.length, 240 * 320 * 4, name);
      let differing = 0;
      for (let i = 0; i < 240 * 320; ++i) {
        if (web[4 * i] !== native.rgb[3 * i] || web[4 * i + 1] !== native.rgb[3 * i + 1] ||
            web[4 * i + 2] !== native.rgb[3 * i + 2] || web[4 * i + 3] !== 255)
          ++differing;
      }
      assert.equal(differing, 0, `${name}: pixels that differ from the headless shot`);
    }
    // The canvas after the script is its last shot.
    const shots = names('shot');
    if (shots.length) assert.ok((await pagePixels(page)).equals(await pagePixels(page, shots.at(-1))));
    const states = {};
    for (const name of names('state')) {
      const web = await page.evaluate((n) => Module.vemraStates.get(n), name);
      assert.equal(web, fs.readFileSync(path.join(root, name), 'utf8'), name);
      states[name] = JSON.parse(web);
    }
    await context.close();
    return states;
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
}

test("a script on the virtual clock gives the headless run's frames, pixel for pixel", async () => {
  // The home screen after the start, with the speaker switched off and
  // after a click.
  await compareWithHeadless(['wait 1000', 'shot home.png', `tap ${Speaker.join(' ')}`, 'wait 300',
                             'shot speaker-off.png', `tap ${Title.join(' ')}`, 'wait 2000', 'shot clicked.png',
                             'state title.json'].join('\n') + '\n');
  // A game: the dealt board, then a pair of one face taken.
  const start = 'wait 200\nstate start.json\nshot board.png\n';
  const { 'start.json': dealt } = await compareWithHeadless(start, { options: ['--board', '0'], query: '&board=0' });
  assert.equal(dealt.screen, 'Playing');
  const first = dealt.free.find((a) => dealt.free.some((b) => b !== a && b.face === a.face));
  const second = dealt.free.find((b) => b !== first && b.face === first.face);
  const { 'pair.json': after } = await compareWithHeadless(
      start + `tap ${first.tapX} ${first.tapY}\ntap ${second.tapX} ${second.tapY}\nwait 500\nstate pair.json\n` +
      'shot pair.png\n', { options: ['--board', '0'], query: '&board=0' });
  assert.equal(after.tilesLeft, dealt.tilesLeft - 2);
});

test('a bad address ends the page with its reason', async () => {
  const context = await browser.newContext();
  for (const [query, reason] of [[script('wait 100\njump 3\n'), 'line 2'], ['?quit-after=soon', 'quit-after']]) {
    const page = await openPage(context, query);
    await page.waitForFunction(() => Module.vemraState === 'ended');
    const result = await page.evaluate(() => ({ code: Module.vemraExitCode, errors: Module.vemraErrors }));
    assert.notEqual(result.code, 0, query);
    assert.ok(result.errors.some((e) => e.includes(reason)), `${query}: ${result.errors}`);
    await page.close();
  }
  await context.close();
});

// The files the game writes, as the page keeps them.
const Settings = '/user/data/vemra.prefs', Scores = '/user/data/hiscores.dat';

test('the written files are kept in the browser across a reload and a closed tab', async () => {
  const context = await browser.newContext();
  // Each file's bytes and time of writing, or null when there is none.
  const read = (page) => page.evaluate((files) => files.map((f) => {
    try {
      return { bytes: Array.from(Module.FS.readFile(f)), written: Module.FS.stat(f).mtime.getTime() };
    } catch {
      return null;
    }
  }), [Settings, Scores]);
  const stored = () => Module.vemraStore.done > 0 && !Module.vemraStore.busy;

  // A first start writes the default scores; the settings wait for a close.
  let page = await openPage(context);
  await page.waitForFunction(stored);
  const [noSettings, scores] = await read(page);
  assert.equal(noSettings, null);
  assert.ok(scores.bytes.length > 1000);

  // A scripted run keeps nothing of what it writes.
  await page.goto(address + script('wait 300\nclose\n'));
  await page.waitForFunction(() => Module.vemraState === 'ended');
  assert.equal(await page.evaluate(() => Module.vemraStore.done), 0);

  // A run that closes (with its waits on the page's clock) writes the
  // settings; each write is stored before the page ends.
  await page.goto(address + '?quit-after=300');
  await page.waitForFunction(() => Module.vemraState === 'ended' && Module.vemraStore.done > 0 && !Module.vemraStore.busy,
                             null, { timeout: 10000 });
  assert.equal(await page.evaluate(() => Module.vemraExitCode), 0);
  const written = await read(page);
  assert.equal(written[0].bytes.length, 40);
  assert.equal(String.fromCharCode(...written[0].bytes.slice(0, 4)), 'QUOR');
  assert.deepEqual(written[1], scores, 'the scores as the first start wrote them');

  // The pages that follow play without closing and find the scores intact,
  // so they write nothing: what they read, down to the time each file was
  // written, comes from the browser's store.
  await page.goto(address);
  await page.waitForFunction(() => Module.vemraState === 'running');
  assert.deepEqual(await read(page), written, 'when the page is opened again');
  await page.reload();
  await page.waitForFunction(() => Module.vemraState === 'running');
  assert.deepEqual(await read(page), written, 'after a reload');
  await page.close();
  page = await openPage(context);
  assert.deepEqual(await read(page), written, 'in a new tab');
  await context.close();
});

// The page put away, or back, as a browser tells it.
const setPageHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { value: h, configurable: true });
  Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
const KeptGame = '/user/data/keptgame.dat';

test('a hidden page pauses its game and draws nothing, and a reload continues the kept game', async () => {
  const context = await browser.newContext({
    viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  await context.addInitScript(() => {
    window.vemraPuts = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      window.vemraPuts++;
      return put.apply(this, args);
    };
  });
  let page = await openPage(context);
  const state = () => page.evaluate(() => Module.vemraGameState());
  const screen = (wanted) => page.waitForFunction((w) => Module.vemraGameState().screen === w, wanted, { timeout: 5000 });
  const setHidden = (hidden) => setPageHidden(page, hidden);
  const kept = () => page.evaluate((file) => {
    try {
      return Module.FS.stat(file).size;
    } catch {
      return 0;
    }
  }, KeptGame);

  // A game from the title (Start Game, the first board, Play This Board),
  // and a pair taken.
  for (const at of [[120, 260], [45, 82], [110, 256]]) await tapFrame(page, at);
  await screen('Playing');
  const dealt = await state();
  const pair = dealt.free.flatMap((a, i) => dealt.free.slice(i + 1).filter((b) => b.face === a.face).map((b) => [a, b]))[0];
  for (const tile of pair) await tapFrame(page, [tile.tapX, tile.tapY]);
  await page.waitForFunction((left) => Module.vemraGameState().tilesLeft === left, dealt.tilesLeft - 2, { timeout: 5000 });

  // Hidden: paused at once and kept in the browser's storage; no frame puts
  // anything on the canvas, and the score, which is the clock, stands still.
  const stores = await page.evaluate(() => Module.vemraStore.done);
  await setHidden(true);
  const hidden = await state();
  assert.equal(hidden.screen, 'Paused');
  const puts = await page.evaluate(() => window.vemraPuts);
  await page.waitForTimeout(2000);
  assert.equal(await page.evaluate(() => window.vemraPuts), puts, 'the hidden page drew');
  const later = await state();
  assert.deepEqual([later.score, later.pendingPoints], [hidden.score, hidden.pendingPoints]);
  await page.waitForFunction((n) => Module.vemraStore.done > n && !Module.vemraStore.busy, stores, { timeout: 5000 });
  assert.ok(await kept() > 0, 'the game is kept');
  // Back: the pause screen shows, and a tap would resume.
  await setHidden(false);
  await page.waitForFunction((n) => window.vemraPuts > n, puts, { timeout: 5000 });
  assert.ok((await state()).texts.some((t) => t.text === 'Game Paused'));

  // A reload: the title offers the kept game, which goes on paused as it was.
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.vemraState === 'running', null, { timeout: 30000 });
  await page.waitForFunction(() => Module.vemraSounds.length >= 2, null, { timeout: 10000 });
  const title = await state();
  assert.equal(title.keptGame, true);
  assert.ok(title.texts.some((t) => t.text === 'Continue Game'), JSON.stringify(title.texts));
  await tapFrame(page, [120, 259]);
  await screen('Paused');
  const continued = await state();
  for (const key of ['board', 'deal', 'tileset', 'score', 'pendingPoints', 'tilesLeft', 'helpsUsed', 'free', 'selection'])
    assert.deepEqual(continued[key], hidden[key], key);
  await tapFrame(page, [120, 150]);
  await screen('Playing');

  // A page that may not write the storage (here a scripted one) keeps no game.
  await page.goto(address + script('wait 200\nhide\nwait 300\n') + '&board=0');
  await page.waitForFunction(() => Module.vemraState === 'ended', null, { timeout: 10000 });
  assert.equal(await kept(), 0);
  await context.close();
});

// A request to the page's server with the given Accept-Encoding: the status,
// the headers and the body as sent.
function fetchRaw(base, name, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding === null ? {} : { 'Accept-Encoding': acceptEncoding };
    http.get(base + name, { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the published folder holds only the page, each file with its compressed copies, sent as the browser takes them', async () => {
  const names = fs.readdirSync(pageDir).sort();
  const expected = [...pageFiles, workerFile].flatMap((name) => name.endsWith('.png') ? [name] : [name, name + '.br', name + '.gz']);
  assert.deepEqual(names, expected.sort(), 'nothing but the page is published (no build tree, no cache)');

  let served = 0;
  for (const name of [...pageFiles, workerFile]) {
    const original = fs.readFileSync(path.join(pageDir, name));
    const cases = [
      ['gzip, deflate, br', name.endsWith('.png') ? undefined : 'br', zlib.brotliDecompressSync],
      ['gzip', name.endsWith('.png') ? undefined : 'gzip', zlib.gunzipSync],
      ['br;q=0, gzip;q=0', undefined, null],
      [null, undefined, null],
    ];
    for (const [accept, encoding, decode] of cases) {
      const got = await fetchRaw(address, name, accept);
      assert.equal(got.status, 200, name);
      assert.equal(got.headers['content-encoding'], encoding, `${name} for ${accept}`);
      assert.equal(got.headers.vary, 'Accept-Encoding');
      assert.ok((encoding ? decode(got.body) : got.body).equals(original), `${name} for ${accept} is the file`);
      if (accept === 'gzip, deflate, br') served += got.body.length;
    }
    // A file unchanged since the browser kept it is not sent again.
    const first = await fetchRaw(address, name, 'br');
    const again = await new Promise((resolve) => http.get(address + name,
      { headers: { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag } }, (r) => { r.resume(); resolve(r.statusCode); }));
    assert.equal(again, 304, name);
  }
  // The copies themselves are never served by their own names.
  assert.equal((await fetchRaw(address, 'vemra.wasm.br', 'br')).status, 404);
  console.log(`the page as served to a browser that takes brotli: ${served} bytes`);
  assert.ok(served <= 700 * 1024, `the page is sent in ${served} bytes`);
});

test('after one visit the page plays offline with its files kept, and a new version replaces the kept one', async () => {
  // A server of its own, so that it can be stopped and started again on
  // the same address.
  let own = await servePage(pageDir);
  const port = own.address().port, base = `http://127.0.0.1:${port}/`;
  const stop = (server) => new Promise((resolve) => {
    server.closeAllConnections();
    server.close(resolve);
  });
  const kept = (page) => page.evaluate(() => caches.keys());
  const scores = (page) => page.evaluate((file) => Array.from(Module.FS.readFile(file)), Scores);
  const context = await browser.newContext();
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  const started = async () => {
    await page.waitForFunction(() => window.Module && Module.vemraState === 'running', null, { timeout: 30000 });
    await page.waitForFunction(() => Module.vemraSounds.length >= 2, null, { timeout: 10000 });
  };

  await page.goto(base);
  await started();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  await page.waitForFunction(() => Module.vemraStore.done > 0 && !Module.vemraStore.busy);
  const written = await scores(page);
  const [first] = await kept(page);
  assert.ok(first.startsWith('vemra-'));

  // The network off: the page comes from what the worker kept and plays,
  // with the scores the first visit wrote.
  await stop(own);
  await page.reload();
  await started();
  assert.equal(await page.evaluate(() => Module.vemraGameState().screen), 'Title');
  assert.deepEqual(await scores(page), written);

  // A new version on the same address: the next visit online takes it, the
  // old one is dropped, and the visit after shows the new page.
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'vemra-next-'));
  for (const name of pageFiles) fs.copyFileSync(path.join(pageDir, name), path.join(next, name));
  const html = path.join(next, 'index.html');
  fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('<title>Vemra</title>', '<title>Vemra, next</title>'));
  publish(next);
  own = await servePage(next, port);
  await page.reload();
  await started();
  let names = [];
  for (let tries = 0; tries < 100; ++tries) {
    names = await kept(page);
    if (names.length === 1 && names[0] !== first) break;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.equal(names.length, 1, 'one version kept');
  assert.notEqual(names[0], first, 'the new version is the one kept');
  await page.reload();
  await started();
  assert.equal(await page.title(), 'Vemra, next');
  assert.deepEqual(await scores(page), written, 'the new version finds the scores');
  await context.close();
  await stop(own);
  fs.rmSync(next, { recursive: true, force: true });
});

// A server of its own for a test that stops it (the network gone) and starts
// it again on the same address.
async function ownServer(folder) {
  const own = { server: await servePage(folder) };
  own.port = own.server.address().port;
  own.base = `http://127.0.0.1:${own.port}/`;
  own.stop = () => new Promise((resolve) => {
    own.server.closeAllConnections();
    own.server.close(resolve);
  });
  own.start = async () => {
    own.server = await servePage(folder, own.port);
  };
  return own;
}

const noticeText = (page) => page.evaluate(() => document.getElementById('notice')?.textContent ?? '');
const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

test('the worker never serves a kept copy that is not the published file: online it fetches it again, offline the page says so', async () => {
  const own = await ownServer(pageDir);
  const context = await browser.newContext();
  const page = await context.newPage();
  page.on('pageerror', () => {});  // the damaged cases fail the page's script on purpose
  const running = () => page.waitForFunction(() => window.Module && Module.vemraState === 'running', null,
                                             { timeout: 30000 });
  await page.goto(own.base);
  await running();
  await page.waitForFunction(async () => navigator.serviceWorker.controller !== null &&
                                         (await caches.keys()).length === 1, null, { timeout: 30000 });
  // The kept copy of name: its SHA-256, or the damaged one put in its place.
  const kept = (name) => page.evaluate(async (n) => {
    const cache = await caches.open((await caches.keys())[0]);
    const bytes = await (await cache.match(n)).arrayBuffer();
    return Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)), (b) => b.toString(16).padStart(2, '0')).join('');
  }, name);
  const damage = (name, bytes) => page.evaluate(async ({ n, b64 }) => {
    const cache = await caches.open((await caches.keys())[0]);
    const old = await cache.match(n);
    await cache.put(n, new Response(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)), { headers: old.headers }));
  }, { n: name, b64: bytes.toString('base64') });

  const file = (name) => fs.readFileSync(path.join(pageDir, name));
  // Each kept copy by the address it is kept under ("./" the page itself,
  // as the page's address asks for it) and the file it stands for.
  const cases = [
    ['vemra.wasm', 'vemra.wasm', 'zeroed', Buffer.alloc(file('vemra.wasm').length)],
    ['vemra.data', 'vemra.data', 'cut', file('vemra.data').subarray(0, file('vemra.data').length >> 1)],
    ['vemra.js', 'vemra.js', "another version's", Buffer.concat([file('vemra.js'), Buffer.from('\n// another version\n')])],
    ['./', 'index.html', "another version's",
     Buffer.from(file('index.html').toString().replace('<title>Vemra</title>', '<title>Vemra, next</title>'))],
  ];
  try {
    for (const [key, name, how, bytes] of cases) {
      const what = `${how} ${name}`;
      // Online: the page plays, and its kept copy is the published file again.
      await damage(key, bytes);
      assert.notEqual(await kept(key), sha256(file(name)), what);
      await page.reload();
      await running();
      assert.equal(await page.title(), 'Vemra', what);
      assert.equal(await kept(key), sha256(file(name)), `${what}: mended online`);

      // Offline: one line that says what is wrong and what mends it.
      await damage(key, bytes);
      await own.stop();
      await page.reload();
      await page.waitForFunction(() => /damaged/.test(document.getElementById('notice')?.textContent ?? ''), null,
                                 { timeout: 30000 });
      assert.equal(await noticeText(page),
                   `The copy of Vemra kept on this device is damaged (${name}): it needs one visit online to mend it.`,
                   what);
      assert.notEqual(await page.evaluate(() => window.Module?.vemraState), 'running', what);
      await own.start();
    }
    // Back online, the page plays as it did before any of it.
    await page.reload();
    await running();
  } finally {
    await context.close();
    await own.stop();
  }
});

test('a program that cannot be loaded or started says why, and a tap loads it afresh from the server', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vemra-broken-'));
  const own = await ownServer(folder);
  const cases = [
    ['vemra.wasm', (bytes) => Buffer.alloc(bytes.length), /^Vemra cannot start: CompileError: .*Tap to load it afresh\.$/],
    ['vemra.js', null, /^Vemra cannot start: vemra\.js could not be loaded\. Tap to load it afresh\.$/],
    ['vemra.data', (bytes) => bytes.subarray(0, bytes.length >> 1),
     /^Vemra cannot start: cannot load data\/\S+\.qpf: it is damaged\. Tap to load it afresh\.$/],
  ];
  try {
    for (const [name, spoil, says] of cases) {
      // The server has the page with one file spoilt (or missing), and no
      // compressed copy of it.
      fs.rmSync(folder, { recursive: true, force: true });
      fs.mkdirSync(folder);
      for (const entry of fs.readdirSync(pageDir)) {
        if (!entry.startsWith(name)) fs.copyFileSync(path.join(pageDir, entry), path.join(folder, entry));
      }
      if (spoil) fs.writeFileSync(path.join(folder, name), spoil(fs.readFileSync(path.join(pageDir, name))));
      const context = await browser.newContext();
      const page = await context.newPage();
      page.on('pageerror', () => {});
      await page.goto(own.base + '?board=0');
      await page.waitForFunction(() => !/^Loading/.test(document.getElementById('notice').textContent), null,
                                 { timeout: 30000 });
      assert.match(await noticeText(page), says, name);
      // Mended on the server: a tap on the line plays, from the address it had.
      fs.copyFileSync(path.join(pageDir, name), path.join(folder, name));
      await page.click('#notice');
      await page.waitForFunction(() => window.Module && Module.vemraState === 'running', null, { timeout: 30000 });
      assert.equal(await page.evaluate(() => location.search), '?board=0', name);
      assert.equal(await page.evaluate(() => Module.vemraGameState().screen), 'Playing', name);
      await context.close();
    }
  } finally {
    await own.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

// The score lists of a page's stored file, as vemra-tool reads them.
function scoreNames(bytes) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vemra-scores-')), 'hiscores.dat');
  fs.writeFileSync(file, Buffer.from(bytes));
  const text = execFileSync(path.join(path.dirname(vemraProgram), 'vemra-tool'), ['scores', file], { encoding: 'utf8' });
  fs.rmSync(path.dirname(file), { recursive: true });
  return text;
}

test('two tabs: the second waits for the first to close and reads its scores before it saves its own', async () => {
  const context = await browser.newContext({ viewport: { width: 480, height: 640 }, hasTouch: true });
  const stored = () => Module.vemraStore.done > 0 && !Module.vemraStore.busy;
  const first = await openPage(context, '?board=0');
  await first.waitForFunction(stored);
  // The second tab opens while the first plays: it says so and waits.
  const second = await context.newPage();
  second.on('pageerror', (error) => console.error('page error:', error.message));
  await second.goto(address + '?board=0');
  await second.waitForFunction(() => window.Module && Module.vemraStorageLock === 'waiting', null, { timeout: 30000 });
  assert.match(await noticeText(second), /^Vemra is open in another tab/);
  assert.equal(await second.evaluate(() => Module.vemraState), 'loading');

  // A scoring game in each in turn, each entered under its own name.
  const finish = async (page, name) => {
    await page.bringToFront();  // a tab behind another runs a frame a second
    await clearBoard(page);
    await tapFrame(page, Title, 'mouse');
    await page.waitForFunction(() => Module.vemraGameState().screen === 'NameEntry', null, { timeout: 5000 });
    await page.keyboard.type(name);
    const stores = await page.evaluate(() => Module.vemraStore.done);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => Module.vemraGameState().screen === 'Title', null, { timeout: 5000 });
    await page.waitForFunction((before) => Module.vemraStore.done > before && !Module.vemraStore.busy, stores,
                               { timeout: 10000 });
  };
  await finish(first, 'tabone');
  await first.close();
  await second.waitForFunction(() => Module.vemraState === 'running', null, { timeout: 30000 });
  await finish(second, 'tabtwo');
  const lists = scoreNames(await second.evaluate((f) => Array.from(Module.FS.readFile(f)), Scores));
  for (const name of ['tabone', 'tabtwo']) {
    assert.match(lists, new RegExp(`^board 0 scores +\\d+  ${name} `, 'm'), `${name}'s score\n${lists}`);
  }

  // A game the second tab keeps as it is put away goes on in the tab that
  // opens after it, once the second has gone.
  await second.goto(address + '?board=0');
  await second.waitForFunction(() => Module.vemraState === 'running' && Module.vemraGameState().screen === 'Playing',
                               null, { timeout: 30000 });
  const deal = (await second.evaluate(() => Module.vemraGameState())).deal;
  const third = await context.newPage();
  await third.goto(address);
  await third.waitForFunction(() => window.Module && Module.vemraStorageLock === 'waiting', null, { timeout: 30000 });
  const stores = await second.evaluate(() => Module.vemraStore.done);
  await setPageHidden(second, true);
  await second.waitForFunction((before) => Module.vemraStore.done > before && !Module.vemraStore.busy, stores,
                               { timeout: 10000 });
  await second.close();
  await third.waitForFunction(() => Module.vemraState === 'running', null, { timeout: 30000 });
  await third.bringToFront();
  const title = await third.evaluate(() => Module.vemraGameState());
  assert.equal(title.keptGame, true);
  await tapFrame(third, [120, 259], 'mouse');
  await third.waitForFunction(() => Module.vemraGameState().screen === 'Paused', null, { timeout: 5000 });
  assert.equal((await third.evaluate(() => Module.vemraGameState())).deal, deal);
  await context.close();
});

test('a stored record of the wrong kind is replaced by the next save, which says so', async () => {
  const context = await browser.newContext();
  const stored = () => Module.vemraStore.done > 0 && !Module.vemraStore.busy;
  // One record of the page's store (IndexedDB, as the browser keeps the
  // user folder), or null.
  const record = (page, key, value) => page.evaluate(({ key, value }) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/user');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const transaction = db.transaction('FILE_DATA', 'readwrite');
      const files = transaction.objectStore('FILE_DATA');
      let found = null;
      if (value) {
        files.put({ ...value, timestamp: new Date(), contents: value.contents && new Uint8Array(value.contents) }, key);
      } else {
        files.get(key).onsuccess = (event) => { found = event.target.result ?? null; };
      }
      transaction.oncomplete = () => {
        db.close();
        resolve(found && { mode: found.mode });
      };
      transaction.onerror = () => reject(transaction.error);
    };
  }), { key, value });
  const Folder = 0o40000, File = 0o100000, Kind = 0o170000;
  const line = (page) => page.evaluate(() => {
    const element = document.getElementById('storage-line');
    return element.hidden ? '' : element.textContent;
  });
  const cases = [
    ['/user/data/hiscores.dat', { mode: Folder | 0o777 }, File,
     'Mended: the browser\'s stored data/hiscores.dat was a folder; the file saved now takes its place'],
    ['/user/data', { mode: File | 0o666, contents: [1, 2, 3] }, Folder,
     'Mended: the browser\'s stored data was a file where a folder belongs; a folder takes its place'],
  ];
  let page = await openPage(context);
  await page.waitForFunction(stored);
  const scores = await page.evaluate((f) => Array.from(Module.FS.readFile(f)), Scores);
  for (const [key, wrong, right, says] of cases) {
    await record(page, key, wrong);
    await page.reload();
    await page.waitForFunction(() => Module.vemraState === 'running');
    await page.waitForFunction(stored);
    assert.equal(await line(page), says, key);
    assert.equal((await record(page, key)).mode & Kind, right, key);
    assert.deepEqual(await page.evaluate((f) => Array.from(Module.FS.readFile(f)), Scores), scores, key);
    // The next start finds the files as they should be and says nothing.
    await page.reload();
    await page.waitForFunction(() => Module.vemraState === 'running');
    await page.waitForTimeout(500);
    assert.equal(await line(page), '', key);
  }
  // A folder where the kept game belongs: the next game kept (the page put
  // away in the middle of one) takes its place, and says so.
  await record(page, KeptGame, { mode: Folder | 0o777 });
  await page.goto(address + '?board=0');
  await page.waitForFunction(() => Module.vemraState === 'running' && Module.vemraGameState().screen === 'Playing');
  const stores = await page.evaluate(() => Module.vemraStore.done);
  await setPageHidden(page, true);
  await page.waitForFunction((before) => Module.vemraStore.done > before && !Module.vemraStore.busy, stores,
                             { timeout: 10000 });
  assert.equal(await line(page),
               'Mended: the browser\'s stored data/keptgame.dat was a folder; the file saved now takes its place');
  assert.equal((await record(page, KeptGame)).mode & Kind, File);
  await context.close();
});

test('the page runs under its policy, sent as a header and stated in the page: its own files only, no inline script', async () => {
  const served = await fetchRaw(address, '', null);
  const stated = served.body.toString().match(/<meta http-equiv="Content-Security-Policy" content="([^"]+)">/);
  assert.ok(stated, 'the page states its policy');
  assert.equal(served.headers['content-security-policy'], `${stated[1]}; frame-ancestors 'none'`);
  assert.match(stated[1], /script-src 'self' 'wasm-unsafe-eval';/);
  assert.doesNotMatch(served.body.toString(), /<script>|<style>| on[a-z]+=/, 'nothing inline');

  const context = await browser.newContext();
  await context.addInitScript(() => {
    window.vemraRefused = [];
    document.addEventListener('securitypolicyviolation', (event) => {
      window.vemraRefused.push(`${event.effectiveDirective} ${event.blockedURI}`);
    });
  });
  const page = await openPage(context, '?board=0');
  // A game plays: a pair is taken, with its sounds.
  const dealt = await page.evaluate(() => Module.vemraGameState());
  const first = dealt.free.find((a) => dealt.free.some((b) => b !== a && b.face === a.face));
  const second = dealt.free.find((b) => b !== first && b.face === first.face);
  await tapFrame(page, [first.tapX, first.tapY], 'mouse');
  await tapFrame(page, [second.tapX, second.tapY], 'mouse');
  await page.waitForFunction((left) => Module.vemraGameState().tilesLeft === left, dealt.tilesLeft - 2);
  assert.ok((await sounds(page)).includes(SoundMatch));
  assert.deepEqual(await page.evaluate(() => window.vemraRefused), [], 'the game needed nothing the policy refuses');
  // What the policy is for: a script put into the page does not run.
  const ran = await page.evaluate(async () => {
    const script = document.createElement('script');
    script.textContent = 'window.vemraInjected = true;';
    document.body.append(script);
    await new Promise((resolve) => setTimeout(resolve, 100));
    return { injected: window.vemraInjected === true, refused: window.vemraRefused };
  });
  assert.equal(ran.injected, false);
  // Refused by each of the two policies, the header's and the page's.
  assert.deepEqual(ran.refused, ['script-src-elem inline', 'script-src-elem inline']);
  await context.close();
});
