// What the page costs in the system's headless Chromium while nothing but
// the attract blink moves: what reaches the display is what the page drew
// (its canvases take their own way there), the page's compositor and its
// audio threads sleep between the blink's frames and the sound's blocks, and
// the whole costs little more than a bare page showing the same frames.
// Usage: node cost_test.js SITE_DIR shownAsDrawn|costNearTheFloor chromium [ROUNDS]
'use strict';

const assert = require('node:assert/strict');
const {sleep, open, menu, runScenario} = require('./helpers.js');
const {snapshot, used, floorPage} = require('./cost.js');

const rounds = Number(process.argv[5] || 3);

// Counts what the page draws on the window's canvas and on the layer, and
// keeps when it last drew.
async function countDrawing(page) {
  await page.evaluate(() => {
    const T = Module.tumbravu;
    window.drawCount = 0;
    window.lastDrawn = performance.now();
    for (const name of ['pixels', 'fill', 'text', 'onLayer', 'hideLayer']) {
      const original = T[name];
      T[name] = (...a) => {
        drawCount++;
        lastDrawn = performance.now();
        return original(...a);
      };
    }
  });
}

// Waits for the blink to show the piece again: the page drew and has drawn
// nothing for 60 ms since (the piece is off for 20 ms, then on for 380).
async function afterTheBlink(page) {
  const at = await page.evaluate(() => drawCount);
  await page.waitForFunction((n) => drawCount > n && performance.now() - lastDrawn > 60,
      {timeout: 5000, polling: 5}, at);
}

// The page's screenshot of the window against what its canvas and the
// layer over it hold: the pixels that differ, or null when the page drew
// between the two (the sample shows nothing then).
async function shownAgainstDrawn(page) {
  const r = await page.evaluate(() => {
    const screen = document.getElementById('screen');
    const layer = document.getElementById('layer');
    const c = document.createElement('canvas');
    c.width = screen.width;
    c.height = screen.height;
    const drawn = c.getContext('2d');
    drawn.drawImage(screen, 0, 0);
    const s = screen.getBoundingClientRect();
    if (!layer.hidden) {
      const k = screen.width / s.width;
      const l = layer.getBoundingClientRect();
      drawn.drawImage(layer, (l.left - s.left) * k, (l.top - s.top) * k, l.width * k, l.height * k);
    }
    window.drawnPixels = drawn.getImageData(0, 0, c.width, c.height).data;
    window.drawnAt = drawCount;
    return s.toJSON();
  });
  const shot = await page.screenshot({encoding: 'base64', captureBeyondViewport: false,
    clip: {x: r.left, y: r.top, width: r.width, height: r.height}});
  return page.evaluate(async (png) => {
    if (drawCount !== drawnAt) return null;
    const screen = document.getElementById('screen');
    const shown = new Image();
    shown.src = 'data:image/png;base64,' + png;
    await shown.decode();
    const c = document.createElement('canvas');
    c.width = screen.width;
    c.height = screen.height;
    const seen = c.getContext('2d');
    seen.drawImage(shown, 0, 0);
    const a = drawnPixels;
    const b = seen.getImageData(0, 0, c.width, c.height).data;
    let differ = 0;
    for (let i = 0; i < a.length; i += 4)
      if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) differ++;
    return {differ, shot: [shown.width, shown.height], canvas: [c.width, c.height]};
  }, shot);
}

// `wanted` samples of the window as shown after the blink, each against
// what was drawn; a sample the page drew during tells nothing and is left
// out, at most `wanted` of them.
async function compareShown(page, wanted, what) {
  let taken = 0;
  let tries = 0;
  for (; taken < wanted; tries++) {
    assert.ok(tries < 2 * wanted, `${what}: the page drew during every other screenshot`);
    await afterTheBlink(page);
    const x = await shownAgainstDrawn(page);
    if (!x) continue;
    taken++;
    assert.deepEqual(x.shot, x.canvas, `${what}: the screenshot's size`);
    assert.equal(x.differ, 0, `${what}: pixels shown other than drawn ${JSON.stringify(x)}`);
  }
  console.log(`${what}: ${taken} screenshots as drawn, ${tries - taken} left out`);
}

