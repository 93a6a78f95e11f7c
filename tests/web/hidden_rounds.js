// Many rounds of a tab hidden and shown, and of Back and Forward through
// the back-forward cache, at random moments and for random times, in one
// page of the running game. Each round checks that the game's clock stood
// still while the tab was hidden (it may go on only for the moments the
// browser takes to tell the page), that the program still takes keys, and
// that nothing was logged as an error. Prints the rounds and the failures.
// Usage: node hidden_rounds.js SITE_DIR [ROUNDS] [chromium|firefox|webkit]
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {serve, launch} = require('./browser.js');
const {sleep, open, hideTab, visit, goBack} = require('./helpers.js');

async function main() {
  const site = path.resolve(process.argv[2] || '.');
  const rounds = Number(process.argv[3] || 40);
  const engine = process.argv[4] || 'chromium';
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tumbravu-rounds-'));
  const browser = await launch(profile, engine, server);
  const {page, errors} = await open(browser, url);
  await page.keyboard.press('ArrowLeft');
  const failures = [];
  const random = (ms) => Math.floor(Math.random() * ms);
  for (let round = 0; round < rounds; round++) {
    await sleep(random(700));
    const backForward = round % 2 === 1;
    const t0 = Date.now();
    const clock = await page.evaluate(() => Module.tumbravu.now());
    let away = 0;
    if (backForward) {
      await visit(page, url + 'LICENSE');
      await sleep(random(1500));
      await goBack(page, url);
    } else {
      const show = await hideTab(browser, page);
      await sleep(random(1500));
      await show();
    }
    away = Date.now() - t0;
    const passed = (await page.evaluate(() => Module.tumbravu.now())) - clock;
    const taken = await page.evaluate(async () => {
      const before = Module.tumbravu.take;
      let got = false;
      Module.tumbravu.take = () => {
        const e = before();
        if (e && e.type === 0) got = true;
        return e;
      };
      window.dispatchEvent(new KeyboardEvent('keydown', {key: 'x', code: 'KeyX'}));
      window.dispatchEvent(new KeyboardEvent('keyup', {key: 'x', code: 'KeyX'}));
      for (let i = 0; i < 100 && !got; i++) await new Promise((r) => setTimeout(r, 10));
      Module.tumbravu.take = before;
      return got;
    });
    const ended = await page.evaluate(() => !document.getElementById('ended').hidden);
    // Telling the page it is hidden or shown takes the browser a moment
    // each way; more than that means the clock went on while away.
    const bad = [];
    if (away > 400 && passed > 400) bad.push(`clock went on ${passed} of ${away} ms`);
    if (!taken) bad.push('no key taken');
    if (ended) bad.push('the program ended');
    if (errors.length) bad.push(`errors ${errors.splice(0).join('; ')}`);
    if (bad.length) failures.push(`round ${round} (${backForward ? 'back' : 'hidden'}): ${bad.join(', ')}`);
  }
  console.log(`${engine}: ${rounds} rounds, ${failures.length} failures`);
  for (const f of failures) console.log(`  ${f}`);
  await browser.close();
  server.close();
  fs.rmSync(profile, {recursive: true, force: true});
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
