// The browser build in headless Chromium, driven by key presses as a player would: the main menu drawn in
// the canvas equals the desktop's, the options change a setting, the menus lead to a match against bots,
// the match is drawn, Escape leads to the final table and Space back, and after a reload the changed
// setting is still there. Prints the load time and Chromium's CPU in the menu and in the match; asserts no time.
//   node browser_test.mjs PLAYWRIGHT_CORE_FOLDER BUILD_WEB_FOLDER NATIVE_BUILD_FOLDER
// The page is served from this process on 127.0.0.1; any other request is refused.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [driverFolder, webFolder, nativeFolder] = process.argv.slice(2);
if (!nativeFolder) {
  console.error('usage: node browser_test.mjs PLAYWRIGHT_CORE_FOLDER BUILD_WEB_FOLDER NATIVE_BUILD_FOLDER');
  process.exit(2);
}
const { chromium } = await import(path.resolve(driverFolder, 'index.mjs'));

const frameWidth = 640;
const frameHeight = 400;
// A viewport in which the frame fits once and not twice: scale 1, centred.
const viewport = { width: 800, height: 500 };
const frameLeft = (viewport.width - frameWidth) / 2;
const frameTop = (viewport.height - frameHeight) / 2;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kelvo-browser-'));

function step(text) { console.log(`browser: ${text}`); }
function fail(text) { throw new Error(text); }
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve() {
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = path.join(webFolder, name);
    if (!/^kelvo\.(html|js|wasm|data)$/.test(name) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)], 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

// The whole canvas as RGBA bytes, and the frame's 640 x 400 out of it as RGB.
async function canvasPixels(page) {
  const result = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, bytes: btoa(text) };
  });
  return { width: result.width, height: result.height, rgba: Buffer.from(result.bytes, 'base64') };
}

function framePixels(canvas) {
  if (canvas.width !== viewport.width || canvas.height !== viewport.height) {
    fail(`the canvas is ${canvas.width} x ${canvas.height}, not the page's ${viewport.width} x ${viewport.height}`);
  }
  const rgb = Buffer.alloc(frameWidth * frameHeight * 3);
  let outside = 0;
  for (let y = 0; y < canvas.height; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      const i = 4 * (y * canvas.width + x);
      const fx = x - frameLeft;
      const fy = y - frameTop;
      if (fx >= 0 && fx < frameWidth && fy >= 0 && fy < frameHeight) {
        canvas.rgba.copy(rgb, 3 * (fy * frameWidth + fx), i, i + 3);
      } else if (canvas.rgba[i] | canvas.rgba[i + 1] | canvas.rgba[i + 2]) {
        ++outside;
      }
    }
  }
  if (outside > 0) fail(`${outside} pixels around the frame are not black: the frame is not centred at scale 1`);
  return rgb;
}

async function frame(page) { return framePixels(await canvasPixels(page)); }

function brightness(rgb) {
  let sum = 0;
  for (const value of rgb) sum += value;
  return sum / rgb.length / 255;
}

function pixelsDiffer(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  return count;
}

// The desktop's own drawing of the screen (main menu, or the options after the test's change) must equal
// the frame to the pixel at one of the backdrop's positions.
function matchDesktop(screen, rgb, name) {
  const capture = path.join(scratch, `${name}.rgb`);
  fs.writeFileSync(capture, rgb);
  const run = spawnSync(path.resolve(nativeFolder, 'kelvo-menu-match'), [screen, capture], { cwd: nativeFolder, encoding: 'utf8' });
  step(`${name}: ${String(run.stdout ?? '') + String(run.stderr ?? run.error ?? '')}`.trim());
  if (run.status !== 0) {
    writePng(rgb, name);
    fail(`${name} is not the desktop's ${screen} screen (kept in ${scratch}/${name}.png)`);
  }
}

