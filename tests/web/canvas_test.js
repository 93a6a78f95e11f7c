// The browser's page process under the canvas work the game's page does,
// done without pause (tests/web/canvas/index.html): pixels put on a scratch
// canvas and copied onto a shown one while another shown canvas changes its
// size and comes and goes. WebKitGTK 2.50 with accelerated canvases frees a
// canvas's picture on its compositor thread, which corrupts the graphics
// library's resource cache that the page's thread is using, and the page
// process dies within seconds here (tests/web/webkit.js turns them off).
// Usage: node canvas_test.js CANVAS_DIR SCENARIO [chromium|firefox|webkit]
'use strict';

const assert = require('node:assert/strict');
const {sleep, runScenario} = require('./helpers.js');

// Long enough for the page process to die several times over where it would.
const SECONDS = 20;

const scenarios = {
  async canvasesComeAndGo({browser, url}) {
    const page = await browser.newPage();
    const errors = [];
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
    });
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(url, {waitUntil: 'load'});
    const counts = () => page.evaluate(() => Object.assign({}, window.counts));
    const start = await counts();
    let last = start;
    for (let s = 0; s < 2 * SECONDS; s++) {
      await sleep(500);
      // A page process that died fails this: the driver has no page left.
      const now = await counts();
      assert.ok(now.copies > last.copies, `the copies went on: ${JSON.stringify(now)}`);
      last = now;
    }
    // The over canvas changed a few times a second at least; the copies
    // reached the canvas below (its corner holds the last turn's blue).
    assert.ok(last.frames - start.frames >= 2 * SECONDS, `frames: ${JSON.stringify(last)}`);
    const corner = await page.evaluate(() => Array.from(
        document.getElementById('under').getContext('2d').getImageData(8, 8, 1, 1).data));
    assert.deepEqual(corner, [0, 0, 255, 255], 'the last copy is on the canvas below');
    assert.deepEqual(errors, []);
  },
};

runScenario(scenarios);
