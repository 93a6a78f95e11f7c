// Measures the site in the system's headless Chromium: time from navigation
// to the game's first frame (a fresh profile, then warm reloads), the gzip
// size of the site's files, and the CPU the browser's processes use over a
// stretch of time paused, in attract mode, with the About box open and in
// play (a key every 300 ms), by process and by thread, each against an
// empty page and against a bare page with the same frames (the floor) in
// the same round. Given a second site (an older build), each of its figures
// follows in the same round, interleaved. Not a test: it prints figures.
// Usage: node figures.js SITE_DIR [SECONDS] [OTHER_SITE_DIR|-] [ROUNDS]
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {serve, launch} = require('./browser.js');
const {snapshot, used, floorPage} = require('./cost.js');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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

// What the browser's processes and threads used over `seconds` after
// `prepare` (and the start-up it leads to), while `during` runs.
async function cpuOver(browser, seconds, prepare, during) {
  const pid = browser.process().pid;
  const page = await browser.newPage();
  await prepare(page);
  await sleep(2000);  // past the start-up
  const from = snapshot(pid);
  const t0 = Date.now();
  await during(page, seconds * 1000);
  const to = snapshot(pid);
  const wall = (Date.now() - t0) / 1000;
  await page.close();
  // In seconds of CPU over exactly `seconds`.
  const k = seconds / wall;
  const x = used(from, to);
  const threads = {};
  for (const [name, t] of Object.entries(x.threads))
    threads[name] = {cpu: t.cpu * k, wakes: t.wakes * k};
  const kinds = {};
  for (const [name, cpu] of Object.entries(x.kinds)) kinds[name] = cpu * k;
  return {total: x.total * k, kinds, threads};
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
  const other = process.argv[4] && process.argv[4] !== '-' ? path.resolve(process.argv[4]) : null;
  const rounds = Number(process.argv[5] || 1);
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
  // The floor: the attract blink's frames on a bare page of the window's
  // size, without and with a loop playing.
  const probe = await browser.newPage();
  await probe.goto(url);
  await firstFrame(probe);
  const size = await probe.evaluate(() => {
    const c = document.getElementById('screen');
    return {w: c.width, h: c.height, patch: 24 * Module.tumbravu.canvasScale()};
  });
  await probe.close();
  const floor = (sound) => [(page) => page.setContent(floorPage(size.w, size.h, size.patch, sound)),
    idle];
  const s2 = (x) => x.toFixed(2);
  const top = (parts) => Object.entries(parts).filter(([, v]) => v >= 0.02)
      .sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${s2(v)}`).join(', ');
  const f = (x) => {
    const threads = {};
    for (const [k, t] of Object.entries(x.threads)) threads[`${k} (${Math.round(t.wakes)}w)`] = t.cpu;
    const parts = [top(x.kinds), top(threads) && `threads: ${top(threads)}`].filter((t) => t);
    return `${s2(x.total)} s` + (parts.length ? ` (${parts.join('; ')})` : '');
  };
  const blankFirst = await cpuOver(browser, seconds, (page) => page.goto('about:blank'), idle);
  console.log(`CPU over ${seconds} s, in seconds, with the threads' wake-ups: ` +
      `about:blank ${f(blankFirst)}`);
  const mine = states(url);
  const theirs = other ? states(otherUrl) : null;
  for (let round = 1; round <= rounds; round++) {
    // About:blank again in each round: what the ratios of the round divide by.
    const blank = round === 1 ? blankFirst :
      await cpuOver(browser, seconds, (page) => page.goto('about:blank'), idle);
    if (round > 1) console.log(`round ${round}: about:blank ${f(blank)}`);
    const ratio = (x) => `${(x.total / blank.total).toFixed(1)}x about:blank`;
    for (const [name, how] of [['floor', floor(false)], ['floor with sound', floor(true)]]) {
      const x = await cpuOver(browser, seconds, ...how);
      console.log(`  ${name} (the blink's frames on a bare ${size.w} x ${size.h} canvas): ` +
          `${f(x)}, ${ratio(x)}`);
    }
    for (const name of Object.keys(mine)) {
      const now = await cpuOver(browser, seconds, ...mine[name]);
      console.log(`  ${name}: ${f(now)}, ${ratio(now)}`);
      if (theirs) {
        const then = await cpuOver(browser, seconds, ...theirs[name]);
        console.log(`  ${name}, other build: ${f(then)}, ${ratio(then)}`);
      }
    }
  }
  const blankAgain = await cpuOver(browser, seconds, (page) => page.goto('about:blank'), idle);
  console.log(`about:blank again at the end: ${f(blankAgain)}`);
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
