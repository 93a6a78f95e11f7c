// Recording files for the page's unpacking, good and bad, made here with
// zlib as the native build makes them, each with what the page must make
// of it: the body, or the one sentence it shows.
'use strict';

const assert = require('node:assert/strict');
const zlib = require('node:zlib');

const HEADER = Buffer.from('tumbravu recording 1\n', 'latin1');
const SAYS = {
  foreign: 'This file is not a Tumbravu recording.',
  version: 'This recording was made by another version of Tumbravu and cannot be watched here.',
  damaged: 'This recording is damaged or cut short and cannot be watched.',
};

// Bytes that do not compress to nothing: a counter through a small
// generator, so every run makes the same ones.
function sampleBody(length, seed = 1) {
  const out = Buffer.alloc(length);
  let x = seed >>> 0;
  for (let i = 0; i < length; i++) {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    // Runs of repeats, as a recording's input has, with noise between them.
    out[i] = (x >>> 29) === 0 ? x >>> 16 : i >> 6;
  }
  return out;
}

function fileOf(body, options = {}) {
  return Buffer.concat([HEADER, zlib.deflateSync(body, options)]);
}

function withByte(file, at, value) {
  const out = Buffer.from(file);
  out[at] = value;
  return out;
}

// [name, file bytes, the body it holds or the kind of refusal].
function recordingCases() {
  const body = sampleBody(5000);
  const good = fileOf(body);
  const stream = good.subarray(HEADER.length);
  const cases = [
    ['made by zlib', good, body],
    ['made by zlib at its best compression', fileOf(body, {level: 9}), body],
    ['made by zlib without compressing', fileOf(body, {level: 0}), body],
    ['one byte of body', fileOf(Buffer.from([7])), Buffer.from([7])],
    ['every byte value', fileOf(Buffer.from([...Array(256).keys()])),
      Buffer.from([...Array(256).keys()])],
    ['empty', Buffer.alloc(0), 'foreign'],
    ['a picture', Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex'), 'foreign'],
    ['a replay script', Buffer.from('0 down left\n100 up left\n'), 'foreign'],
    ['the version line alone without its line end', HEADER.subarray(0, HEADER.length - 1),
      'damaged'],
    ['no version number', Buffer.concat([Buffer.from('tumbravu recording x\n'), Buffer.alloc(9)]),
      'foreign'],
    ['version 2', Buffer.concat([Buffer.from('tumbravu recording 2\n'), stream]), 'version'],
    ['version 10', Buffer.concat([Buffer.from('tumbravu recording 10\n'), stream]), 'version'],
    ['line end CR LF', Buffer.concat([Buffer.from('tumbravu recording 1\r\n'), stream]),
      'damaged'],
    ['the version line alone', HEADER, 'damaged'],
    ['an empty body', fileOf(Buffer.alloc(0)), 'damaged'],
    ['a raw deflate stream', Buffer.concat([HEADER, zlib.deflateRawSync(body)]), 'damaged'],
    ['a gzip stream', Buffer.concat([HEADER, zlib.gzipSync(body)]), 'damaged'],
    ['the stream twice', Buffer.concat([good, stream]), 'damaged'],
    ['a byte after the stream', Buffer.concat([good, Buffer.from([0])]), 'damaged'],
    ['a wrong check sum', withByte(good, good.length - 1, good[good.length - 1] ^ 1), 'damaged'],
    ['a wrong stream header', withByte(good, HEADER.length + 1, good[HEADER.length + 1] ^ 0x20),
      'damaged'],
    // 20 MB of zeros in about 20 KB: more than any game, made to fill memory.
    ['a body too large', fileOf(Buffer.alloc(20 * 1024 * 1024)), 'damaged'],
  ];
  // Cut short anywhere after the version line, the check sum's last byte
  // included.
  for (let keep = HEADER.length + 1; keep < good.length; keep += Math.max(1, (good.length >> 5)))
    cases.push([`cut to ${keep} of ${good.length} bytes`, good.subarray(0, keep), 'damaged']);
  cases.push(['cut by its last byte', good.subarray(0, good.length - 1), 'damaged']);
  return cases;
}

// Runs every case through `unpack` (bytes to the body, or a rejection with
// the page's sentence) and packs bodies of a few sizes through `pack`,
// which zlib must read back; both take and give Buffers. Throws on the
// first difference.
async function checkRecordingFiles(unpack, pack) {
  for (const [name, file, expected] of recordingCases()) {
    let got;
    try {
      got = {body: await unpack(file)};
    } catch (e) {
      got = {says: e.message};
    }
    if (typeof expected === 'string')
      assert.deepEqual(got, {says: SAYS[expected]}, `${name}: refused as ${expected}`);
    else
      assert.ok(got.body && got.body.equals(expected), `${name}: unpacked (${JSON.stringify(got.says)})`);
  }
  for (const length of [1, 300, 30000, 400000]) {
    const body = sampleBody(length, length);
    const file = await pack(body);
    assert.ok(file.subarray(0, HEADER.length).equals(HEADER), `packed ${length}: version line`);
    assert.ok(zlib.inflateSync(file.subarray(HEADER.length)).equals(body),
        `packed ${length}: zlib reads the body back`);
    assert.ok((await unpack(file)).equals(body), `packed ${length}: unpacked again`);
  }
}

module.exports = {HEADER, SAYS, sampleBody, recordingCases, checkRecordingFiles};
