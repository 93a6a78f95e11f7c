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

// CPU seconds (user + system) of a process and all its descendants, in
// all and by the kind of process (renderer, gpu-process, utility:audio, ...).
function treeCpuSeconds(rootPid) {
  const tick = 100;  // USER_HZ on Linux
  const children = new Map();
  const procs = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    let cmdline;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      cmdline = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8');
    } catch (e) {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(fields[1]);
    let kind = (cmdline.match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
    const sub = cmdline.match(/--utility-sub-type=(\w+)/);
    if (sub) kind += ':' + sub[1];
    procs.set(Number(entry), {cpu: (Number(fields[11]) + Number(fields[12])) / tick, kind});
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(Number(entry));
  }
  const used = {total: 0};
  const todo = [rootPid];
  while (todo.length) {
    const pid = todo.pop();
    const p = procs.get(pid);
    if (p) {
      used.total += p.cpu;
      used[p.kind] = (used[p.kind] || 0) + p.cpu;
    }
    todo.push(...(children.get(pid) || []));
  }
  return used;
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

// Percent of one core over `seconds`, in all and by kind of process.
async function cpuOver(browser, seconds, prepare, during) {
  const pid = browser.process().pid;
  const page = await browser.newPage();
  await prepare(page);
  await sleep(2000);  // past the start-up
  const from = treeCpuSeconds(pid);
  const t0 = Date.now();
  await during(page, seconds * 1000);
  const to = treeCpuSeconds(pid);
  const wall = (Date.now() - t0) / 1000;
  await page.close();
  const share = {};
  for (const kind of Object.keys(to)) share[kind] = (100 * (to[kind] - (from[kind] || 0))) / wall;
  return share;
}

// How long the game's loop takes to be heard again after a pause (the
// audio context rested meanwhile): from the key that goes on to the first
// block with sound in it, and what the context says it adds on the way out.
async function soundAfterSilence(browser, address) {
  const page = await browser.newPage();
  await page.goto(address);
  await firstFrame(page);
  await page.keyboard.press('ArrowLeft');  // starts the game and its loop
  await page.waitForFunction(() => Module.tumbravu.level() > 0.01, {timeout: 10000});
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => Module.tumbravu.audioState() === 'suspended', {timeout: 5000});
  await sleep(1000);
  await page.evaluate(() => {
    window.pressedAt = 0;
    window.heardAt = 0;
    document.addEventListener('keydown', () => (pressedAt = pressedAt || performance.now()),
        {capture: true});
    (function listen() {
      if (pressedAt && Module.tumbravu.level() > 0.01) heardAt = performance.now();
      else setTimeout(listen, 1);
    })();
  });
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => heardAt > 0, {timeout: 5000});
  const heard = await page.evaluate(() => ({ms: heardAt - pressedAt,
    latency: Module.tumbravu.outputLatency ? 1000 * Module.tumbravu.outputLatency() : NaN}));
  await page.close();
  return heard;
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

  const frames = (t) => `fresh profile ${t.fresh.toFixed(0)} ms; warm ` +
      `${t.warm.map((x) => x.toFixed(0)).join(' ')} ms (median ${t.warm[2].toFixed(0)})`;
  for (let round = 0; round < 3; round++) {
    let line = `first frame: ${frames(await timeToFirstFrame(site, url))}`;
    if (other) line += `; other build ${frames(await timeToFirstFrame(other, otherUrl))}`;
    console.log(line);
  }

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
  const kinds = (x) => Object.entries(x).filter(([k, v]) => k !== 'total' && v >= 0.05)
      .sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${((v * seconds) / 100).toFixed(2)}`)
      .join(', ');
  const f = (x) => `${((x.total * seconds) / 100).toFixed(2)} s (${kinds(x)})`;
  const blank = await cpuOver(browser, seconds, (page) => page.goto('about:blank'), idle);
  console.log(`CPU over ${seconds} s: about:blank ${f(blank)}`);
  const mine = states(url);
  const theirs = other ? states(otherUrl) : null;
  for (const name of Object.keys(mine)) {
    const now = await cpuOver(browser, seconds, ...mine[name]);
    let line = `  ${name}: ${f(now)}, ${(now.total / blank.total).toFixed(2)}x about:blank`;
    if (theirs) {
      const then = await cpuOver(browser, seconds, ...theirs[name]);
      line += `; other build ${f(then)}, ${(then.total / blank.total).toFixed(2)}x`;
    }
    console.log(line);
  }
  const blankAgain = await cpuOver(browser, seconds, (page) => page.goto('about:blank'), idle);
  console.log(`  about:blank again at the end: ${f(blankAgain)}`);
  const ms = (x) => (typeof x === 'number' ? `${x.toFixed(0)} ms` : 'unknown');
  const heard = (x) => `${ms(x.ms)} (output latency ${ms(x.latency)})`;
  let line = `sound after a pause: heard ${heard(await soundAfterSilence(browser, url))}`;
  if (other) {
    // An older build may lack what this reads.
    line += '; other build ' + await soundAfterSilence(browser, otherUrl).then(heard,
        (e) => `not measured (${e.message.split('\n')[0]})`);
  }
  console.log(line);
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
  server.close();
  if (otherServer) otherServer.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