// The window's left edge on a whole CSS pixel, so that the screenshot's
// pixels are the canvas's.
async function wholePixels(page, viewport) {
  const left = await page.$eval('#screen', (c) => c.getBoundingClientRect().left);
  if (left === Math.round(left)) return;
  await page.setViewport({...viewport, width: viewport.width + 1});
  await page.waitForFunction(() => {
    const x = document.getElementById('screen').getBoundingClientRect().left;
    return x === Math.round(x);
  }, {timeout: 5000});
}

// CPU seconds a second the browser's processes used over the next
// `seconds`, and the wake-ups a second of the page's compositor and audio
// threads.
async function costOver(browser, seconds) {
  const pid = browser.process().pid;
  const from = snapshot(pid);
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const to = snapshot(pid);
  const wall = (Date.now() - t0) / 1000;
  const x = used(from, to);
  const perSecond = (name) => (x.threads[name] ? x.threads[name].wakes / wall : 0);
  return {cpu: x.total / wall, compositor: perSecond('renderer/Compositor'),
    audio: perSecond('renderer/AudioOutputDevi')};
}

const scenarios = {
  // At 1 and at 2 device pixels a window pixel: in attract mode the piece
  // shown again after its blink, and the About box over the window.
  async shownAsDrawn({browser, url}) {
    for (const viewport of [{width: 640, height: 480, deviceScaleFactor: 1},
      {width: 800, height: 720, deviceScaleFactor: 1}]) {
      const {page, errors} = await open(browser, url, viewport);
      await wholePixels(page, viewport);
      await countDrawing(page);
      const scale = await page.evaluate(() => Module.tumbravu.canvasScale());
      await compareShown(page, 3, `attract mode at ${scale}x`);
      await menu(page, 'h', 'a');
      await page.waitForFunction(() => Module.tumbravu.currentKeyMode() === 2, {timeout: 5000});
      await compareShown(page, 2, `the About box at ${scale}x`);
      assert.deepEqual(errors, []);
      await page.close();
    }
  },

  // In each round, interleaved: the bare page with the blink's frames and
  // a loop playing (the game's tab hidden meanwhile stands still), then the
  // game in attract mode with its loop, then with the About box open. The
  // page's compositor thread is not woken for a frame (else about 40 times
  // a second), its audio thread about 10 times a second (else about 45),
  // and the whole costs at most twice the bare page's CPU. The game's page
  // stays open from round to round: for 15 s after a state is first seen,
  // the optimizing compiler works on the program's code that it runs.
  async costNearTheFloor({browser, url}) {
    const seconds = 10;
    const settle = 3000;
    const {page: game} = await open(browser, url);
    const size = await game.evaluate(() => {
      const c = document.getElementById('screen');
      return {w: c.width, h: c.height, patch: 24 * Module.tumbravu.canvasScale()};
    });
    // A click on the caption lets the sound in; the game goes on waiting.
    const r = await game.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    await game.mouse.click(r.left + 40, r.top + 10);
    const boxShown = (shown) => game.waitForFunction(
        (s) => Module.tumbravu.currentKeyMode() === (s ? 2 : 0), {timeout: 5000}, shown);
    await sleep(15000);
    await menu(game, 'h', 'a');
    await boxShown(true);
    await sleep(15000);
    await game.keyboard.press('Enter');
    await boxShown(false);
    for (let round = 1; round <= rounds; round++) {
      const bare = await browser.newPage();
      await bare.setContent(floorPage(size.w, size.h, size.patch, true));
      await sleep(settle);
      const floor = await costOver(browser, seconds);
      await bare.close();
      await game.bringToFront();
      for (const name of ['attract mode', 'the About box']) {
        if (name === 'the About box') {
          await menu(game, 'h', 'a');
          await boxShown(true);
        }
        await sleep(settle);
        const x = await costOver(browser, seconds);
        const line = `round ${round}, ${name}: ${x.cpu.toFixed(3)} CPU s/s against the bare ` +
            `page's ${floor.cpu.toFixed(3)} (${(x.cpu / floor.cpu).toFixed(2)}x); compositor ` +
            `${x.compositor.toFixed(1)} wakes/s, audio ${x.audio.toFixed(1)} wakes/s`;
        console.log(line);
        assert.ok(x.compositor < 5, `the page's compositor woken for frames: ${line}`);
        assert.ok(x.audio > 2 && x.audio < 20, `the audio thread not in large blocks: ${line}`);
        assert.ok(x.cpu < 2 * floor.cpu, `far above the bare page: ${line}`);
      }
      await game.keyboard.press('Enter');
      await boxShown(false);
    }
  },
};

runScenario(scenarios);
