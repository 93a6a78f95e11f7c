// End-to-end tests of the page around the game in the system's headless
// Chromium: the keys it leaves to the browser, touch, a hidden tab and the
// back-forward cache, the window's manners, its size, the page's furniture
// and offline copy, and what it draws while nothing moves.
// Usage: node page_test.js SITE_DIR SCENARIO
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const {serve} = require('./browser.js');
const {sleep, open, firstFrame, pixels, regions, announced, waitAnnounced, menu, playToTheEnd,
  runScenario} = require('./helpers.js');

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
};

runScenario(scenarios);
