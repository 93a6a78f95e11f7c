// WebKit, Safari's engine, for the site's scenarios: WebKitGTK's MiniBrowser
// on an X server of its own, driven through WebKitWebDriver with
// selenium-webdriver, behind the part of puppeteer's browser and page that
// the scenarios use, so that they are written once for all three engines.
//
// WebDriver has no hook before a page's own scripts and no console events:
// the site's server puts an error watch (and any script asked for before
// the page) at the head of each page, and every command made in the page
// brings back what the watch saw since the last one.
'use strict';

const {spawn} = require('node:child_process');
const http = require('node:http');
const net = require('node:net');
const path = require('node:path');
const {Builder, Key, Origin} = require('selenium-webdriver');
const {Pointer} = require('selenium-webdriver/lib/input');

const DRIVER = process.env.TUMBRAVU_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const MINIBROWSER = process.env.TUMBRAVU_MINIBROWSER ||
  '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Canvases drawn on the processor. WebKitGTK 2.50 draws accelerated ones
// with the GPU (Mesa's software GL here) and frees the picture a canvas
// handed its compositor thread on that thread, in the graphics library's
// resource cache, which the page's own thread uses at the same time: the
// cache's books break and the web process stops at a bounds check (SIGILL).
// That took about one run in twenty-five of the scenario that opens the
// most menus (each a canvas that changes size and comes and goes), and
// takes seconds in tests/web/canvas_test.js. Safari's canvases go another
// way; later WebKit frees those pictures on the page's thread.
const SETTINGS = ['--enable-2d-canvas-acceleration=false'];

// WebAssembly without the in-place interpreter of the web process's
// JavaScriptCore (2.50 here). Once in about five hundred tests here, as the
// game's code started, that interpreter read its next instruction from an
// address whose low half was the magic number Linux writes at the end of a
// signal frame on a thread's stack (0x46505845): it had kept that address
// under the stack pointer, where a signal delivered to the thread wrote its
// frame, and the web process died of SIGSEGV. Without it the code starts
// in the older interpreter.
const ENGINE_OPTIONS = {JSC_useWasmIPInt: '0'};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Kept in the page from its first moment: console errors and uncaught
// exceptions, for the next command to take.
const ERROR_WATCH = `(function () {
  if (window.tumbravuSeenErrors) return;
  var seen = window.tumbravuSeenErrors = [];
  var error = console.error;
  console.error = function () {
    seen.push({kind: 'console', text: Array.prototype.map.call(arguments, String).join(' ')});
    return error.apply(console, arguments);
  };
  addEventListener('error', function (e) { seen.push({kind: 'pageerror', text: e.message}); });
  addEventListener('unhandledrejection', function (e) {
    seen.push({kind: 'pageerror', text: String(e.reason)});
  });
})();`;

// The names of keys as puppeteer spells them, in WebDriver's code points.
const KEYS = {
  ArrowLeft: Key.ARROW_LEFT, ArrowUp: Key.ARROW_UP, ArrowRight: Key.ARROW_RIGHT,
  ArrowDown: Key.ARROW_DOWN, Enter: Key.ENTER, Escape: Key.ESCAPE, Tab: Key.TAB,
  Shift: Key.SHIFT, Alt: Key.ALT, Control: Key.CONTROL, Backspace: Key.BACK_SPACE,
  Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, Space: ' ',
};
for (let n = 1; n <= 12; n++) KEYS[`F${n}`] = Key[`F${n}`];

function keyOf(name) {
  if (KEYS[name] !== undefined) return KEYS[name];
  if ([...name].length === 1) return name;
  throw new Error(`no WebDriver key for ${name}`);
}

// An X server on a display nobody else has: it names the display it took.
function startX() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2560x1600x24', '-nolisten', 'tcp'],
        {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    let said = '';
    x.stdio[3].on('data', (d) => {
      said += d;
      if (said.includes('\n')) resolve({x, display: `:${said.trim()}`});
    });
    x.on('error', reject);
    x.on('exit', (code) => reject(new Error(`Xvfb ended with ${code} before naming a display`)));
  });
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Waits until the driver answers its status request, or ends.
async function driverReady(port, driver) {
  let ended = null;
  driver.on('exit', (code) => (ended = code));
  const until = Date.now() + 20000;
  while (Date.now() < until) {
    if (ended !== null) throw new Error(`WebKitWebDriver ended with ${ended}`);
    const up = await new Promise((resolve) => {
      http.get(`http://127.0.0.1:${port}/status`, (res) => {
        res.resume();
        resolve(res.statusCode === 200);
      }).on('error', () => resolve(false));
    });
    if (up) return;
    await sleep(50);
  }
  throw new Error('WebKitWebDriver did not answer');
}

function ended(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill();
  });
}

