// Several tabs of the site in one browser profile, sharing one score file:
// games ended one after another and at once, and a tab that was only open
// closed after another one recorded. Every score must survive.
// Usage: node tabs_test.js SITE_DIR SCENARIO [ROUNDS]
// Each round starts a browser with a fresh profile, so the file starts absent.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {serve, launch} = require('./browser.js');
const {sleep, announced, playToTheEnd} = require('./helpers.js');

// Each tab in a window of its own: a tab behind another one is hidden, and
// a hidden page stands still, so tabs that play at once must all be shown.
let windows = 0;
async function newWindow(browser) {
  const mark = `about:blank#window-${++windows}`;
  const session = await browser.target().createCDPSession();
  await session.send('Target.createTarget', {url: mark, newWindow: true});
  await session.detach();
  const target = await browser.waitForTarget((t) => t.url() === mark);
  return target.page();
}

async function open(browser, url) {
  const page = await newWindow(browser);
  await page.setViewport({width: 800, height: 600, deviceScaleFactor: 1});
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => window.Module && Module.tumbravuFirstFrame,
      {timeout: 30000, polling: 100});
  page.errors = errors;
  return page;
}

// Polled by time, not by animation frames.
async function waitAnnounced(page, words, ms) {
  await page.waitForFunction((w) => document.getElementById('announce').textContent.includes(w),
      {timeout: ms, polling: 100}, words);
}

async function waitNameField(page) {
  await page.waitForFunction(() => {
    const field = document.getElementById('name-field');
    return field && !field.hidden && getComputedStyle(field).display !== 'none';
  }, {timeout: 20000, polling: 100});
}

// Plays with fast drops until the game is over, and closes its box.
async function playToTheName(page) {
  await playToTheEnd(page);
  await page.keyboard.press('Enter');
  await waitNameField(page);
  await sleep(200);
}

// Confirms the name typed and closes the table that follows.
async function confirmName(page) {
  await page.keyboard.press('Enter');
  await waitAnnounced(page, 'High Score', 20000);
  await page.keyboard.press('Enter');
}

// The score file as IndexedDB holds it now: the three entries.
async function storedTable(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/windows');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA')
                      .get('/windows/Vuzarivo.hsc');
      get.onerror = () => reject(get.error);
      get.onsuccess = () => {
        db.close();
        const entry = get.result;
        if (!entry || !entry.contents) {
          resolve(null);
          return;
        }
        const bytes = new Uint8Array(entry.contents);
        const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
        const entries = [];
        for (const at of [2, 16, 30]) {
          let name = '';
          for (let i = at + 4; i < at + 14 && bytes[i] !== 0; i++) name += String.fromCharCode(bytes[i]);
          entries.push({score: view.getInt32(at, true), name});
        }
        resolve({length: bytes.length, entries});
      };
    };
  }));
}

function assertAllKept(table, names) {
  assert.ok(table, 'no score file');
  assert.equal(table.length, 52);
  for (const name of names) {
    const entry = table.entries.find((e) => e.name === name);
    assert.ok(entry && entry.score > 0, `${name} lost: ${JSON.stringify(table.entries)}`);
  }
}

const names = (n) => Array.from({length: n}, (_, i) => `Tab${String.fromCharCode(65 + i)}`);

// Each tab in turn plays to its end and records its name.
async function oneAfterAnother(browser, url, tabs) {
  const pages = [];
  for (let i = 0; i < tabs; i++) pages.push(await open(browser, url));
  for (let i = 0; i < tabs; i++) {
    await pages[i].bringToFront();
    await playToTheName(pages[i]);
    await pages[i].keyboard.type(names(tabs)[i]);
    await confirmName(pages[i]);
  }
  assertAllKept(await storedTable(pages[0]), names(tabs));
  return pages;
}

// Every tab plays to its end; then all confirm their names at once.
async function atOnce(browser, url, tabs) {
  const pages = [];
  for (let i = 0; i < tabs; i++) pages.push(await open(browser, url));
  await Promise.all(pages.map((p) => playToTheName(p)));
  for (let i = 0; i < tabs; i++) await pages[i].keyboard.type(names(tabs)[i]);
  await Promise.all(pages.map((p) => confirmName(p)));
  assertAllKept(await storedTable(pages[0]), names(tabs));
  return pages;
}

const scenarios = {
  twoTabsOneAfterAnother: (b, u) => oneAfterAnother(b, u, 2),
  threeTabsOneAfterAnother: (b, u) => oneAfterAnother(b, u, 3),
  twoTabsAtOnce: (b, u) => atOnce(b, u, 2),
  threeTabsAtOnce: (b, u) => atOnce(b, u, 3),

  // A tab that was only open is closed after another tab recorded: the
  // score stays, in the store and in the table a new tab shows.
  async idleTabClosedAfterARecord(browser, url) {
    const idle = await open(browser, url);
    const player = await open(browser, url);
    await playToTheName(player);
    await player.keyboard.type('TabA');
    await confirmName(player);
    await idle.close({runBeforeUnload: true});
    await sleep(500);
    assertAllKept(await storedTable(player), ['TabA']);
    const fresh = await open(browser, url);
    await fresh.keyboard.press('F10');
    await fresh.keyboard.press('f');
    await fresh.keyboard.press('s');
    await waitAnnounced(fresh, 'High Score', 10000);
    assert.match(await announced(fresh), /TabA/);
    return [player, fresh];
  },
};

async function main() {
  const [siteArg, name, roundsArg] = process.argv.slice(2);
  const scenario = scenarios[name];
  const rounds = Number(roundsArg || 1);
  if (!siteArg || !scenario || !(rounds > 0)) {
    console.error(`usage: node tabs_test.js SITE_DIR ${Object.keys(scenarios).join('|')} [ROUNDS]`);
    process.exit(2);
  }
  const site = path.resolve(siteArg);
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  let failed = 0;
  try {
    for (let r = 0; r < rounds; r++) {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-tabs-'));
      const browser = await launch(profile);
      try {
        const pages = await scenario(browser, url);
        for (const p of pages) assert.deepEqual(p.errors, []);
      } catch (e) {
        failed++;
        console.error(`round ${r + 1}: ${e.message}`);
      } finally {
        await browser.close();
        fs.rmSync(profile, {recursive: true, force: true});
      }
    }
  } finally {
    server.close();
  }
  console.log(`${name}: ${rounds} rounds, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
