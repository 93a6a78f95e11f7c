// End-to-end tests of the site in Chromium, Firefox or WebKit (browser.js).
// Usage: node site_test.js SITE_DIR SCENARIO [chromium|firefox|webkit]
// Each scenario serves the site on a port of its own and starts the browser
// with a fresh profile, so the score file starts absent.
'use strict';

const assert = require('node:assert/strict');
const {NAVY, FACE, sleep, open, firstFrame, pixels, regions, inkRuns, clientPixels, isGrey,
  announced, waitAnnounced, menu, playToTheEnd, enterName, runScenario} = require('./helpers.js');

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
    // The waiting piece blinks: it is looked for until it shows.
    const shown = async () => {
      for (let i = 0; i < 40; i++) {
        const runs = await well();
        if (runs.length > 0) return runs;
        await sleep(50);
      }
      return [];
    };
    const before = await shown();
    assert.equal(before.length, 1, 'one piece waits');
    await page.keyboard.press('ArrowLeft');
    let after = before;
    for (let i = 0; i < 200 && after.length > 0 && after[0].from === before[0].from; i++) {
      await sleep(50);
      after = await shown();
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
  async gameOverAndNames({browser, url, can}) {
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
    await enterName(page, async () => {
      if (!can('composition')) {
        await page.keyboard.type('\u5c71\u7530');
        return;
      }
      const cdp = await page.createCDPSession();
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

// Steps an engine's automation cannot drive, and why.
const CANNOT = {
  firefox: {composition: 'puppeteer drives Firefox over WebDriver BiDi, which has no ' +
    'input-method composition; the Japanese name is typed as its characters instead'},
  webkit: {composition: 'WebDriver has no input-method composition; the Japanese name is ' +
    'typed as its characters instead'},
};

runScenario(scenarios, CANNOT);