// The source of a call of `fn` with the script's arguments, whose result
// comes back with the errors the page saw. Only a promise is waited for: a
// page that goes into the back-forward cache while the driver waits for a
// script's promise never answers.
function callSource(fn) {
  return `var f = (${fn});
var seen = function () { return (window.tumbravuSeenErrors || []).splice(0); };
var done = function (value) { return {value: value === undefined ? null : value, seen: seen()}; };
var failed = function (e) { return {thrown: String(e && e.stack || e), seen: seen()}; };
var value;
try {
  value = f.apply(null, arguments);
} catch (e) {
  return failed(e);
}
return value && typeof value.then === 'function' ? value.then(done, failed) : done(value);`;
}

class WebKitPage {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.listeners = {console: [], pageerror: []};
    this.backWaitsForThePage = true;
    this.keyboard = {
      press: (k) => this.keys([['keyDown', k], ['keyUp', k]]),
      down: (k) => this.keys([['keyDown', k]]),
      up: (k) => this.keys([['keyUp', k]]),
      type: async (text) => {
        for (const ch of text) await this.keyboard.press(ch);
      },
    };
    // One finger, put down and lifted.
    this.touchscreen = {
      touchStart: (x, y) => this.run((d) => {
        const a = d.actions();
        const finger = new Pointer('finger', Pointer.Type.TOUCH);
        return a.insert(finger, finger.move({x: Math.round(x), y: Math.round(y), duration: 0}),
            finger.press()).perform();
      }),
      touchEnd: () => this.run((d) => {
        const a = d.actions();
        const finger = new Pointer('finger', Pointer.Type.TOUCH);
        return a.insert(finger, finger.release()).perform();
      }),
      // Put down and lifted in one command: a busy machine's round trips to
      // the driver would otherwise hold the finger down far longer.
      tap: (x, y) => this.run((d) => {
        const a = d.actions();
        const finger = new Pointer('finger', Pointer.Type.TOUCH);
        return a.insert(finger, finger.move({x: Math.round(x), y: Math.round(y), duration: 0}),
            finger.press(), finger.release()).perform();
      }),
    };
    this.mouse = {
      click: (x, y) => this.run((d) => d.actions().move({x: Math.round(x), y: Math.round(y),
        origin: Origin.VIEWPORT}).press().release().perform()),
    };
  }

  // A command in this page's window, after every other one has finished.
  run(command) {
    return this.browser.serially(async (driver) => {
      if (this.browser.current !== this.handle) {
        await driver.switchTo().window(this.handle);
        this.browser.current = this.handle;
      }
      return command(driver);
    });
  }

  keys(steps) {
    return this.run((d) => {
      let a = d.actions();
      for (const [how, k] of steps) a = a[how](keyOf(k));
      return a.perform();
    });
  }

  on(event, listener) {
    if (!this.listeners[event]) throw new Error(`no ${event} events from WebKit here`);
    this.listeners[event].push(listener);
  }

  tell(seen) {
    for (const {kind, text} of seen) {
      if (kind === 'console')
        for (const l of this.listeners.console) l({type: () => 'error', text: () => text});
      else for (const l of this.listeners.pageerror) l(new Error(text));
    }
  }

  async evaluate(fn, ...args) {
    const got = await this.run((d) => d.executeScript(callSource(fn), ...args));
    this.tell(got.seen);
    if (got.thrown !== undefined) throw new Error(`in the page: ${got.thrown}`);
    return got.value;
  }

  $eval(selector, fn, ...args) {
    return this.evaluate(`function (selector) {
      var e = document.querySelector(selector);
      if (!e) throw new Error('no element ' + selector);
      return (${fn}).apply(null, [e].concat(Array.prototype.slice.call(arguments, 1)));
    }`, selector, ...args);
  }

  async waitForFunction(fn, {timeout = 30000} = {}, ...args) {
    const until = Date.now() + timeout;
    for (;;) {
      const value = await this.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() > until) throw new Error(`waited ${timeout} ms in vain for ${fn}`);
      await sleep(50);
    }
  }

  waitForSelector(selector, {visible = false, timeout = 30000} = {}) {
    return this.waitForFunction((s, v) => {
      const e = document.querySelector(s);
      if (!e || !v) return !!e;
      const r = e.getBoundingClientRect();
      return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden';
    }, {timeout}, selector, visible);
  }

  // The next document of this page, loaded: it has another time origin.
  async waitForNavigation({timeout = 30000} = {}) {
    const was = await this.evaluate(() => performance.timeOrigin);
    await this.waitForFunction((t) => performance.timeOrigin !== t &&
        document.readyState === 'complete', {timeout}, was);
  }

  // Navigation commands return once the page's load event has fired.
  async goto(url) {
    await this.run((d) => d.get(url));
  }

  async reload() {
    await this.flush();
    await this.run((d) => d.navigate().refresh());
  }

  // The driver's Back waits for the page, also one from the back-forward
  // cache.
  async goBack() {
    await this.flush();
    await this.run((d) => d.navigate().back());
  }

  // What the page saw before it is left.
  async flush() {
    await this.evaluate(() => 0);
  }

  title() {
    return this.run((d) => d.getTitle());
  }

  click(selector) {
    return this.run(async (d) => (await d.findElement({css: selector})).click());
  }

  // The viewport (the window's inside) at a size; WebDriver sets only the
  // outside of the window, and no device density or phone emulation.
  async setViewport({width, height, deviceScaleFactor = 1, isMobile = false, hasTouch = false}) {
    if (deviceScaleFactor !== 1 || isMobile || hasTouch)
      throw new Error('WebKit through WebDriver has no device density or phone emulation');
    // The frame around the inside is what a first size shows; the page
    // learns of a new size a moment after the driver has set it. A window
    // narrower than its toolbar stays at its least width.
    let outside = {width, height};
    let before = null;
    for (let tries = 0; tries < 5; tries++) {
      await this.run((d) => d.manage().window().setRect(outside));
      const inside = await this.insideOnceStill();
      if (inside[0] === width && inside[1] === height) break;
      if (before && inside[0] === before[0] && inside[1] === before[1]) break;
      before = inside;
      outside = {width: outside.width + width - inside[0], height: outside.height + height - inside[1]};
    }
    this.viewport = {width, height};
  }

  // The page's inner size once three looks 50 ms apart agree.
  async insideOnceStill() {
    let last = null;
    for (let same = 0; same < 2;) {
      await sleep(50);
      const now = await this.evaluate(() => [innerWidth, innerHeight]);
      same = last && now[0] === last[0] && now[1] === last[1] ? same + 1 : 0;
      last = now;
    }
    return last;
  }

  // Scripts run at the start of every page of the site from now on.
  async evaluateOnNewDocument(fn) {
    this.browser.server.firstScripts.push(`(${fn})();`);
  }

  // A separate window is not hidden by another; minimized it is.
  async hide() {
    this.rect = await this.run((d) => d.manage().window().getRect());
    await this.run((d) => d.manage().window().minimize());
  }

  async show() {
    await this.run((d) => d.manage().window().setRect(this.rect));
  }

  bringToFront() {
    return this.run(() => {});
  }

  // The session goes on in its first window.
  async close() {
    await this.run(async (d) => {
      await d.close();
      await d.switchTo().window(this.browser.first);
    });
    this.browser.current = this.browser.first;
  }
}

