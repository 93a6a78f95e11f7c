// A recording as a file, the same bytes the native build writes: the line
// "tumbravu recording 1", then the body as one zlib stream (RFC 1950, which
// the browser's 'deflate' streams are). Unpacking tells a foreign file, a
// recording of another version, and a damaged or cut-short one apart, each
// with one sentence a player can act on.
(function (T) {
  'use strict';

  var HEADER = 'tumbravu recording 1\n';
  var HEADER_START = 'tumbravu recording ';
  // No game comes near this; a file that unpacks to more was made to.
  var MAX_BODY = 16 * 1024 * 1024;

  var NOT_A_RECORDING = 'This file is not a Tumbravu recording.';
  var OTHER_VERSION = 'This recording was made by another version of Tumbravu and cannot be watched here.';
  var DAMAGED = 'This recording is damaged or cut short and cannot be watched.';

  function asciiBytes(text) {
    var out = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) out[i] = text.charCodeAt(i);
    return out;
  }

  function startsWith(bytes, prefix) {
    if (bytes.length < prefix.length) return false;
    for (var i = 0; i < prefix.length; i++)
      if (bytes[i] !== prefix.charCodeAt(i)) return false;
    return true;
  }

  // The version number of a file that starts with HEADER_START, as the
  // digits that follow (a few at most).
  function versionOf(bytes) {
    var digits = '';
    for (var i = HEADER_START.length; i < bytes.length && digits.length < 8; i++) {
      if (bytes[i] < 0x30 || bytes[i] > 0x39) break;
      digits += String.fromCharCode(bytes[i]);
    }
    return {digits: digits};
  }

  function join(chunks, total) {
    var out = new Uint8Array(total);
    var at = 0;
    chunks.forEach(function (c) {
      out.set(c, at);
      at += c.length;
    });
    return out;
  }

  // `bytes` through a compression or decompression stream; rejects when the
  // stream does, or once the output passes `limit` bytes.
  function through(stream, bytes, limit) {
    var writer = stream.writable.getWriter();
    // The reader below sees a failure of these as well.
    writer.write(bytes).catch(function () {});
    writer.close().catch(function () {});
    var reader = stream.readable.getReader();
    var chunks = [];
    var total = 0;
    function next() {
      return reader.read().then(function (step) {
        if (step.done) return join(chunks, total);
        total += step.value.length;
        if (total > limit) {
          reader.cancel().catch(function () {});
          throw new Error('too large');
        }
        chunks.push(step.value);
        return next();
      });
    }
    return next();
  }

  function inflate(packed) {
    try {
      return through(new DecompressionStream('deflate'), packed, MAX_BODY);
    } catch (e) {
      return Promise.reject(e);
    }
  }

  function fail(message) {
    var e = new Error(message);
    e.recording = true;
    return e;
  }

  // The file's bytes for the recording `body`.
  T.packRecording = function (body) {
    return through(new CompressionStream('deflate'), body, Infinity).then(function (packed) {
      var header = asciiBytes(HEADER);
      var out = new Uint8Array(header.length + packed.length);
      out.set(header, 0);
      out.set(packed, header.length);
      return out;
    });
  };

  // The body of the recording file `bytes`; rejects with an Error whose
  // message is what the page shows.
  T.unpackRecording = function (bytes) {
    if (!startsWith(bytes, HEADER_START)) return Promise.reject(fail(NOT_A_RECORDING));
    var version = versionOf(bytes);
    if (version.digits === '') return Promise.reject(fail(NOT_A_RECORDING));
    if (version.digits !== '1') return Promise.reject(fail(OTHER_VERSION));
    // Cut within its first line, or its line end changed on the way.
    if (!startsWith(bytes, HEADER)) return Promise.reject(fail(DAMAGED));
    var packed = bytes.subarray(HEADER.length);
    return inflate(packed).then(function (body) {
      if (body.length === 0) throw fail(DAMAGED);
      // Some engines ignore bytes after the stream's end. The stream
      // without its last byte is cut short, unless bytes follow it.
      return inflate(packed.subarray(0, packed.length - 1)).then(function () {
        throw fail(DAMAGED);
      }, function () {
        return body;
      });
    }, function () {
      throw fail(DAMAGED);
    });
  };

  T.RECORDING_EXTENSION = '.tumbrec';
})(Module['tumbravu']);
