// End-to-end tests of recordings in the page, in Chromium, Firefox or
// WebKit: recording files packed and unpacked by the browser itself, a bad
// file refused with one sentence and nothing written.
// Usage: node record_test.js SITE_DIR SCENARIO [chromium|firefox|webkit]
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {spawnSync} = require('node:child_process');
const {open, firstFrame, sleep, pixels, regions, announced, waitAnnounced, menu, playToTheEnd,
  enterName, runScenario} = require('./helpers.js');
const {HEADER, SAYS, sampleBody, checkRecordingFiles} = require('./recording_files.js');
const {playNativeGame} = require('./native_game.js');
const zlib = require('node:zlib');

const REPLAY = process.env.TUMBRAVU_NATIVE_REPLAY ||
    path.join(__dirname, '..', '..', 'build', 'native', 'tumbravu-replay');
const PNG_PIXELS = path.join(__dirname, '..', 'shell', 'png_pixels.js');
const SCORE_FILE = '/windows/Vuzarivo.hsc';
const LAST_KEPT = '/windows/last-game.tumbrec';

// A small generator of the same numbers for the same seed, in [0, 1).
function numbers(seed) {
  let x = seed >>> 0 || 1;
  return () => {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    return (x >>> 0) / 4294967296;
  };
}

// Rows of 0xRRGGBB as an 8-bit RGB PNG without filters.
function pngOf(width, height, at) {
  const crcTable = [];
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable.push(c >>> 0);
  }
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(Buffer.concat([head.subarray(4), body])), 0);
    return Buffer.concat([head, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const raw = Buffer.alloc(height * (1 + 3 * width));
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const p = at(x, y), i = y * (1 + 3 * width) + 1 + 3 * x;
      raw[i] = p >> 16;
      raw[i + 1] = (p >> 8) & 255;
      raw[i + 2] = p & 255;
    }
  return Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// The client area of the page's canvas as a PNG, at 1x.
async function clientPicture(page) {
  const shot = await pixels(page);
  const client = regions(shot).client;
  return pngOf(client.x1 - client.x0, client.y1 - client.y0,
      (x, y) => shot.at(client.x0 + x, client.y0 + y));
}

// A file of the site's storage, or null.
async function storedFile(page, key) {
  const files = await storedFiles(page);
  return key in files ? Buffer.from(files[key] ? files[key].split(',').map(Number) : []) : null;
}

// The recording file the page offers: its Save button's download, where
// `real` lets the browser save it into a folder, else the link it makes.
async function savedRecording(page, real) {
  await page.waitForSelector('#save-recording', {visible: true, timeout: 20000});
  if (real) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-saved-'));
    try {
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
      await page.click('#save-recording');
      const until = Date.now() + 20000;
      let names = [];
      while (!(names.length === 1 && !names[0].endsWith('.crdownload'))) {
        assert.ok(Date.now() < until, `no download: ${names}`);
        await sleep(100);
        names = fs.readdirSync(dir);
      }
      assert.match(names[0], /^tumbravu-\d{4}-\d{2}-\d{2}-\d{6}\.tumbrec$/);
      return fs.readFileSync(path.join(dir, names[0]));
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
  }
  const got = await page.evaluate(async () => {
    const click = HTMLAnchorElement.prototype.click;
    let link = null;
    HTMLAnchorElement.prototype.click = function () {
      link = {href: this.href, name: this.download};
    };
    document.getElementById('save-recording').click();
    HTMLAnchorElement.prototype.click = click;
    if (!link) return null;
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return {name: link.name, b64: btoa(text)};
  });
  assert.ok(got, 'the Save button made no download');
  assert.match(got.name, /^tumbravu-\d{4}-\d{2}-\d{2}-\d{6}\.tumbrec$/);
  return Buffer.from(got.b64, 'base64');
}

// A game as a player plays it, with the keys: a pause, a menu command and
// a box early on, then pieces moved, turned and dropped fast at random
// (with a second pause after `pauseAfter` ms) until the game is over, the
// name entered and the program quit.
async function playAGame(page, seed, pauseAfter = 10000) {
  const next = numbers(seed);
  const pause = async (ms) => {
    await page.keyboard.press('Escape');
    await sleep(ms);
    await page.keyboard.press('Escape');
  };
  await page.keyboard.press('ArrowLeft');
  await sleep(500);
  await pause(700);
  await menu(page, 'o', 'p');
  await sleep(300);
  await menu(page, 'f', 's');
  await waitAnnounced(page, 'High Score', 10000);
  await sleep(400);
  await page.keyboard.press('Enter');
  await sleep(300);
  const started = Date.now();
  let paused = false;
  const until = started + 150000;
  while (!(await announced(page)).includes('Game Over')) {
    assert.ok(Date.now() < until, 'the game did not end');
    if (!paused && Date.now() - started > pauseAfter) {
      paused = true;
      await pause(300 + next() * 1000);
    }
    const r = next();
    if (r < 0.35) {
      await page.keyboard.press('ArrowLeft');
    } else if (r < 0.7) {
      await page.keyboard.press('ArrowRight');
    } else if (r < 0.92) {
      await page.keyboard.press('ArrowUp');
    } else {
      await page.keyboard.down('ArrowDown');
      await sleep(100 + next() * 300);
      await page.keyboard.up('ArrowDown');
    }
    await sleep(60 + next() * 300);
  }
  await sleep(300);
  await page.keyboard.press('Enter');
  await enterName(page, () => page.keyboard.type('Rec ' + seed % 1000));
  await page.keyboard.press('Enter');
  await sleep(300);
  await menu(page, 'f', 'q');
  await page.waitForSelector('#ended', {visible: true, timeout: 20000});
}

// The native replay tool run on `file` in a folder of its own: its last
// picture and the score file it leaves.
function replayNatively(file) {
  assert.ok(fs.existsSync(REPLAY), `no native replay tool at ${REPLAY} (build the native preset)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-replayed-'));
  const frames = path.join(dir, 'frames');
  const windows = path.join(dir, 'windows');
  fs.mkdirSync(frames);
  const run = spawnSync(REPLAY, ['--windows-dir', windows, '--frames', frames, file],
      {encoding: 'utf8', timeout: 120000});
  assert.equal(run.status, 0, `replay tool: ${run.stdout}${run.stderr}`);
  const shots = fs.readdirSync(frames).filter((f) => /^frame-\d+-\d+ms\.png$/.test(f))
      .sort((a, b) => Number(a.split('-')[1]) - Number(b.split('-')[1]));
  assert.ok(shots.length > 0, 'no frame');
  const scoreFile = path.join(windows, 'Vuzarivo.hsc');
  return {dir, frames: shots.length, last: path.join(frames, shots[shots.length - 1]),
    scoreFile: fs.existsSync(scoreFile) ? fs.readFileSync(scoreFile) : null, output: run.stdout};
}

// Whether two PNG files hold the same picture, pixel for pixel.
function samePicture(a, b) {
  const run = spawnSync(process.execPath, [PNG_PIXELS, a, b], {encoding: 'utf8'});
  return {same: run.status === 0, says: run.stdout.trim() + run.stderr.trim()};
}

// Bytes to the page and back, as base64.
async function inPage(page, fn, bytes) {
  const out = await page.evaluate(async (name, b64) => {
    const raw = atob(b64);
    const input = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) input[i] = raw.charCodeAt(i);
    try {
      const result = await Module.tumbravu[name](input);
      let text = '';
      for (let i = 0; i < result.length; i++) text += String.fromCharCode(result[i]);
      return {ok: btoa(text)};
    } catch (e) {
      return {says: e.message};
    }
  }, fn, bytes.toString('base64'));
  if (out.says !== undefined) throw new Error(out.says);
  return Buffer.from(out.ok, 'base64');
}

// Every key and entry of the site's IndexedDB folder, with its bytes.
async function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/windows');
    request.onsuccess = () => {
      const db = request.result;
      const out = {};
      const cursor = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          db.close();
          resolve(out);
          return;
        }
        out[c.key] = Array.from(new Uint8Array(c.value.contents || [])).join(',');
        c.continue();
      };
      cursor.onerror = () => reject(cursor.error);
    };
    request.onerror = () => reject(request.error);
  }));
}

// A file given to the page as a player gives it: through the file picker,
// or dropped on the page.
const GIVE = {
  async picker(page, file) {
    const input = await page.$('#recording-file');
    await input.uploadFile(file);
  },
  async drop(page, file) {
    const bytes = fs.readFileSync(file).toString('base64');
    await page.evaluate((b64, name) => {
      const raw = atob(b64);
      const data = new Uint8Array(raw.length);
      for (let i = 0; i < raw.length; i++) data[i] = raw.charCodeAt(i);
      const transfer = new DataTransfer();
      transfer.items.add(new File([data], name));
      const target = document.getElementById('screen');
      for (const type of ['dragenter', 'dragover', 'drop'])
        target.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true,
          cancelable: true}));
    }, bytes, path.basename(file));
  },
};

const scenarios = {
  // The browser's own streams read what zlib writes, refuse what they must,
  // and write what zlib reads.
  async filesInThePage({browser, url}) {
    const {page, errors} = await open(browser, url);
    await checkRecordingFiles((file) => inPage(page, 'unpackRecording', file),
        (body) => inPage(page, 'packRecording', body));
    assert.deepEqual(errors, []);
  },

  // A bad file, given either way while a game runs: one sentence on the
  // page, the game goes on where it was, nothing is kept or stored.
  async badFileRefused({browser, url, can}) {
    const {page, errors} = await open(browser, url);
    await page.keyboard.press('ArrowLeft');
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-bad-'));
    const good = Buffer.concat([HEADER, zlib.deflateSync(sampleBody(3000))]);
    const files = [
      ['a picture.png', fs.readFileSync(path.join(__dirname, '..', '..', 'res', 'icon_32.png')),
        SAYS.foreign],
      ['cut.tumbrec', good.subarray(0, good.length - 7), SAYS.damaged],
      ['newer.tumbrec', Buffer.concat([Buffer.from('tumbravu recording 2\n'), Buffer.alloc(20)]),
        SAYS.version],
    ];
    try {
      await page.evaluate(() => (window.sameLoad = true));
      const before = await storedFiles(page);
      for (const way of Object.keys(GIVE)) {
        if (!can(way)) continue;
        for (const [name, bytes, says] of files) {
          const file = path.join(dir, name);
          fs.writeFileSync(file, bytes);
          await page.evaluate(() => {
            const m = document.getElementById('recording-message');
            m.textContent = '';
            m.hidden = true;
          });
          await GIVE[way](page, file);
          await page.waitForFunction(() => !document.getElementById('recording-message').hidden,
              {timeout: 10000});
          const seen = await page.evaluate(() => ({
            says: document.getElementById('recording-message').textContent,
            role: document.getElementById('recording-message').getAttribute('role'),
            sameLoad: window.sameLoad === true,
            kept: sessionStorage.length,
            ended: !document.getElementById('ended').hidden,
          }));
          assert.deepEqual(seen, {says, role: 'alert', sameLoad: true, kept: 0, ended: false},
              `${name} by ${way}`);
        }
      }
      // The game still runs: a pause is the game's own.
      await page.keyboard.press('Escape');
      await sleep(300);
      assert.deepEqual(await storedFiles(page), before, 'nothing stored');

      // A whole file whose body this program cannot read is refused by the
      // program, which the page loads again for it: from the ended state,
      // so that no game's close writes meanwhile.
      await menu(page, 'f', 'q');
      await page.waitForSelector('#ended', {visible: true, timeout: 20000});
      await sleep(500);
      const ended = await storedFiles(page);
      const foreignBody = path.join(dir, 'foreign body.tumbrec');
      fs.writeFileSync(foreignBody, Buffer.concat([HEADER, zlib.deflateSync(sampleBody(2000))]));
      await page.evaluate(() => (window.beforeReload = true));
      await GIVE[can('picker') ? 'picker' : 'drop'](page, foreignBody);
      const until = Date.now() + 30000;
      let seen = null;
      while (!seen) {
        assert.ok(Date.now() < until, 'the foreign body was not refused');
        await sleep(100);
        seen = await page.evaluate(() => !window.beforeReload &&
            !document.getElementById('ended').hidden && {
          says: document.getElementById('recording-message').textContent,
          ended: document.getElementById('ended-text').textContent,
          controls: document.getElementById('watch-controls').hidden,
        }).catch(() => null);
      }
      assert.match(seen.says, /^This recording is damaged and cannot be watched: ./);
      assert.deepEqual([seen.ended, seen.controls], ['The recording was not shown.', true]);
      assert.deepEqual(await storedFiles(page), ended, 'nothing stored after the refusal');
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
    assert.deepEqual(errors, []);
  },
};

// A quick game: fast drops to its end, `name` entered for the best three,
// the program quit and its recording offered.
async function dropToTheEndAndQuit(page, name) {
  await playToTheEnd(page);
  await page.keyboard.press('Enter');
  await enterName(page, () => page.keyboard.type(name));
  await page.keyboard.press('Enter');
  await sleep(300);
  await menu(page, 'f', 'q');
  await page.waitForSelector('#save-recording', {visible: true, timeout: 20000});
}

// Waits until the page has loaded again and shows the recording it was
// given: its first frame and the watch controls.
async function untilWatching(page) {
  const until = Date.now() + 30000;
  for (;;) {
    assert.ok(Date.now() < until, 'the recording is not shown');
    // The page goes away under the check while it loads again.
    const shown = await page.evaluate(() => !window.beforeWatching && !!window.Module &&
        !!Module.tumbravuFirstFrame && !document.getElementById('watch-controls').hidden)
        .catch(() => false);
    if (shown) return;
    await sleep(100);
  }
}

async function watch(page, file, way = 'picker') {
  await page.evaluate(() => (window.beforeWatching = true));
  await GIVE[way](page, file);
  await untilWatching(page);
}

// The page's controls for watching, as a touch player presses them.
async function pressControl(page, selector) {
  await page.evaluate((sel) => {
    const b = document.querySelector(sel);
    b.dispatchEvent(new PointerEvent('pointerdown', {bubbles: true, cancelable: true,
      isPrimary: true, pointerType: 'touch'}));
  }, selector);
}

async function attribute(page, selector, name) {
  return page.evaluate((sel, n) => document.querySelector(sel).getAttribute(n), selector, name);
}

function samePixels(a, b) {
  return Buffer.compare(a, b) === 0;
}

// A game played in the page, saved, opened again and watched there: the
// title says it is a replay, the watcher's keys and the page's buttons pause
// it and set its speed, it ends on the live game's last picture, and
// nothing reaches the site's storage meanwhile. Watched again, Q stops it.
scenarios.watchedInThePage = async function ({browser, url, can}) {
  const {page, errors} = await open(browser, url);
  for (let i = 0; i < 6; i++) {
    await page.keyboard.press(i % 2 ? 'ArrowLeft' : 'ArrowUp');
    await sleep(150);
  }
  await dropToTheEndAndQuit(page, 'Watch');
  const live = await clientPicture(page);
  const file = await savedRecording(page, false);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-watch-'));
  try {
    const recording = path.join(dir, 'game.tumbrec');
    fs.writeFileSync(recording, file);
    await watch(page, recording, can('picker') ? 'picker' : 'drop');
    const stored = await storedFiles(page);
    assert.match(await page.title(), /replay/);
    assert.equal(await page.evaluate(() => Module.tumbravu.currentKeyMode()), 5, 'the watch keys');

    // Going, it moves; paused, it stands still; the keys and the buttons alike.
    const moving = await clientPicture(page);
    await sleep(1500);
    assert.ok(!(samePixels(moving, await clientPicture(page))), 'the replay goes on');
    for (const pause of [() => page.keyboard.press(' '), () => pressControl(page, '#watch-pause')]) {
      await pause();
      await sleep(200);
      const paused = await clientPicture(page);
      assert.equal(await attribute(page, '#watch-pause', 'aria-pressed'), 'true');
      await sleep(1500);
      assert.ok(samePixels(paused, await clientPicture(page)), 'paused, it stands still');
      await pause();
      await sleep(200);
      assert.equal(await attribute(page, '#watch-pause', 'aria-pressed'), 'false');
    }
    await page.keyboard.press('4');
    await sleep(100);
    assert.equal(await attribute(page, '[data-speed="4"]', 'aria-pressed'), 'true');
    await pressControl(page, '[data-speed="8"]');
    await sleep(100);
    assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('[data-speed]'),
        (b) => b.getAttribute('aria-pressed'))),
        ['false', 'false', 'false', 'true']);
    await page.waitForSelector('#ended', {visible: true, timeout: 120000});
    assert.equal(await page.evaluate(() => document.getElementById('ended-text').textContent), 'The replay has ended.');
    assert.equal(await page.evaluate(() => document.getElementById('recording-message').hidden), true, 'no complaint');
    assert.ok(samePixels(live, await clientPicture(page)), 'the live game\'s last picture');
    assert.deepEqual(await storedFiles(page), stored, 'nothing stored while watching');

    // Again, and stopped at once.
    await page.evaluate(() => (window.beforeWatching = true));
    await page.click('#watch-again');
    await untilWatching(page);
    await sleep(500);
    const stopped = Date.now();
    await page.keyboard.press('q');
    await page.waitForSelector('#ended', {visible: true, timeout: 10000});
    assert.ok(Date.now() - stopped < 5000, 'Q stops the replay');
    assert.deepEqual(await storedFiles(page), stored, 'nothing stored while watching again');
    assert.deepEqual(errors, []);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
};

// What the site's storage keeps is offered on the page once it loads
// again: the last game's recording and that of the game in the best three,
// each to save (the bytes stored) or to watch.
scenarios.keptRecordingsOffered = async function ({browser, url, can}) {
  const {page, errors} = await open(browser, url);
  await page.keyboard.press('ArrowUp');
  await dropToTheEndAndQuit(page, 'Kept');
  const stored = await storedFiles(page);
  const scoreFile = await storedFile(page, SCORE_FILE);
  await page.reload({waitUntil: 'load'});
  await firstFrame(page);
  await page.waitForSelector('#kept-recordings', {visible: true, timeout: 10000});
  const offered = await page.evaluate(() => Array.from(
      document.querySelectorAll('#kept-recordings li'), (li) => li.firstChild.textContent));
  assert.deepEqual(offered, ['The last game: ', `${scoreFile.readInt32LE(2)} points: `]);
  // Each one's Save gives the bytes stored for it.
  const saved = await page.evaluate(async () => {
    const click = HTMLAnchorElement.prototype.click;
    const links = [];
    HTMLAnchorElement.prototype.click = function () {
      links.push({href: this.href, name: this.download});
    };
    for (const li of document.querySelectorAll('#kept-recordings li'))
      li.querySelectorAll('button')[1].click();
    HTMLAnchorElement.prototype.click = click;
    const out = [];
    for (const link of links) {
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      out.push({name: link.name, bytes: Array.from(bytes).join(',')});
    }
    return out;
  });
  const keys = Object.keys(stored).filter((k) => k.endsWith('.tumbrec'));
  assert.equal(saved.length, 2);
  for (const {name, bytes} of saved) {
    const key = keys.find((k) => 'tumbravu-' + k.slice('/windows/'.length) === name);
    assert.ok(key, `${name} is a kept recording`);
    assert.equal(bytes, stored[key], `${name}: the bytes stored`);
  }
  // The best one's Watch: it plays to its end without a complaint (it is
  // the run as far as the score file's write that brought the entry in).
  await page.evaluate(() => (window.beforeWatching = true));
  await page.evaluate(() => document.querySelectorAll('#kept-recordings li')[1]
      .querySelector('button').click());
  await untilWatching(page);
  await page.keyboard.press('8');
  await page.waitForSelector('#ended', {visible: true, timeout: 60000});
  assert.deepEqual(await page.evaluate(() => [document.getElementById('ended-text').textContent,
    document.getElementById('recording-message').textContent]), ['The replay has ended.', '']);
  assert.deepEqual(errors, []);
};

scenarios.gameReplayedNatively = async function ({browser, url, engine}) {
  const {page, errors} = await open(browser, url);
  const seed = Number(process.env.TUMBRAVU_SEED) || (Date.now() % 100000);
  console.log(`gameReplayedNatively: seed ${seed}`);
  // A run before it, so that the score file is there in the site's storage
  // when the recorded run opens it.
  await menu(page, 'f', 'q');
  await page.waitForSelector('#ended', {visible: true, timeout: 20000});
  await page.reload({waitUntil: 'load'});
  await firstFrame(page);
  const started = Date.now();
  await playAGame(page, seed);
  const played = Date.now() - started;
  const picture = await clientPicture(page);
  const scoreFile = await storedFile(page, SCORE_FILE);
  assert.ok(scoreFile && scoreFile.length === 52, 'the score file');
  const file = await savedRecording(page, engine === 'chromium');
  assert.ok(file.subarray(0, HEADER.length).equals(HEADER), 'the version line');
  assert.ok((await storedFile(page, LAST_KEPT)).equals(file), 'kept beside the score file');
  // The game entered the best three (the table was empty): its recording
  // is kept too, named after the entry's score.
  const best = Object.keys(await storedFiles(page)).filter((k) => k.startsWith('/windows/best-'));
  assert.deepEqual(best.map((k) => k.replace(/-[0-9a-f]{8}\.tumbrec$/, '')),
      [`/windows/best-${scoreFile.readInt32LE(2)}`], 'the best three\'s recordings');
  await inPage(page, 'unpackRecording', await storedFile(page, best[0]));
  assert.deepEqual(errors, []);

  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-played-'));
  const recording = path.join(work, 'game.tumbrec');
  const livePicture = path.join(work, 'live.png');
  fs.writeFileSync(recording, file);
  fs.writeFileSync(livePicture, picture);
  const replay = replayNatively(recording);
  try {
    const compared = samePicture(livePicture, replay.last);
    assert.ok(compared.same, `the last picture: ${compared.says} (kept in ${work})`);
    assert.ok(replay.scoreFile && replay.scoreFile.equals(scoreFile),
        `the score file: page ${scoreFile.toString('hex')}, replay ${replay.scoreFile?.toString('hex')}`);
    console.log(`gameReplayedNatively: ${Math.round(played / 1000)} s played, recording ` +
        `${file.length} bytes, ${replay.frames} frames replayed, the last the same`);
    fs.rmSync(work, {recursive: true, force: true});
  } finally {
    fs.rmSync(replay.dir, {recursive: true, force: true});
  }
};

// A game of the native program, played under Xvfb with real keys, watched
// in the page: it ends on the native program's own last picture.
scenarios.nativeGameWatched = async function ({browser, url, can}) {
  const seed = Number(process.env.TUMBRAVU_SEED) || (Date.now() % 100000);
  console.log(`nativeGameWatched: seed ${seed}`);
  const native = await playNativeGame(numbers(seed), 'Nat ' + seed % 1000);
  try {
    const {page, errors} = await open(browser, url);
    const file = path.join(native.dir, 'native.tumbrec');
    fs.writeFileSync(file, native.recording);
    await watch(page, file, can('picker') ? 'picker' : 'drop');
    await page.keyboard.press('8');
    await page.waitForSelector('#ended', {visible: true, timeout: 120000});
    assert.equal(await page.evaluate(() => document.getElementById('recording-message').textContent),
        '', 'no complaint');
    const shown = path.join(native.dir, 'page.png');
    fs.writeFileSync(shown, await clientPicture(page));
    const compared = samePicture(native.picture, shown);
    assert.ok(compared.same, `the last picture: ${compared.says}`);
    assert.deepEqual(errors, []);
    console.log(`nativeGameWatched: recording ${native.recording.length} bytes, the last picture ` +
        'the same');
  } finally {
    fs.rmSync(native.dir, {recursive: true, force: true});
  }
};

runScenario(scenarios, {
  webkit: {picker: 'the tests\' WebDriver page (webkit.js) has no way to set a file field\'s files'},
});
