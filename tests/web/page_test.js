// End-to-end tests of the page around the game in Chromium, Firefox or
// WebKit: the keys it leaves to the browser, touch, a hidden tab and the
// back-forward cache, the window's manners, its size, the page's furniture
// and offline copy, and what it draws while nothing moves.
// Usage: node page_test.js SITE_DIR SCENARIO [chromium|firefox|webkit]
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {serve} = require('./browser.js');
const {sleep, open, firstFrame, pixels, regions, announced, waitAnnounced, menu, playToTheEnd,
  hideTab, visit, goBack, runScenario} = require('./helpers.js');

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

// The well's rows (0 at the top) that hold something other than the empty
// well's colour.
async function filledRows(page) {
  const shot = await pixels(page);
  const r = regions(shot);
  const back = shot.at(r.client.x0 + 10, r.client.y0 + 150);
  let left = r.client.x0, top = r.client.y0;
  while (shot.at(left, r.client.y0 + 150) !== back) left++;
  while (shot.at(r.client.x0 + 10, top) !== back) top++;
  let bottom = top;
  while (shot.at(r.client.x0 + 10, bottom + 1) === back) bottom++;
  const cell = Math.round((bottom - top + 1) / 19);
  const rows = [];
  for (let row = 0; row < 19; row++) {
    let ink = false;
    for (let y = top + row * cell; y < top + (row + 1) * cell && !ink; y++)
      for (let x = left; x < left + 10 * cell && !ink; x++) ink = shot.at(x, y) !== back;
    if (ink) rows.push(row);
  }
  return rows;
}

// A point of the client area (as the game sees it) in the page's CSS pixels.
async function clientPoint(page, x, y) {
  const r = regions(await pixels(page));
  return page.evaluate((cx, cy, top) => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    const k = rect.width / Module.tumbravu.windowSize().w;
    return {x: rect.left + (3 + cx + 0.5) * k, y: rect.top + (top + cy + 0.5) * k};
  }, x, y, r.client.y0);
}

// Watches what the program takes from the page, from now on.
async function watchTaken(page) {
  await page.evaluate(() => {
    window.taken = [];
    const take = Module.tumbravu.take;
    Module.tumbravu.take = () => {
      const e = take();
      if (e) window.taken.push(e);
      return e;
    };
  });
}

// A key pressed and let go as the page sees it (untrusted, so the browser
// does nothing with it itself): whether the page cancelled the press.
async function pressSynthetic(page, key, code, mods = {}) {
  return page.evaluate((k, c, m) => {
    const init = Object.assign({key: k, code: c, bubbles: true, cancelable: true}, m);
    const target = document.activeElement || document.body;
    const down = !target.dispatchEvent(new KeyboardEvent('keydown', init));
    target.dispatchEvent(new KeyboardEvent('keyup', init));
    return down;
  }, key, code, mods);
}

async function keyMode(page) {
  return page.evaluate(() => Module.tumbravu.currentKeyMode());
}

const MODE = {game: 0, menu: 1, box: 2, field: 3, ended: 4};