class WebKitBrowser {
  constructor(x, driverProcess, driver, server) {
    this.x = x;
    this.driverProcess = driverProcess;
    this.driver = driver;
    this.server = server;
    this.queue = Promise.resolve();
    this.first = null;
    this.current = null;
  }

  async start() {
    this.first = await this.serially((d) => d.getWindowHandle());
    this.current = this.first;
  }

  serially(command) {
    const done = this.queue.then(() => command(this.driver));
    this.queue = done.catch(() => {});
    return done;
  }

  // Each page in a window of its own; the session's first window stays
  // open under them, so that closing a page never ends the session.
  async newPage() {
    const handle = await this.serially(async (d) => {
      await d.switchTo().newWindow('window');
      return d.getWindowHandle();
    });
    this.current = handle;
    const page = new WebKitPage(this, handle);
    await page.setViewport({width: 800, height: 600});
    return page;
  }

  // Returns once the driver and the X server have ended, so that nothing
  // writes to the profile any more.
  async close() {
    try {
      await this.serially((d) => d.quit());
    } finally {
      await Promise.all([ended(this.driverProcess), ended(this.x)]);
    }
  }
}

async function launch(profile, server) {
  if (!server) throw new Error('WebKit needs the site\'s server to watch its pages');
  server.firstScripts.push(ERROR_WATCH);
  const {x, display} = await startX();
  const port = await freePort();
  // The browser's data, caches and settings go to the profile folder.
  const env = Object.assign({}, process.env, {DISPLAY: display, HOME: profile,
    XDG_DATA_HOME: path.join(profile, 'data'), XDG_CACHE_HOME: path.join(profile, 'cache'),
    XDG_CONFIG_HOME: path.join(profile, 'config'), MESA_SHADER_CACHE_DISABLE: 'true'},
    ENGINE_OPTIONS);
  const driverProcess = spawn(DRIVER, [`--port=${port}`], {env, stdio: ['ignore', 'ignore', 'pipe']});
  // Its processes warn about a session bus there is none of; errors show.
  driverProcess.stderr.on('data', (d) => {
    const text = String(d).split('\n').filter((l) => l.trim() && !/dbus|D-Bus/.test(l));
    if (text.length) process.stderr.write(text.join('\n') + '\n');
  });
  process.on('exit', () => {
    driverProcess.kill();
    x.kill();
  });
  try {
    await driverReady(port, driverProcess);
    const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      'browserName': 'MiniBrowser',
      'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation', ...SETTINGS]},
    }).build();
    // A load that never ends fails its command within the test's time, with
    // the driver's word for it, instead of holding the test to its end.
    await driver.manage().setTimeouts({pageLoad: 60000});
    const browser = new WebKitBrowser(x, driverProcess, driver, server);
    await browser.start();
    return browser;
  } catch (e) {
    driverProcess.kill();
    x.kill();
    throw e;
  }
}

module.exports = {launch};
