// node png_pixels.js A.png B.png [A.png B.png]...
// Decodes each pair of PNG files (8-bit, not interlaced, any colour type) and
// checks that they hold the same picture: the same size and the same RGBA of
// every pixel, however each file was compressed. Prints one line per pair
// that differs and a summary; the exit code is 1 when any pair differs.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

const CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4};

function decode(path) {
    const file = fs.readFileSync(path);
    if (file.length < 8 || file.readUInt32BE(0) !== 0x89504e47) throw new Error(`${path}: not a PNG`);
    let pos = 8, header = null, palette = null, alpha = null;
    const idat = [];
    while (pos + 8 <= file.length) {
        const length = file.readUInt32BE(pos);
        const type = file.toString('latin1', pos + 4, pos + 8);
        const body = file.subarray(pos + 8, pos + 8 + length);
        if (type === 'IHDR') {
            header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
                      colour: body[9], interlace: body[12]};
        } else if (type === 'PLTE') {
            palette = body;
        } else if (type === 'tRNS') {
            alpha = body;
        } else if (type === 'IDAT') {
            idat.push(body);
        } else if (type === 'IEND') {
            break;
        }
        pos += 12 + length;
    }
    // Grey and palette pictures may pack 1, 2 or 4 bits a pixel.
    const packed = header && [1, 2, 4].includes(header.depth) && [0, 3].includes(header.colour);
    if (!header || !(header.depth === 8 || packed) || header.interlace !== 0 ||
        !(header.colour in CHANNELS)) {
        throw new Error(`${path}: only 8-bit or packed grey and palette pictures without interlacing are read`);
    }
    const {width, height, colour, depth} = header;
    const samples = CHANNELS[colour];
    const bpp = packed ? 1 : samples;  // bytes a filter looks back
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = packed ? Math.ceil(width * depth / 8) : width * samples;
    if (raw.length !== height * (stride + 1)) throw new Error(`${path}: wrong amount of data`);
    const rows = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        for (let x = 0; x < stride; ++x) {
            const v = raw[y * (stride + 1) + 1 + x];
            const a = x >= bpp ? rows[y * stride + x - bpp] : 0;
            const b = y > 0 ? rows[(y - 1) * stride + x] : 0;
            const c = x >= bpp && y > 0 ? rows[(y - 1) * stride + x - bpp] : 0;
            let p;
            switch (filter) {
                case 0: p = 0; break;
                case 1: p = a; break;
                case 2: p = b; break;
                case 3: p = (a + b) >> 1; break;
                case 4: {
                    const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
                    p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: throw new Error(`${path}: unknown row filter ${filter}`);
            }
            rows[y * stride + x] = (v + p) & 0xff;
        }
    }
    const rgba = Buffer.alloc(width * height * 4);
    for (let i = 0; i < width * height; ++i) {
        let s;
        if (packed) {
            const x = i % width, bit = x * depth;
            const byte = rows[Math.floor(i / width) * stride + (bit >> 3)];
            const v = (byte >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
            s = [colour === 0 ? v * 255 / ((1 << depth) - 1) : v];
        } else {
            s = rows.subarray(i * samples, i * samples + samples);
        }
        let px;
        if (colour === 0) px = [s[0], s[0], s[0], 255];
        else if (colour === 2) px = [s[0], s[1], s[2], 255];
        else if (colour === 3) {
            if (!palette || s[0] * 3 + 2 >= palette.length) throw new Error(`${path}: colour past the palette`);
            px = [palette[s[0] * 3], palette[s[0] * 3 + 1], palette[s[0] * 3 + 2],
                  alpha && s[0] < alpha.length ? alpha[s[0]] : 255];
        } else if (colour === 4) px = [s[0], s[0], s[0], s[1]];
        else px = [s[0], s[1], s[2], s[3]];
        rgba.set(px, i * 4);
    }
    return {width, height, rgba, bytes: file};
}

const paths = process.argv.slice(2);
if (paths.length === 0 || paths.length % 2 !== 0) {
    console.error('usage: node png_pixels.js A.png B.png [A.png B.png]...');
    process.exit(2);
}
let differ = 0, sameBytes = 0;
for (let i = 0; i < paths.length; i += 2) {
    const a = decode(paths[i]), b = decode(paths[i + 1]);
    if (a.width !== b.width || a.height !== b.height) {
        console.log(`${paths[i]} is ${a.width}x${a.height}, ${paths[i + 1]} ${b.width}x${b.height}`);
        ++differ;
    } else if (!a.rgba.equals(b.rgba)) {
        let n = 0;
        for (let p = 0; p < a.rgba.length; p += 4) {
            if (a.rgba.readUInt32BE(p) !== b.rgba.readUInt32BE(p)) ++n;
        }
        console.log(`${paths[i]} and ${paths[i + 1]}: ${n} pixels differ`);
        ++differ;
    }
    if (a.bytes.equals(b.bytes)) ++sameBytes;
}
const pairs = paths.length / 2;
console.log(`${pairs - differ} of ${pairs} pictures the same, ${sameBytes} of them byte for byte`);
process.exit(differ === 0 ? 0 : 1);