// Each key with what it is to the game (its virtual key) and, mode by mode,
// whether the page keeps it from the browser.
const KEYS = [
  // key, code, modifiers, virtual key, cancelled in: game, menu, box, field
  ['ArrowLeft', 'ArrowLeft', {}, 0x25, [true, true, true, true]],
  ['ArrowUp', 'ArrowUp', {}, 0x26, [true, true, true, true]],
  ['ArrowRight', 'ArrowRight', {}, 0x27, [true, true, true, true]],
  ['ArrowDown', 'ArrowDown', {}, 0x28, [true, true, true, true]],
  ['F10', 'F10', {}, 0x79, [true, true, true, true]],
  ['Alt', 'AltLeft', {altKey: true}, 0x12, [true, true, false, false]],
  ['f', 'KeyF', {altKey: true}, 0x46, [true, true, false, false]],
  ['d', 'KeyD', {altKey: true}, 0x44, [false, true, false, false]],
  ['F1', 'F1', {}, 0x70, [false, false, false, false]],
  ['F5', 'F5', {}, 0x74, [false, false, false, false]],
  ['F11', 'F11', {}, 0x7A, [false, false, false, false]],
  ['F12', 'F12', {}, 0x7B, [false, false, false, false]],
  ['r', 'KeyR', {ctrlKey: true}, 0x52, [false, false, false, false]],
  ['ArrowLeft', 'ArrowLeft', {altKey: true}, 0x25, [true, true, true, true]],
  ['Home', 'Home', {}, 0x24, [false, false, false, true]],
  ['PageDown', 'PageDown', {}, 0x22, [false, false, false, false]],
  ['Backspace', 'Backspace', {}, 0x08, [false, false, false, true]],
  ['Tab', 'Tab', {}, 0x09, [false, false, true, true]],
  ['Enter', 'Enter', {}, 0x0D, [false, true, true, true]],
  [' ', 'Space', {}, 0x20, [false, false, true, false]],
  ['q', 'KeyQ', {}, 0x51, [false, true, true, false]],
  ['7', 'Digit7', {}, 0x37, [false, true, true, false]],
  ['Escape', 'Escape', {}, 0x1B, [true, true, true, true]],
];

// Presses every key of the table in `mode`, brought back before each by
// `enter`; checks what was cancelled and, with `handed`, what the program got.
async function checkKeys(page, mode, enter, handed) {
  const column = ['game', 'menu', 'box', 'field'].indexOf(mode);
  for (const [key, code, mods, vk, cancelled] of KEYS) {
    await enter();
    assert.equal(await keyMode(page), MODE[mode], `in ${mode} before ${code}`);
    await page.evaluate(() => (window.taken = []));
    const prevented = await pressSynthetic(page, key, code, mods);
    const what = `${JSON.stringify(mods)} ${code} in ${mode}`;
    assert.equal(prevented, cancelled[column], `${what}: cancelled`);
    if (!handed) continue;
    await page.waitForFunction(() => window.taken.some((e) => e.type === 1), {timeout: 5000});
    const down = await page.evaluate(() => window.taken.find((e) => e.type === 0));
    assert.equal(down && down.vk, vk, `${what}: the program's key`);
  }
}