// Kept for a look when a check fails, and the screens of a run in build-web/shots/.
function writePng(rgb, name, folder = scratch) {
  const raw = path.join(scratch, name + '.rgb');
  fs.writeFileSync(raw, rgb);
  try {
    execFileSync('convert', ['-size', `${frameWidth}x${frameHeight}`, '-depth', '8', `rgb:${raw}`, path.join(folder, name + '.png')]);
  } catch (error) { /* a picture for a person only; the checks do not need it */ }
}
const shots = path.join(webFolder, 'shots');
fs.mkdirSync(shots, { recursive: true });
const shot = (rgb, name) => writePng(rgb, name, shots);

async function tap(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await sleep(250);
  }
}

// Keys the game reads as held (Escape in a match, Space on the final table).
async function hold(page, key) {
  await page.keyboard.down(key);
  await sleep(400);
  await page.keyboard.up(key);
  await sleep(500);
}

// A frame with something drawn in it (the main menu's backdrop, a replay's level).
async function waitForPicture(page, seconds) {
  const deadline = Date.now() + seconds * 1000;
  while (Date.now() < deadline) {
    const canvas = await canvasPixels(page).catch(() => null);
    if (canvas && canvas.width === viewport.width) {
      const rgb = framePixels(canvas);
      if (brightness(rgb) > 0.05) return rgb;
    }
    await sleep(100);
  }
  fail(`nothing drawn in the canvas after ${seconds} s`);
}

// Chromium's CPU over a few seconds, all its processes together, in percent of one core.
async function chromiumCpu(cdp, seconds) {
  const total = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo.reduce((sum, p) => sum + p.cpuTime, 0);
  const before = await total();
  await sleep(seconds * 1000);
  return (100 * (await total() - before)) / seconds;
}

async function settingsFile(page) {
  return page.evaluate(() => {
    try {
      return FS.readFile('/home/web_user/.config/kelvo/settings.ini', { encoding: 'utf8' });
    } catch (error) {
      return '';
    }
  });
}

// Reloads the page; the options it then shows must be the desktop's with blood disabled and whole scaling.
async function reloadFindingBloodOff(page, name) {
  step('reload: the changed setting is kept');
  await sleep(1000);
  await page.reload();
  await waitForPicture(page, 60);
  if (!/^blood = off$/m.test(await settingsFile(page))) fail('after the reload the settings file lost the blood setting');
  await tap(page, 'ArrowDown', 'Space');
  await sleep(500);
  matchDesktop('options', await frame(page), name);
}

const server = await serve();
const address = `http://127.0.0.1:${server.address().port}/kelvo.html`;
// Playwright gives Chromium an empty profile folder of its own.
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  headless: true,
  chromiumSandbox: process.getuid() !== 0,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const figures = {};
