// End-to-end tests of recordings in the page, in Chromium, Firefox or
// WebKit: recording files packed and unpacked by the browser itself, a bad
// file refused with one sentence and nothing written.
// Usage: node record_test.js SITE_DIR SCENARIO [chromium|firefox|webkit]
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {open, sleep, runScenario} = require('./helpers.js');
const {HEADER, SAYS, sampleBody, checkRecordingFiles} = require('./recording_files.js');
const zlib = require('node:zlib');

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
      ['cut.tbrec', good.subarray(0, good.length - 7), SAYS.damaged],
      ['newer.tbrec', Buffer.concat([Buffer.from('tumbravu recording 2\n'), Buffer.alloc(20)]),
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
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
    assert.deepEqual(errors, []);
  },
};

runScenario(scenarios, {
  webkit: {picker: 'the tests\' WebDriver page (webkit.js) has no way to set a file field\'s files'},
});