const scenarios = {
  // The page keeps from the browser only what the game, an open menu, box
  // or the name field takes, and hands each key over as its virtual key;
  // after the end it takes no key and the focus is on "Play again". A name
  // being typed when the page is reloaded is kept.
  async keysLeftToTheBrowser({browser, url}) {
    const {page, errors} = await open(browser, url);
    await watchTaken(page);
    const toGame = async () => {
      for (let i = 0; i < 5 && (await keyMode(page)) !== MODE.game; i++) {
        await page.keyboard.press((await keyMode(page)) === MODE.box ? 'Enter' : 'Escape');
        await sleep(100);
      }
    };
    const reach = async (mode, ...keys) => {
      if ((await keyMode(page)) === MODE[mode]) return;
      await toGame();
      for (const k of keys) await page.keyboard.press(k);
      await page.waitForFunction((m) => Module.tumbravu.currentKeyMode() === m, {timeout: 5000},
          MODE[mode]);
    };
    await checkKeys(page, 'game', () => reach('game'), true);
    await page.keyboard.press('Escape');  // the table's Escape paused the game
    await checkKeys(page, 'menu', () => reach('menu', 'F10'), false);
    await checkKeys(page, 'box', () => reach('box', 'F10', 'h', 'a'), false);
    await toGame();

    await playToTheEnd(page);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#name-field', {visible: true, timeout: 20000});
    await page.waitForFunction(() => Module.tumbravu.currentKeyMode() === 3, {timeout: 5000});
    // Keys that leave the field come last: each row must find it open.
    const keep = KEYS.filter(([, code]) => !['Tab', 'Enter', 'Escape', 'F10'].includes(code));
    const fieldColumn = 3;
    for (const [key, code, mods, , cancelled] of keep) {
      const prevented = await pressSynthetic(page, key, code, mods);
      assert.equal(prevented, cancelled[fieldColumn], `${JSON.stringify(mods)} ${code} in field`);
    }
    for (const code of ['Tab', 'Enter']) {
      const [key] = KEYS.find((k) => k[1] === code);
      assert.equal(await pressSynthetic(page, key, code), true, `${code} in field`);
      await sleep(200);
      if (code === 'Tab') await page.keyboard.down('Shift'), await page.keyboard.press('Tab'),
        await page.keyboard.up('Shift');
    }
    await sleep(300);

    // A reload with the name dialog open keeps the name typed so far.
    await page.keyboard.press('Escape');  // the High Score box the synthetic Enter opened
    await sleep(200);
    await menu(page, 'f', 'n');
    await playToTheEnd(page);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#name-field', {visible: true, timeout: 20000});
    await sleep(200);
    await page.keyboard.type('Zed');
    await sleep(200);
    await page.reload({waitUntil: 'load'});
    await firstFrame(page);
    await menu(page, 'f', 's');
    await waitAnnounced(page, 'High Score', 10000);
    assert.match(await announced(page), /Zed/);
    await page.keyboard.press('Enter');
    await sleep(200);

    // After Quit nothing is the page's, and the keyboard reaches "Play again".
    await menu(page, 'f', 'q');
    await page.waitForSelector('#ended', {visible: true, timeout: 10000});
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
    for (const [key, code, mods] of KEYS)
      assert.equal(await pressSynthetic(page, key, code, mods), false, `${code} after the end`);
    await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.keyboard.press('Enter')]);
    await firstFrame(page);
    assert.deepEqual(errors, []);
  },

  // On a phone: the window fits, a finger held on the pad's drop button
  // drops the piece to the bottom, the page's own touch gestures are kept
  // off the game, the pause control pauses, and the name dialog's field
  // takes the focus from a tap (so the phone's keyboard opens).
  async touch({browser, url, can}) {
    const phone = can('phone') ? PHONE : {width: PHONE.width, height: PHONE.height};
    const {page, errors} = await open(browser, url, phone);
    const box = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    assert.ok(box.left >= 0 && box.right <= PHONE.width, `fits across: ${JSON.stringify(box)}`);
    const looks = await page.$eval('#window', (w) => {
      const s = getComputedStyle(w);
      const menu = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
      return {touchAction: s.touchAction, userSelect: s.userSelect || s.webkitUserSelect,
        menuCancelled: !document.getElementById('screen').dispatchEvent(menu)};
    });
    assert.deepEqual(looks, {touchAction: 'none', userSelect: 'none', menuCancelled: true});
    const hold = async (p, ms) => {
      await page.touchscreen.touchStart(p.x, p.y);
      await sleep(ms);
      await page.touchscreen.touchEnd();
    };
    const drop = await clientPoint(page, 190, 250);
    await page.touchscreen.tap(drop.x, drop.y);  // the first press starts the game
    await sleep(300);
    assert.deepEqual((await filledRows(page)).filter((r) => r > 10), [], 'nothing low yet');
    await hold(drop, 1000);
    await sleep(200);
    const low = (await filledRows(page)).filter((r) => r >= 16);
    assert.ok(low.length > 0, `a held drop reached the bottom: ${await filledRows(page)}`);

    // The pause control stops the fall; pressed again the game goes on.
    const pause = await page.$eval('#pause', (b) => b.getBoundingClientRect().toJSON());
    const tapPause = () => hold({x: pause.left + pause.width / 2, y: pause.top + pause.height / 2}, 50);
    await tapPause();
    const paused = await filledRows(page);
    await sleep(2500);
    assert.deepEqual(await filledRows(page), paused, 'nothing moves while paused');
    await tapPause();
    await sleep(2500);
    assert.notDeepEqual(await filledRows(page), paused, 'it falls again');

    // Drops until the game is over, then a tap on the name field.
    const until = Date.now() + 60000;
    while (!(await announced(page)).includes('Game Over')) {
      assert.ok(Date.now() < until, 'the game did not end');
      await hold(drop, 300);
    }
    // The OK button's middle: 23 px high, 12 px above the box's inside,
    // which is 3 px of frame above the layer's bottom.
    const ok = await page.evaluate(() => {
      const b = document.getElementById('layer').getBoundingClientRect();
      const k = b.height / Module.tumbravu.layerRect().h;
      return {x: b.left + b.width / 2, y: b.bottom - (3 + 12 + 23 / 2) * k};
    });
    await hold(ok, 50);  // the Game Over box's OK
    await page.waitForSelector('#name-field', {visible: true, timeout: 20000});
    await page.evaluate(() => document.getElementById('screen').focus());
    const field = await page.$eval('#name-field', (f) => f.getBoundingClientRect().toJSON());
    await hold({x: field.left + field.width / 2, y: field.top + field.height / 2}, 50);
    const focused = await page.evaluate(() => {
      const f = document.activeElement;
      return {id: f.id, type: f.type, readOnly: f.readOnly, inputMode: f.inputMode};
    });
    assert.deepEqual(focused, {id: 'name-field', type: 'text', readOnly: false, inputMode: 'text'});
    assert.deepEqual(errors, []);
  },

  // A hidden tab stands still (the piece, the clock, the sound) and goes
  // on where it was; the back-forward cache keeps the program.
  async hiddenTabAndBackForward({browser, url}) {
    const {page, errors} = await open(browser, url);
    await page.keyboard.press('ArrowLeft');  // starts the game and its loop
    await page.waitForFunction(() => Module.tumbravu.audioState() === 'running', {timeout: 5000});
    await sleep(1200);
    const before = await filledRows(page);
    const clock = await page.evaluate(() => Module.tumbravu.now());
    const show = await hideTab(browser, page);
    await sleep(300);
    const hidden = await page.evaluate(() => ({state: document.visibilityState,
      audio: Module.tumbravu.audioState()}));
    assert.deepEqual(hidden, {state: 'hidden', audio: 'suspended'});
    await sleep(3000);
    await show();
    const passed = (await page.evaluate(() => Module.tumbravu.now())) - clock;
    assert.ok(passed < 1200, `the clock went on ${passed} ms over 3.3 s hidden`);
    const after = await filledRows(page);
    assert.ok(after[0] - before[0] <= 1, `the piece fell from ${before} to ${after} while hidden`);
    await page.waitForFunction(() => Module.tumbravu.audioState() === 'running', {timeout: 5000});
    await sleep(2200);
    assert.ok((await filledRows(page))[0] > after[0], 'it falls on once shown');

    const started = await page.evaluate(() => Module.tumbravuFirstFrame);
    await visit(page, url + 'LICENSE');
    await goBack(page, url);
    await sleep(300);
    const back = await page.evaluate(() => ({frame: Module.tumbravuFirstFrame,
      ended: !document.getElementById('ended').hidden}));
    assert.deepEqual(back, {frame: started, ended: false}, 'the same program goes on');
    const rows = await filledRows(page);
    await page.keyboard.press('ArrowDown');
    await sleep(500);
    assert.notDeepEqual(await filledRows(page), rows, 'and takes keys');
    assert.deepEqual(errors, []);
  },

  // The window's close button ends the program as Quit does; a box stands
  // over the page without moving or resizing the window; a press beside
  // the game closes an open menu.
  async windowManners({browser, url}) {
    const {page, errors} = await open(browser, url);
    const place = () => page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
    const home = await place();
    await menu(page, 'h', 'a');
    await page.waitForFunction(() => Module.tumbravu.currentKeyMode() === 2, {timeout: 5000});
    const layer = await page.$eval('#layer', (l) => l.getBoundingClientRect().toJSON());
    assert.ok(layer.width > 0 && !(await page.$eval('#layer', (l) => l.hidden)), 'the box is shown');
    assert.deepEqual(await place(), home, 'the window stays as it was under the About box');
    await page.keyboard.press('Enter');
    await sleep(200);
    assert.deepEqual(await place(), home);

    await menu(page, 'f');
    await page.waitForFunction(() => Module.tumbravu.layerRect() !== null, {timeout: 5000});
    await page.mouse.click(home.right + 40, home.top + 40);
    await page.waitForFunction(() => Module.tumbravu.layerRect() === null &&
        Module.tumbravu.currentKeyMode() === 0, {timeout: 5000});

    const shot = await pixels(page);
    const k = home.width / shot.w;
    // The close box: 16 x 14 at the caption's right, 5 px in from the edge.
    await page.mouse.click(home.left + (shot.w - 13) * k, home.top + 12 * k);
    await page.waitForSelector('#ended', {visible: true, timeout: 10000});
    const ended = await page.$eval('#ended', (e) => e.getBoundingClientRect().toJSON());
    assert.ok(ended.top >= home.top && ended.bottom <= home.bottom, 'the end line is over the picture');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
    assert.deepEqual(errors, []);
  },

  // The largest whole scale that fits the viewport, and the menus' text
  // drawn at the device's resolution on a dense screen.
  async sizeAndDensity({browser, url, can}) {
    const dense = can('density');
    const cases = [
      // viewport, device pixels per window pixel
      [{width: 800, height: 600, deviceScaleFactor: 1}, 1],
      [{width: 1366, height: 657, deviceScaleFactor: 1}, 2],
      [{width: 1920, height: 1080, deviceScaleFactor: 1}, 3],
      [{width: 1280, height: 720, deviceScaleFactor: 2}, 4],
      [{width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true}, 4],
    ];
    for (const [viewport, scale] of cases) {
      if (viewport.deviceScaleFactor !== 1 && !dense) continue;
      const {page, errors} = await open(browser, url, viewport);
      await sleep(300);
      const got = await page.evaluate(() => Module.tumbravu.windowSize().scale);
      assert.equal(got, scale, `scale in ${JSON.stringify(viewport)}`);
      assert.deepEqual(errors, []);
      await page.close();
    }
    // At 2 device pixels a pixel, text drawn at 1x and doubled would fill
    // whole 2 x 2 blocks; drawn at the device's resolution it does not.
    if (!dense) return;
    const {page} = await open(browser, url, {width: 370, height: 400, deviceScaleFactor: 2});
    await sleep(300);
    const split = await page.evaluate(() => {
      const c = document.getElementById('screen');
      const d = c.getContext('2d').getImageData(0, 0, c.width, 100).data;
      let blocks = 0;
      for (let y = 0; y + 1 < 100; y += 2)
        for (let x = 0; x + 1 < c.width; x += 2) {
          const at = (xx, yy) => d[(yy * c.width + xx) * 4];
          const v = at(x, y);
          if (at(x + 1, y) !== v || at(x, y + 1) !== v || at(x + 1, y + 1) !== v) blocks++;
        }
      return {scale: Module.tumbravu.windowSize().scale, blocks};
    });
    assert.equal(split.scale, 2);
    assert.ok(split.blocks > 0, 'caption and menu text at the device resolution');
  },

  // The page says what it is from the first moment: its title, language,
  // icon, a loading state and a line on how to play; it carries its
  // manifest's icons and the licence; it says so in words when its program
  // cannot load, also when opened from a folder.
  async pageFurniture({browser, url, site, can}) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      document.addEventListener('DOMContentLoaded', () => {
        window.atFirst = {title: document.title,
          loading: !document.getElementById('loading').hidden};
      });
    });
    const errors = [];
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    await page.goto(url, {waitUntil: 'load'});
    await firstFrame(page);
    const seen = await page.evaluate(async () => {
      const icons = [];
      for (const link of document.querySelectorAll('link[rel~="icon"]')) {
        const r = await fetch(link.href);
        icons.push([r.status, r.headers.get('content-type')]);
      }
      const manifest = await (await fetch(document.querySelector('link[rel="manifest"]').href)).json();
      const sizes = await Promise.all(manifest.icons.map((icon) => new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve(`${img.naturalWidth}x${img.naturalHeight}` === icon.sizes);
        img.onerror = () => resolve(false);
        img.src = icon.src;
      })));
      const help = document.getElementById('help');
      return {atFirst: window.atFirst, lang: document.documentElement.lang, icons,
        manifestIcons: sizes, display: manifest.display,
        loadingAfter: !document.getElementById('loading').hidden,
        help: help.offsetHeight > 0 ? help.textContent : ''};
    });
    assert.deepEqual(seen.atFirst, {title: 'tumbra\u307f\u306b', loading: true});
    assert.equal(seen.lang, 'en');
    assert.ok(seen.icons.length > 0 && seen.icons.every(([st, type]) => st === 200 && /^image\//.test(type)),
        JSON.stringify(seen.icons));
    assert.ok(seen.manifestIcons.length > 0 && seen.manifestIcons.every(Boolean), 'manifest icons');
    assert.equal(seen.display, 'standalone');
    assert.equal(seen.loadingAfter, false);
    assert.match(seen.help, /Esc/);
    assert.match(seen.help, /pad/);
    assert.ok(fs.statSync(path.join(site, 'LICENSE')).size > 0, 'the site carries the licence');
    assert.deepEqual(errors, []);
    await page.close();

    // A site missing one of the program's files says so.
    for (const missing of ['tumbravu.wasm', 'tumbravu.js']) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-part-'));
      for (const f of fs.readdirSync(site))
        if (f !== missing) fs.symlinkSync(path.join(site, f), path.join(dir, f));
      const partial = await serve(dir);
      const p = await browser.newPage();
      await p.goto(`http://127.0.0.1:${partial.address().port}/`, {waitUntil: 'load'});
      await p.waitForSelector('#failed', {visible: true, timeout: 10000});
      assert.match(await p.$eval('#failed', (e) => e.textContent), /could not be loaded/);
      assert.equal(await p.$eval('#loading', (e) => e.hidden), true);
      await p.close();
      partial.close();
      fs.rmSync(dir, {recursive: true, force: true});
    }

    // Opened from a folder: one line, and no error in the console.
    const local = await browser.newPage();
    const localErrors = [];
    local.on('console', (m) => m.type() === 'error' && localErrors.push(m.text()));
    await local.goto('file://' + path.join(site, 'index.html'), {waitUntil: 'load'});
    await local.waitForSelector('#failed', {visible: true, timeout: 5000});
    assert.match(await local.$eval('#failed', (e) => e.textContent), /needs a web server/);
    await sleep(300);
    if (can('folderConsole')) assert.deepEqual(localErrors, []);
  },

  // After one visit the site loads with its server stopped.
  async loadsOffline({browser, url, server}) {
    const {page, errors} = await open(browser, url);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    await page.waitForFunction(async () => !!(await caches.match('tumbravu.wasm')) &&
        !!(await caches.match('tumbravu.js')) && !!(await caches.match('./')), {timeout: 10000});
    server.close();
    server.closeAllConnections();
    await page.evaluate(() => (Module.tumbravuFirstFrame = 0));
    await page.reload({waitUntil: 'load'});
    await firstFrame(page);
    const offline = await fetch(url).then(() => false, () => true);
    assert.equal(offline, true, 'the server is gone');
    assert.deepEqual(errors, []);
  },

  // The window is drawn only where the picture changed, only when it did:
  // no copy onto the canvas leaves it as it was or reaches past what it
  // changes, in attract mode as with the About box open; the box itself is
  // not drawn again while it stays. The blink changes the picture twice a
  // period (the piece off, on again) and the program wakes three times for
  // it (two frames' sleeps, then the wait for the next period): no more
  // copies and no more waits than that.
  async drawsOnlyWhatChanged({browser, url}) {
    const {page, errors} = await open(browser, url);
    await page.evaluate(() => {
      window.drawn = {copies: 0, unchanged: 0, loose: 0, layers: 0, waits: 0};
      const T = Module.tumbravu;
      const after = T.after;
      T.after = (...a) => {
        drawn.waits++;
        return after(...a);
      };
      let onWindow = true;
      const [pixels, onLayer, toWindow] = [T.pixels, T.onLayer, T.onWindow];
      T.onLayer = (...a) => {
        onWindow = false;
        drawn.layers++;
        return onLayer(...a);
      };
      T.onWindow = () => {
        onWindow = true;
        return toWindow();
      };
      T.pixels = (ptr, w, h, x, y) => {
        const c = document.getElementById('screen').getContext('2d');
        const before = onWindow ? c.getImageData(x, y, w, h).data : null;
        pixels(ptr, w, h, x, y);
        if (!before) return;
        drawn.copies++;
        const now = c.getImageData(x, y, w, h).data;
        if (now.every((v, i) => v === before[i])) {
          drawn.unchanged++;
          return;
        }
        // Each edge of the copy holds a pixel it changed.
        const changed = (px, py) => [0, 1, 2].some((k) => now[(py * w + px) * 4 + k] !==
            before[(py * w + px) * 4 + k]);
        const row = (py) => Array.from({length: w}, (_, px) => px).some((px) => changed(px, py));
        const column = (px) => Array.from({length: h}, (_, py) => py).some((py) => changed(px, py));
        if (!row(0) || !row(h - 1) || !column(0) || !column(w - 1)) drawn.loose++;
      };
    });
    // What was drawn in a stretch of about `ms`, with the stretch's length as
    // the page saw it: on a loaded machine the round trips to the page take
    // time of their own, in which the blink goes on.
    const over = async (ms) => {
      await page.evaluate(() => {
        Object.keys(drawn).forEach((k) => (drawn[k] = 0));
        drawn.since = performance.now();
      });
      await sleep(ms);
      return page.evaluate(() => ({...drawn, ms: performance.now() - drawn.since}));
    };
    // Periods of the blink (400 ms) begun in a stretch of `ms`, at most.
    const periods = (ms) => Math.ceil(ms / 400) + 1;
    const attract = await over(2000);
    assert.ok(attract.copies > 0, 'attract mode blinks');
    assert.deepEqual({unchanged: attract.unchanged, loose: attract.loose}, {unchanged: 0, loose: 0},
        `copies that changed nothing or more than they drew: ${JSON.stringify(attract)}`);
    assert.ok(attract.copies <= 2 * periods(attract.ms) && attract.waits <= 3 * periods(attract.ms),
        `more than the blink needs: ${JSON.stringify(attract)}`);
    await menu(page, 'h', 'a');
    await page.waitForFunction(() => Module.tumbravu.currentKeyMode() === 2, {timeout: 5000});
    await sleep(200);
    const box = await over(2000);
    assert.deepEqual({unchanged: box.unchanged, loose: box.loose, layers: box.layers},
        {unchanged: 0, loose: 0, layers: 0}, JSON.stringify(box));
    assert.ok(box.copies <= 2 * periods(box.ms) && box.waits <= 3 * periods(box.ms),
        `more than the blink needs under the box: ${JSON.stringify(box)}`);
    assert.deepEqual(errors, []);
  },
};

// Steps an engine's automation cannot drive, and why.
const CANNOT = {
  webkit: {
    density: 'WebDriver sets no device density in WebKitGTK: the cases at 2 and 3 device ' +
      'pixels a CSS pixel are left out',
    folderConsole: 'its errors are watched by a script the site\'s server puts in each page, ' +
      'which a page opened from a folder does not have',
    phone: 'WebDriver sets no device density or phone emulation in WebKitGTK: the phone\'s ' +
      'width and height at 1 device pixel a pixel instead',
  },
};

runScenario(scenarios, CANNOT);