let status = 0;
try {
  const context = await browser.newContext({ viewport });
  await context.route('**/*', (route) => {
    const url = new URL(route.request().url());
    return url.hostname === '127.0.0.1' ? route.continue() : route.abort();
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  const browserSession = await browser.newBrowserCDPSession();

  step(`opening ${address}`);
  const started = Date.now();
  await page.goto(address);
  const menu = await waitForPicture(page, 60);
  figures.loadToMenuSeconds = (Date.now() - started) / 1000;
  shot(menu, 'main_menu');
  matchDesktop('main', menu, 'main_menu');

  step('options: blood disabled, whole scaling, ok');
  await tap(page, 'ArrowDown', 'Space', 'ArrowDown', 'ArrowLeft', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowLeft',
            'ArrowDown', 'ArrowDown', 'Space');
  await tap(page, 'ArrowUp');
  await sleep(1000);
  if (!/^blood = off$/m.test(await settingsFile(page))) fail('leaving the options wrote no blood setting');
  if (!/^scaling = whole$/m.test(await settingsFile(page))) fail('leaving the options wrote no scaling');
  await reloadFindingBloodOff(page, 'options_after_first_reload');
  await tap(page, 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Space');
  await tap(page, 'ArrowUp');

  step('measuring Chromium in the main menu');
  figures.menuCpuPercent = await chromiumCpu(browserSession, 5).catch((error) => `not measured (${error.message})`);

  // Right three times and Left once would choose hosting a network game on the desktop; the page offers only
  // the modes at this keyboard, so this is one player again, and the network screens (left out of the page's
  // build) are never reached.
  step('new game: no network modes, one player, accept, bots in the first three slots, accept, the first level');
  await tap(page, 'Space', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowLeft', 'ArrowUp', 'Space');
  await tap(page, 'Space', 'Space');
  await tap(page, 'ArrowDown', 'Space', 'ArrowLeft', 'Space');
  await tap(page, 'ArrowDown', 'Space', 'ArrowLeft', 'ArrowLeft', 'Space');
  await tap(page, 'ArrowUp', 'ArrowUp', 'ArrowUp', 'Space');
  await tap(page, 'Space');
  await sleep(3000);
  const matchStart = await frame(page);
  await sleep(1000);
  const matchLater = await frame(page);
  shot(matchLater, 'match');
  const fromMenu = pixelsDiffer(matchStart, menu);
  const moving = pixelsDiffer(matchStart, matchLater);
  step(`match: ${fromMenu} pixels differ from the main menu, ${moving} changed in a second`);
  if (fromMenu < 10000) fail('the match looks like the main menu');
  if (moving < 100) fail('the match does not move');
  if (brightness(matchStart) < 0.02) fail('the match is black');
  figures.matchCpuPercent = await chromiumCpu(browserSession, 5).catch((error) => `not measured (${error.message})`);

  step('Escape ends the match: the final table, then Space');
  await hold(page, 'Escape');
  const table = await frame(page);
  shot(table, 'final_table');
  if (pixelsDiffer(table, matchLater) < 10000) fail('Escape left the match on screen');
  if (brightness(table) < 0.01 || brightness(table) >= brightness(matchLater)) fail('the final table is not the dark table of scores');
  await hold(page, 'Space');
  await tap(page, 'ArrowUp', 'Space');
  await tap(page, 'ArrowUp', 'Space');
  await sleep(500);
  const backInMenu = await frame(page);
  matchDesktop('main', backInMenu, 'main_menu_again');

  await reloadFindingBloodOff(page, 'options_after_match_and_reload');

  step('the match\'s replay, dropped onto the page, is watched after the page reloads with it');
  const replayFolder = '/home/web_user/.local/share/kelvo/replays';
  const replays = await page.evaluate((folder) => FS.readdir(folder).filter((name) => name.endsWith('.kelvo-replay')), replayFolder);
  if (replays.length !== 1) fail(`the browser storage holds ${replays.length} replays, not the match's one`);
  await page.evaluate(([folder, name]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([FS.readFile(`${folder}/${name}`)], `dropped ${name}`));
    window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, cancelable: true }));
  }, [replayFolder, replays[0]]);
  await page.waitForURL(/[?]replay=dropped_/, { timeout: 30000 });
  await waitForPicture(page, 60);
  await sleep(1500);
  const replayShown = await frame(page);
  await sleep(1000);
  const replayLater = await frame(page);
  shot(replayLater, 'dropped_replay');
  step(`replay: ${pixelsDiffer(replayShown, menu)} pixels differ from the main menu, ${pixelsDiffer(replayShown, replayLater)} changed in a second`);
  if (pixelsDiffer(replayShown, menu) < 10000 || pixelsDiffer(replayShown, replayLater) < 100) fail('the dropped replay is not playing');
  await hold(page, 'Escape');
  await page.waitForFunction(() => /has ended/.test(document.getElementById('status').textContent), null, { timeout: 10000 })
    .catch(() => fail('Escape did not end the replay and the game'));
  if (errors.length > 0) fail(`the page reported: ${errors.join('; ')}`);
  step('passed');
} catch (error) {
  console.error(`browser: FAILED: ${error.message}`);
  status = 1;
} finally {
  await browser.close();
  server.close();
  console.log(`browser figures: ${JSON.stringify(figures)}`);
  if (status === 0) fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(status);
