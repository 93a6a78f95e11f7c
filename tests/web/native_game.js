// A game of the native program played under an X server of its own
// (Xvfb) with real key events (xdotool): what it leaves is its recording,
// the picture it presented last (TUMBRAVU_LAST_PICTURE) and its score file.
'use strict';

const assert = require('node:assert/strict');
const {spawn, spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const NATIVE = process.env.TUMBRAVU_NATIVE_PROGRAM ||
    path.join(__dirname, '..', '..', 'build', 'native', 'tumbravu');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Xvfb on a display it picks itself; resolves to its process and display.
function startDisplay() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-dpi', '96',
    '-nolisten', 'tcp', '-noreset'], {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  return new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error('Xvfb gave no display')), 10000);
    xvfb.stdio[3].on('data', (d) => {
      said += d;
      if (!said.includes('\n')) return;
      clearTimeout(timer);
      resolve({xvfb, display: ':' + said.trim()});
    });
    xvfb.on('exit', () => reject(new Error('Xvfb ended')));
  });
}

class NativeGame {
  constructor(work, display) {
    this.work = work;
    this.display = display;
    this.trace = path.join(work, 'trace');
    this.data = path.join(work, 'data');
    this.picture = path.join(work, 'last.png');
    this.window = '';
  }

  xdo(...args) {
    const run = spawnSync('xdotool', args, {encoding: 'utf8', timeout: 10000,
      env: {...process.env, DISPLAY: this.display}});
    return run.stdout || '';
  }

  traceLines() {
    try {
      return fs.readFileSync(this.trace, 'utf8').split('\n');
    } catch (e) {
      return [];
    }
  }

  // Waits until the trace has a line starting with `start` after its first
  // `after` lines; resolves to the number of lines then.
  async waitTrace(start, ms, after = 0) {
    const until = Date.now() + ms;
    for (;;) {
      const lines = this.traceLines();
      if (lines.slice(after).some((l) => l.startsWith(start))) return lines.length;
      assert.ok(Date.now() < until, `the native program's trace has no "${start}"; its last ` +
          `lines:\n${lines.slice(-12).join('\n')}`);
      await sleep(20);
    }
  }

  async start() {
    fs.mkdirSync(this.data);
    this.program = spawn(NATIVE, [], {stdio: 'ignore', env: {...process.env,
      DISPLAY: this.display, XDG_DATA_HOME: this.data, TUMBRAVU_SDL_TRACE: this.trace,
      TUMBRAVU_LAST_PICTURE: this.picture, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: '',
      WAYLAND_DISPLAY: '', XMODIFIERS: ''}});
    this.exited = new Promise((resolve) => this.program.on('exit', (code) => resolve(code)));
    await this.waitTrace('first-present', 20000);
    const until = Date.now() + 10000;
    while (!this.window) {
      assert.ok(Date.now() < until, 'no window of the native program');
      this.window = this.xdo('search', '--onlyvisible', '--name', 'tumbra').split('\n')[0];
      if (!this.window) await sleep(50);
    }
    this.xdo('windowfocus', '--sync', this.window);
  }

  key(...keys) {
    this.xdo('key', '--delay', '30', ...keys);
  }

  hold(key, ms) {
    this.xdo('keydown', key);
    return sleep(ms).then(() => this.xdo('keyup', key));
  }

  // The game's files once the program has ended.
  async ended(ms) {
    const code = await Promise.race([this.exited, sleep(ms).then(() => 'running')]);
    assert.notEqual(code, 'running', 'the native program did not end');
    const folder = path.join(this.data, 'tumbravu');
    return {code, recording: fs.readFileSync(path.join(folder, 'last-game.tumbrec')),
      picture: this.picture, scoreFile: fs.readFileSync(path.join(folder, 'Vuzarivo.hsc'))};
  }
}

// Plays one game with the keys, `next` giving its random choices: a pause
// and a colour scheme from the menu, then moves, turns and fast drops for
// `ms` at most, Down held to the end, `name` entered and the program quit
// from its menu.
async function playNativeGame(next, name, ms = 20000) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-native-game-'));
  const {xvfb, display} = await startDisplay();
  const game = new NativeGame(work, display);
  try {
    assert.ok(fs.existsSync(NATIVE), `no native program at ${NATIVE} (build the native preset)`);
    await game.start();
    game.key('Left');
    game.key('Escape');
    await sleep(500);
    game.key('Escape');
    game.key('alt+o');
    game.key('p');
    // The random play may end the game by itself.
    const over = () => game.traceLines().some((l) => l.startsWith('modal Game Over'));
    const until = Date.now() + ms;
    while (Date.now() < until && !over()) {
      const r = next();
      if (r < 0.35) game.key('Left');
      else if (r < 0.7) game.key('Right');
      else if (r < 0.9) game.key('Up');
      else await game.hold('Down', 100 + next() * 300);
      await sleep(60 + next() * 300);
    }
    game.xdo('keydown', 'Down');
    let lines = await game.waitTrace('modal Game Over', 90000);
    game.xdo('keyup', 'Down');
    await sleep(300);
    game.key('Return');
    lines = await game.waitTrace('modal \uff8a\uff72\uff7d\uff7a\uff71', 5000, lines);
    await sleep(300);
    game.xdo('type', '--delay', '40', name);
    await sleep(300);
    game.key('Return');
    lines = await game.waitTrace('modal High Score', 5000, lines);
    await sleep(300);
    game.key('Return');
    await game.waitTrace('modal-closed', 5000, lines);
    await sleep(300);
    game.key('alt+f');
    game.key('q');
    const left = await game.ended(20000);
    // The files outlive the folder of the run.
    const kept = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-native-left-'));
    fs.copyFileSync(left.picture, path.join(kept, 'last.png'));
    return {...left, picture: path.join(kept, 'last.png'), dir: kept};
  } finally {
    if (game.program && game.program.exitCode === null) game.program.kill('SIGKILL');
    xvfb.kill();
    fs.rmSync(work, {recursive: true, force: true});
  }
}

module.exports = {playNativeGame};
