// Measures the site in the system's headless Chromium: time from navigation
// to the game's first frame (a fresh profile, then warm reloads), the gzip
// size of the site's files, and the CPU the browser's processes use over a
// stretch of time paused, in attract mode, with the About box open and in
// play (a key every 300 ms), each against an empty page in the same run.
// Given a second site (an older build), each of its figures follows in the
// same run, interleaved. Not a test: it prints figures.
// Usage: node figures.js SITE_DIR [SECONDS] [OTHER_SITE_DIR]
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {serve, launch} = require('./browser.js');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// CPU seconds (user + system) of a process and all its descendants.
function treeCpuSeconds(rootPid) {
  const tick = 100;  // USER_HZ on Linux
  const children = new Map();
  const cpu = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch (e) {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(fields[1]);
    cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / tick);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(entry));
  }
  let total = 0;
  const todo = [rootPid];
  while (todo.length) {
    const pid = todo.pop();
    total += cpu.get(pid) || 0;
    todo.push(...(children.get(pid) || []));
  }
  return total;
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.tumbravuFirstFrame, {timeout: 30000});
  return page.evaluate(() => Module.tumbravuFirstFrame);
}

async function timeToFirstFrame(site, url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-figures-'));
  const browser = await launch(profile);
  const page = await browser.newPage();
  await page.goto(url);
  const fresh = await firstFrame(page);
  const warm = [];
  for (let i = 0; i < 5; i++) {
    await page.reload();
    warm.push(await firstFrame(page));
  }
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
  warm.sort((a, b) => a - b);
  return {fresh, warm};
}

async function cpuOver(browser, seconds, prepare, during) {
  const pid = browser.process().pid;
  const page = await browser.newPage();
  await prepare(page);
  await sleep(2000);  // past the start-up
  const from = treeCpuSeconds(pid);
  const t0 = Date.now();
  await during(page, seconds * 1000);
  const used = treeCpuSeconds(pid) - from;
  const wall = (Date.now() - t0) / 1000;
  await page.close();
  return (100 * used) / wall;  // percent of one core
}

// A click on the window's caption: the sound comes in, the game waits.
async function clickCaption(page) {
  const r = await page.$eval('#screen', (c) => c.getBoundingClientRect().toJSON());
  await page.mouse.click(r.left + 40, r.top + 10);
}

async function main() {
  const site = path.resolve(process.argv[2] || '.');
  const seconds = Number(process.argv[3] || 60);
  const other = process.argv[4] ? path.resolve(process.argv[4]) : null;
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const otherServer = other ? await serve(other) : null;
  const otherUrl = other ? `http://127.0.0.1:${otherServer.address().port}/` : null;

  let gzip = 0;
  for (const f of fs.readdirSync(site))
    gzip += zlib.gzipSync(fs.readFileSync(path.join(site, f)), {level: 9}).length;
  console.log(`site: ${gzip} bytes gzip (-9), files: ${fs.readdirSync(site).join(' ')}`);

  const t = await timeToFirstFrame(site, url);
  console.log(`first frame: fresh profile ${t.fresh.toFixed(0)} ms; warm ` +
      `${t.warm.map((x) => x.toFixed(0)).join(' ')} ms (median ${t.warm[2].toFixed(0)})`);

  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-figures-'));
  const browser = await launch(profile);
  const idle = (page, ms) => sleep(ms);
  const states = (address) => ({
    paused: [async (page) => {
      await page.goto(address);
      await firstFrame(page);
      await page.keyboard.press('ArrowLeft');  // starts the game and the sound
      await sleep(500);
      await page.keyboard.press('Escape');
    }, idle],
    attract: [async (page) => {
      await page.goto(address);
      await firstFrame(page);
      await clickCaption(page);
    }, idle],
    // Before any gesture the page has no audio context: the picture's share.
    silent: [async (page) => {
      await page.goto(address);
      await firstFrame(page);
    }, idle],
    box: [async (page) => {
      await page.goto(address);
      await firstFrame(page);
      await clickCaption(page);
      for (const k of ['F10', 'h', 'a']) await page.keyboard.press(k);
    }, idle],
    play: [async (page) => {
      await page.goto(address);
      await firstFrame(page);
    }, async (page, ms) => {
      const keys = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowRight', 'ArrowLeft'];
      const until = Date.now() + ms;
      for (let i = 0; Date.now() < until; i++) {
        await page.keyboard.press(keys[i % keys.length]);
        await sleep(300);
      }
    }],
  });
  const blank = await cpuOver(browser, seconds, (page) => page.goto('about:blank'), idle);
  const f = (x) => `${x.toFixed(2)}% of a core (${((x * seconds) / 100).toFixed(2)} s)`;
  console.log(`CPU over ${seconds} s: about:blank ${f(blank)}`);
  const mine = states(url);
  const theirs = other ? states(otherUrl) : null;
  for (const name of Object.keys(mine)) {
    const now = await cpuOver(browser, seconds, ...mine[name]);
    let line = `  ${name}: ${f(now)}, ${(now / blank).toFixed(2)}x about:blank`;
    if (theirs) {
      const then = await cpuOver(browser, seconds, ...theirs[name]);
      line += `; other build ${f(then)}, ${(then / blank).toFixed(2)}x`;
    }
    console.log(line);
  }
  const blankAgain = await cpuOver(browser, seconds, (page) => page.goto('about:blank'), idle);
  console.log(`  about:blank again at the end: ${f(blankAgain)}`);
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
  server.close();
  if (otherServer) otherServer.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
