// What the site's scenarios share: a page of the site opened and watched
// for errors, the canvas read back at 1x, the window's parts found in its
// pixels, and the moves a player makes.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {ENGINES, serve, launch} = require('./browser.js');
const NAVY = 0x000080;
const FACE = 0xc0c0c0;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A page of the site, with every console error and uncaught exception kept.
async function open(browser, url, viewport = {width: 800, height: 600, deviceScaleFactor: 1}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url, {waitUntil: 'load'});
  await firstFrame(page);
  return {page, errors};
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.tumbravuFirstFrame, {timeout: 30000});
}

// The canvas at 1x as rows of 0xRRGGBB.
async function pixels(page) {
  const shot = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const {w, h, scale} = Module.tumbravu.windowSize();
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const out = new Array(w * h);
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++) {
        const i = (y * scale * c.width + x * scale) * 4;
        out[y * w + x] = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
      }
    return {w, h, scale, px: out};
  });
  shot.at = (x, y) => shot.px[y * shot.w + x];
  return shot;
}

// The window's parts as the pixels show them: the caption's rows (navy),
// the menu bar below it (face grey) and the client area below that.
function regions(shot) {
  // A column right of the caption's text and left of its close box.
  const probe = shot.w - 26;
  let y = 0;
  while (y < shot.h && shot.at(probe, y) !== NAVY) y++;
  const captionTop = y;
  while (y < shot.h && shot.at(probe, y) === NAVY) y++;
  const captionBottom = y;
  while (y < shot.h && shot.at(probe, y) === FACE) y++;
  const barBottom = y;
  let right = shot.w - 1;
  while (right > 0 && shot.at(right, barBottom + 5) === FACE) right--;
  let bottom = shot.h - 1;
  while (bottom > barBottom && shot.at(8, bottom) === FACE) bottom--;
  return {
    caption: {y0: captionTop, y1: captionBottom},
    bar: {y0: captionBottom, y1: barBottom},
    client: {x0: 3, y0: barBottom, x1: right - 2, y1: bottom - 2},
  };
}

// Runs of columns in rows [y0, y1) that hold a pixel other than `back`,
// gaps narrower than `gap` joined.
function inkRuns(shot, x0, x1, y0, y1, isInk, gap) {
  const runs = [];
  let last = -1e9;
  for (let x = x0; x < x1; x++) {
    let ink = false;
    for (let y = y0; y < y1 && !ink; y++) ink = isInk(shot.at(x, y));
    if (!ink) continue;
    if (x - last > gap) runs.push({from: x, to: x});
    runs[runs.length - 1].to = x;
    last = x;
  }
  return runs;
}

function clientPixels(shot, client) {
  const out = [];
  for (let y = client.y0; y < client.y1; y++)
    for (let x = client.x0; x < client.x1; x++) out.push(shot.at(x, y));
  return out;
}

const isGrey = (p) => (p >> 16) === ((p >> 8) & 255) && ((p >> 8) & 255) === (p & 255);

async function announced(page) {
  return page.$eval('#announce', (e) => e.textContent);
}

async function waitAnnounced(page, words, ms) {
  await page.waitForFunction((w) => document.getElementById('announce').textContent.includes(w),
      {timeout: ms}, words);
}

async function menu(page, ...letters) {
  await page.keyboard.press('F10');
  for (const l of letters) await page.keyboard.press(l);
}

// Plays with fast drops until the game is over.
async function playToTheEnd(page) {
  const until = Date.now() + 120000;
  while (!(await announced(page)).includes('Game Over')) {
    assert.ok(Date.now() < until, 'the game did not end');
    await page.keyboard.down('ArrowDown');
    await sleep(200);
    await page.keyboard.up('ArrowDown');
  }
}

async function enterName(page, type) {
  await page.waitForSelector('#name-field', {visible: true, timeout: 20000});
  await sleep(200);
  await type();
  await sleep(200);
  await page.keyboard.press('Enter');
  await waitAnnounced(page, 'High Score', 10000);
}

// Hides the page as a player does who goes to another tab; returns what
// shows it again. WebKit's windows stand alone there: one is minimized.
async function hideTab(browser, page) {
  if (page.hide) {
    await page.hide();
    return () => page.show();
  }
  const other = await browser.newPage();
  await other.bringToFront();
  return async () => {
    await page.bringToFront();
    await other.close();
  };
}

// The page to `url`, loaded. Once a page has come back from the
// back-forward cache, puppeteer's own navigation waits in vain in Firefox:
// the address is waited for instead.
async function visit(page, url) {
  if (page.backWaitsForThePage) {
    await page.goto(url);
    return;
  }
  await page.evaluate((u) => location.assign(u), url);
  await page.waitForFunction((u) => location.href === u && document.readyState === 'complete',
      {timeout: 10000}, url);
}

// Back to `url` in the page's history. A page back from the back-forward
// cache fires no load event, which puppeteer waits for in vain in Firefox:
// its address is waited for instead. WebKit's driver waits for it itself.
async function goBack(page, url) {
  if (page.backWaitsForThePage) {
    await page.goBack();
    assert.equal(await page.evaluate(() => location.href), url, 'back at the game');
    return;
  }
  await page.evaluate(() => history.back());
  await page.waitForFunction((u) => location.href === u && document.readyState === 'complete',
      {timeout: 10000}, url);
}

// Runs the scenario the command line names, in the engine it names
// (Chromium when it names none): the site served on a port of its own, a
// browser with a fresh profile, so the score file starts absent.
function runScenario(scenarios, cannot = {}) {
  runNamed(scenarios, cannot).catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

async function runNamed(scenarios, cannot) {
  const [siteArg, name, engine = 'chromium'] = process.argv.slice(2);
  const scenario = scenarios[name];
  if (!siteArg || !scenario || !ENGINES.includes(engine)) {
    console.error(`usage: node ${path.basename(process.argv[1])} SITE_DIR ` +
        `${Object.keys(scenarios).join('|')} [${ENGINES.join('|')}]`);
    process.exit(2);
  }
  const site = path.resolve(siteArg);
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-web-'));
  const browser = await launch(profile, engine, server);
  // Whether this engine's automation can drive the named step; where it
  // cannot, the step is skipped with the reason `cannot` gives.
  const can = (step) => {
    const reason = cannot[engine]?.[step];
    if (reason) console.log(`${name}: step "${step}" skipped in ${engine}: ${reason}`);
    return !reason;
  };
  try {
    await scenario({browser, url, site, server, engine, can});
    console.log(`${name}: passed in ${engine}`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

module.exports = {NAVY, FACE, sleep, open, firstFrame, pixels, regions, inkRuns, clientPixels, isGrey,
  announced, waitAnnounced, menu, playToTheEnd, enterName, hideTab, visit,
  goBack, runScenario};
