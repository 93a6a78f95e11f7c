// End-to-end tests of the site in the system's headless Chromium, driven by
// puppeteer-core. Usage: node site_test.js SITE_DIR SCENARIO
// Each scenario serves the site on a port of its own and starts the browser
// with a fresh profile, so the score file starts absent.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {serve, launch} = require('./browser.js');

const NAVY = 0x000080;
const FACE = 0xc0c0c0;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A page of the site, with every console error and uncaught exception kept.
async function open(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 600, deviceScaleFactor: 1});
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
    const scale = c.width / parseFloat(c.style.width) / (window.devicePixelRatio || 1);
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const w = Math.round(c.width / scale), h = Math.round(c.height / scale);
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

const scenarios = {
  // The page loads without a console error, with the window's title, its
  // menu bar and the title graphic drawn.
  async loads({browser, url}) {
    const {page, errors} = await open(browser, url);
    await sleep(500);
    const shot = await pixels(page);
    const r = regions(shot);
    const title = await page.title();
    assert.equal(title, 'tumbra\u307f\u306b');
    const width = await page.evaluate((t) => {
      const c = document.createElement('canvas').getContext('2d');
      c.font = Module.tumbravu.FONT;
      return c.measureText(t).width;
    }, title);
    // The caption's text: white ink as wide as the title in the page's font.
    const captionInk = inkRuns(shot, 22, shot.w - 30, r.caption.y0, r.caption.y1,
        (p) => p !== NAVY, 6);
    assert.equal(captionInk.length, 1, 'one run of caption text');
    assert.ok(Math.abs(captionInk[0].to - captionInk[0].from + 1 - width) <= 2,
        `caption text ${captionInk[0].to - captionInk[0].from + 1} px wide, title ${width}`);
    // The bar's three titles, dark on grey.
    const barInk = inkRuns(shot, 3, shot.w - 3, r.bar.y0, r.bar.y1, (p) => p !== FACE, 8);
    assert.equal(barInk.length, 3, 'three menu titles');
    // The title graphic: many-coloured letters at the top of the side panel.
    const colours = new Set();
    for (let y = r.client.y0; y < r.client.y0 + 60; y++)
      for (let x = Math.floor((r.client.x0 + r.client.x1) / 2); x < r.client.x1; x++) {
        const p = shot.at(x, y);
        if (!isGrey(p)) colours.add(p);
      }
    assert.ok(colours.size >= 5, `title graphic has ${colours.size} colours`);
    assert.deepEqual(errors, []);
  },

  // An arrow key moves the piece that waits at the top of the well.
  async arrowMovesPiece({browser, url}) {
    const {page, errors} = await open(browser, url);
    await sleep(300);
    const well = async () => {
      const shot = await pixels(page);
      const r = regions(shot);
      const back = shot.at(r.client.x0 + 10, r.client.y0 + 150);  // the empty well
      let left = r.client.x0, top = r.client.y0;
      while (shot.at(left, r.client.y0 + 150) !== back) left++;
      while (shot.at(r.client.x0 + 10, top) !== back) top++;
      // The piece: cells unlike the well's background in its top rows.
      const runs = inkRuns(shot, left, left + 130, top, top + 60, (p) => p !== back, 2);
      return runs;
    };
    const before = await well();
    assert.equal(before.length, 1, 'one piece waits');
    await page.keyboard.press('ArrowLeft');
    let after = before;
    for (let i = 0; i < 200 && after[0].from === before[0].from; i++) {
      await sleep(50);
      after = await well();
    }
    assert.equal(after.length, 1);
    assert.ok(after[0].from < before[0].from, `the piece moved left: ${JSON.stringify([before, after])}`);
    assert.equal(after[0].to - after[0].from, before[0].to - before[0].from, 'same piece');
    assert.deepEqual(errors, []);
  },

  // A scheme chosen from the Options menu is drawn, and is back after a
  // reload (the settings are written when the page is left).
  async schemeSurvivesReload({browser, url}) {
    const {page, errors} = await open(browser, url);
    await sleep(300);
    const greyClient = async () => {
      const shot = await pixels(page);
      return clientPixels(shot, regions(shot).client).every(isGrey);
    };
    assert.equal(await greyClient(), false, 'pastel at first');
    await menu(page, 'o', 'm');
    for (let i = 0; i < 200 && !(await greyClient()); i++) await sleep(50);
    assert.equal(await greyClient(), true, 'monochrome after the menu');
    await page.reload({waitUntil: 'load'});
    await firstFrame(page);
    await sleep(300);
    assert.equal(await greyClient(), true, 'monochrome after the reload');
    assert.deepEqual(errors, []);
  },

  // Two games to their end: an ASCII and a Japanese name (through the input
  // method's composition) in the name dialog, both in the High Score box,
  // and the same table from the High Score command after a reload.
  async gameOverAndNames({browser, url}) {
    const {page, errors} = await open(browser, url);
    await playToTheEnd(page);
    await page.keyboard.press('Enter');
    await enterName(page, () => page.keyboard.type('Alice'));
    assert.match(await announced(page), /Alice/);
    await page.keyboard.press('Enter');

    await menu(page, 'f', 'n');
    await sleep(300);
    await playToTheEnd(page);
    await page.keyboard.press('Enter');
    const cdp = await page.createCDPSession();
    await enterName(page, async () => {
      await cdp.send('Input.imeSetComposition', {text: '\u3084\u307e', selectionStart: 2,
        selectionEnd: 2});
      await sleep(100);
      await cdp.send('Input.insertText', {text: '\u5c71\u7530'});
    });
    const table = await announced(page);
    assert.match(table, /\u5c71\u7530/);
    assert.match(table, /Alice/);
    await page.keyboard.press('Enter');

    await page.reload({waitUntil: 'load'});
    await firstFrame(page);
    await menu(page, 'f', 's');
    await waitAnnounced(page, 'High Score', 10000);
    assert.equal(await announced(page), table);
    assert.deepEqual(errors, []);
  },

  // Sound Off stops the loop at once: nothing comes out, the audio context
  // rests.
  async soundOffStopsLoop({browser, url}) {
    const {page, errors} = await open(browser, url);
    await page.click('#screen');
    await page.waitForFunction(() => Module.tumbravu.level() > 0.01, {timeout: 10000});
    await menu(page, 'o', 'f');
    await page.waitForFunction(() => Module.tumbravu.audioState() === 'suspended',
        {timeout: 5000});
    await sleep(500);
    assert.equal(await page.evaluate(() => Module.tumbravu.level()), 0);
    assert.deepEqual(errors, []);
  },
};

async function main() {
  const [siteArg, name] = process.argv.slice(2);
  const scenario = scenarios[name];
  if (!siteArg || !scenario) {
    console.error(`usage: node site_test.js SITE_DIR ${Object.keys(scenarios).join('|')}`);
    process.exit(2);
  }
  const site = path.resolve(siteArg);
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-web-'));
  const browser = await launch(profile);
  try {
    await scenario({browser, url});
    console.log(`${name}: passed`);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
