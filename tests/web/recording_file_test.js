// The page's packing and unpacking of recording files, run under node on
// the page's own script (node has the browser's compression streams); the
// same cases run in each browser in record_test.js.
// Usage: node recording_file_test.js
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const {checkRecordingFiles} = require('./recording_files.js');

const PAGE = path.join(__dirname, '..', '..', 'platform', 'web', 'page');

function pageScripts(...names) {
  const context = vm.createContext({Module: {}, CompressionStream, DecompressionStream});
  for (const name of names)
    vm.runInContext(fs.readFileSync(path.join(PAGE, name), 'utf8'), context, {filename: name});
  return context.Module.tumbravu;
}

async function main() {
  const T = pageScripts('namespace.js', 'recording_file.js');
  await checkRecordingFiles(async (file) => Buffer.from(await T.unpackRecording(new Uint8Array(file))),
      async (body) => Buffer.from(await T.packRecording(new Uint8Array(body))));
  console.log('recording files: passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
