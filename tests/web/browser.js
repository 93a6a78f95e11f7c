// What the site's tests and figures share: the built site served on a free
// local port, and a browser with a profile of its own in one of the three
// engines players use: Chromium and Firefox (Gecko) headless through
// puppeteer-core, WebKit through its WebDriver (tests/web/webkit.js).
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const ENGINES = ['chromium', 'firefox', 'webkit'];
const CHROMIUM = process.env.TUMBRAVU_CHROMIUM || '/usr/bin/chromium';
const FIREFOX = process.env.TUMBRAVU_FIREFOX || '/usr/bin/firefox-esr';

// Streaming compilation takes a .wasm only when served as application/wasm.
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.ico': 'image/x-icon', '.webmanifest': 'application/manifest+json',
  '': 'text/plain'};

// Serves `dir`. Scripts in `server.firstScripts` go at the head of every
// page, before the page's own: a browser driven without a hook of its own
// for that (WebKit's WebDriver) gets its error watch and its
// before-the-page scripts this way.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const type = TYPES[path.extname(file)] || 'application/octet-stream';
    res.writeHead(200, {'Content-Type': type});
    if (type !== 'text/html' || server.firstScripts.length === 0) {
      fs.createReadStream(file).pipe(res);
      return;
    }
    const first = server.firstScripts.map((s) => `<script>${s}</script>`).join('');
    res.end(fs.readFileSync(file, 'utf8').replace(/<head>/i, (head) => head + first));
  });
  server.firstScripts = [];
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// A browser of `engine` with its profile in `profile`; `server` is the
// site's, for the engine that needs scripts put into its pages.
async function launch(profile, engine = 'chromium', server = null) {
  if (engine === 'chromium') {
    const args = ['--autoplay-policy=no-user-gesture-required'];
    // Chromium's sandbox refuses to start as root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      userDataDir: profile,
      args,
    });
  }
  if (engine === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: FIREFOX,
      headless: true,
      userDataDir: profile,
      // Sound may start without a click first, as Chromium's flag allows;
      // with no sound device on the machine, an audio context would wait for
      // one for ever ('suspended'): a stand-in output lets it run.
      extraPrefsFirefox: {'media.autoplay.default': 0, 'media.autoplay.blocking_policy': 0,
        'media.cubeb.force_mock_context': true},
    });
  }
  if (engine === 'webkit') return require('./webkit.js').launch(profile, server);
  throw new Error(`no engine ${engine}: one of ${ENGINES.join(', ')}`);
}

module.exports = {ENGINES, serve, launch};
