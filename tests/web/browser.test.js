// The page in headless Chromium, as a player meets it: the splash's cookie question answered, the
// start-up advert closed, the menu's coin video paying 1000 coins that a reload still shows, the
// page's recording replayed natively to the same saved progress; the bot playing level 1 at its
// pace, its visit replayed natively and the coins still there after a reload; a second tab refused, a browser
// without IndexedDB told so, a bad option shown, a lookup without CORS failed, a damaged store kept
// aside. Screenshots go to FURROW_SCREENSHOTS (build/web/screenshots).
'use strict';
const assert = require('node:assert');
const {test, before, after} = require('node:test');
const {execFileSync} = require('node:child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {root, loopback_service, country_service, screenshots: shots, test_world} = require('./support.js');

const native = process.env.FURROW_NATIVE_FURROW || path.join(root, 'build/release/app/furrow');
const WAIT = {timeout: 20000, polling: 50};
// The bot's pace: level 1 from a fresh store is some 170 s of game time.
const BOT_SPEED = 30;
const BOT_WAIT = {timeout: 120000, polling: 100};

const world = test_world(before, after);

function address(query) {
  return world.site.url + '?seed=3&country-url=' + encodeURIComponent(world.country.url) + (query || '');
}

// A page whose console errors and page errors are kept, once the game has started or refused.
async function open(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', function (m) { if (m.type() === 'error') page.errors.push('console: ' + m.text()); });
  page.on('pageerror', function (e) { page.errors.push('page: ' + e.message); });
  await page.goto(url);
  await page.waitForFunction(() => window.furrow && window.furrow.state !== 'loading', null, WAIT);
  return page;
}

async function scene(page) {
  return JSON.parse(await page.evaluate(() => window.furrow.scene()));
}

// Waits until CHECK (run in the page on the scene's JSON, with ARG) holds; a wait that runs out
// (after WAIT, or WAITING) fails with the scene as it stood.
async function until(page, check, arg, waiting) {
  try {
    await page.waitForFunction(function ([source, value]) {
      const s = JSON.parse(window.furrow.scene());
      return s && new Function('s', 'arg', 'return (' + source + ')(s, arg);')(s, value);
    }, [check.toString(), arg], waiting || WAIT);
  } catch (e) {
    throw new Error('the scene never came to ' + check + ':\n' + JSON.stringify(await scene(page), null, 1));
  }
  return scene(page);
}

async function press(page, name) {
  assert.strictEqual(await page.evaluate((n) => window.furrow.press(n), name), '', 'pressing ' + name);
}
async function answer(page, word) {
  assert.strictEqual(await page.evaluate((w) => window.furrow.answer(w), word), '', 'answering ' + word);
}
async function shot(page, name) {
  await page.screenshot({path: path.join(shots, name + '.png'), fullPage: true});
}
// A click of the mouse in the middle of a rectangle the page drew.
async function click(page, rect) {
  assert.ok(rect, 'nothing drawn to click');
  await page.mouse.click(rect.x + rect.width / 2, rect.y + rect.height / 2);
}
function button_rect(s, name) {
  const b = s.buttons.concat(s.panel ? s.panel.buttons : []).find((b) => b.name === name);
  return b && b.rect;
}
function page_rect(s, name) {
  return s.page.rects.find((r) => r.name === name) || null;
}

// The saved progress RECORDING leaves when the native `furrow run` replays it on a fresh store.
function replayed(recording) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'furrow-page-replay-'));
  try {
    fs.writeFileSync(path.join(dir, 'page.furrow'), recording);
    execFileSync(native, ['run', path.join(dir, 'page.furrow'), '--data', path.join(dir, 'store')], {stdio: 'pipe'});
    return fs.readFileSync(path.join(dir, 'store', 'prefs.txt'), 'utf8');
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Past the ad network's consent form (asked once, in the European region the lookup found), the
// start-up advert and the privacy notice, to the menu's buttons.
async function to_the_menu(page) {
  let s = await until(page, (s) => s.phone.screen === 'advert' || s.phone.screen === 'consent_form');
  if (s.phone.screen === 'consent_form') {
    await until(page, (s) => s.phone.answer_rects.consent);
    await shot(page, 'consent-form');
    await answer(page, 'consent');
    await until(page, (s) => s.phone.screen === 'advert');
  }
  await answer(page, 'close-ad');
  await until(page, (s, name) => s.buttons.concat(s.panel ? s.panel.buttons : []).some((b) => b.name === name && b.pressable),
              'PrivacyAccept');
  await press(page, 'PrivacyAccept');
  return until(page, (s, name) => s.buttons.concat(s.panel ? s.panel.buttons : []).some((b) => b.name === name && b.pressable),
               'WatchVideoForCoinsmain');
}

test('the coin video pays 1000 coins, kept over a reload; the recording replays natively', async function () {
  const context = await world.browser.newContext();
  const page = await open(context, address());
  assert.strictEqual(await page.evaluate(() => window.furrow.state), 'running');
  let s = await until(page, (s) => s.overlays.cookie_question);
  assert.strictEqual(s.scene, 'Splash');
  s = await until(page, (s) => s.panel && s.panel.buttons.some((b) => b.name === 'yesButton' && b.rect));
  await shot(page, 'cookie-question');
  await click(page, button_rect(s, 'yesButton'));

  s = await to_the_menu(page);
  assert.strictEqual(s.scene, 'Menu');
  assert.strictEqual(s.coins, 0);
  await shot(page, 'menu');
  await press(page, 'WatchVideoForCoinsmain');
  s = await until(page, (s) => s.phone.screen === 'advert' && s.phone.advert.format === 'rewarded');
  assert.match(await page.evaluate(() => window.furrow.press('WatchVideoForCoinsmain')), /answer it first/);
  await until(page, (s) => s.phone.answer_rects['close-ad']);
  await shot(page, 'rewarded-advert');
  await until(page, (s) => s.phone.advert && s.phone.advert.rewarded);
  await answer(page, 'close-ad');
  s = await until(page, (s) => s.coins === 1000 && s.save.synced);
  await shot(page, 'coins-paid');

  // The way on: the menu runs again and its buttons act.
  const frame = s.frame;
  s = await until(page, (s, f) => s.frame > f + 30, frame);
  assert.strictEqual(s.phone.screen, 'none');

  await click(page, page_rect(s, 'quit'));
  s = await until(page, (s) => s.quit === 'asking' && s.page.rects.some((r) => r.name === 'quit-yes'));
  await shot(page, 'quit-question');
  await click(page, page_rect(s, 'quit-yes'));
  s = await until(page, (s) => s.quit === 'done' && s.save.synced && s.page.rects.some((r) => r.name === 'play-again'));
  await shot(page, 'quit-done');
  const recording = await page.evaluate(() => window.furrow.recording());
  const prefs = await page.evaluate(() => window.furrow.prefs());
  assert.match(prefs, /"CoinStatus" 1000/);
  assert.match(prefs, /"UserCountry" "DE"/);
  assert.deepStrictEqual(page.errors, []);

  await page.reload();
  await page.waitForFunction(() => window.furrow && window.furrow.state === 'running', null, WAIT);
  s = await scene(page);
  assert.strictEqual(s.overlays.cookie_question, false, 'the cookie answer was kept');
  s = await to_the_menu(page);
  assert.strictEqual(s.coins, 1000);
  assert.strictEqual(s.overlays.cookie_question, false);
  await shot(page, 'after-reload');
  assert.deepStrictEqual(page.errors, []);
  await context.close();

  assert.strictEqual(replayed(recording), prefs);
});

test('the bot plays level 1 in the page at its pace, hands the page back, and the coins stay over a reload', async function () {
  const context = await world.browser.newContext();
  const page = await open(context, address('&autoplay&speed=' + BOT_SPEED + '&levels=1'));
  let s = await scene(page);
  assert.strictEqual(s.bot.playing, true);
  assert.strictEqual(s.bot.speed, BOT_SPEED);
  s = await until(page, (s) => s.scene === 'Gameplay' && s.bot.last.startsWith('heading for'), null, BOT_WAIT);
  await shot(page, 'bot-playing');
  s = await until(page, (s) => !s.bot.playing, null, BOT_WAIT);
  assert.strictEqual(s.bot.lines.length, 1, JSON.stringify(s.bot));
  assert.match(s.bot.lines[0], /^level 1 completed in \d+\.\d s, coins 2000$/);
  await until(page, (s, line) => s.messages.includes('Bot: ' + line) && s.messages.includes('The bot is done: play on by hand'),
              s.bot.lines[0]);
  // The coins were saved as the level completed (the menu's choices since wait for the next save).
  s = await until(page, (s) => s.coins === 2000 && s.save.saves > 0 && !s.save.syncing && s.save.failed === 0);
  await shot(page, 'bot-done');
  assert.match(await page.evaluate(() => window.furrow.prefs()), /"CoinStatus" 2000/);

  // The way on: the menu takes the player's buttons, at a player's pace.
  s = await until(page, (s, name) => s.buttons.concat(s.panel ? s.panel.buttons : []).some((b) => b.name === name && b.pressable && b.rect),
                  'ShopButton');
  await click(page, button_rect(s, 'ShopButton'));
  await until(page, (s) => s.panel && s.panel.buttons.some((b) => b.name === 'ShopBack'));
  await page.evaluate(() => window.furrow.quit());
  await page.evaluate(() => window.furrow.answerQuit(true));
  await until(page, (s) => s.quit === 'done');
  // The bot's taps, answers and stick are a player's: the visit replays natively.
  assert.strictEqual(replayed(await page.evaluate(() => window.furrow.recording())),
                     await page.evaluate(() => window.furrow.prefs()));
  assert.deepStrictEqual(page.errors, []);

  await page.goto(address());
  await page.waitForFunction(() => window.furrow && window.furrow.state === 'running', null, WAIT);
  s = await scene(page);
  assert.strictEqual(s.bot, null);
  assert.strictEqual(s.overlays.cookie_question, false, 'the bot\'s answer was kept');
  s = await to_the_menu(page);
  assert.strictEqual(s.coins, 2000);
  await shot(page, 'after-the-bot');
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test('a bad pace for the bot is refused on the page', async function () {
  const context = await world.browser.newContext();
  for (const [query, said] of [['&autoplay&speed=0', /speed=: takes a decimal number from 1 to/],
                               ['&speed=3', /speed= applies only with autoplay/]]) {
    const page = await open(context, address(query));
    assert.strictEqual(await page.evaluate(() => window.furrow.state), 'refused');
    assert.match(await page.textContent('#notice'), said);
    await page.close();
  }
  await context.close();
});

test('a second tab of the site is refused and the first plays on', async function () {
  const context = await world.browser.newContext();
  const first = await open(context, address());
  await until(first, (s) => s.overlays.cookie_question);
  const second = await open(context, address());
  assert.strictEqual(await second.evaluate(() => window.furrow.state), 'refused');
  assert.match(await second.textContent('#notice'), /another tab of this site is playing Furrow/);
  await shot(second, 'second-tab');
  await press(first, 'yesButton');
  const s = await scene(first);
  await until(first, (s, f) => s.frame > f + 10, s.frame);
  await context.close();
});

test('without IndexedDB the page says so and plays only when asked, without saving', async function () {
  const context = await world.browser.newContext();
  await context.addInitScript(() => { Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true}); });
  const page = await open(context, address());
  assert.strictEqual(await page.evaluate(() => window.furrow.state), 'asking-storage');
  assert.match(await page.textContent('#notice'), /no IndexedDB/);
  await shot(page, 'no-indexeddb');
  await page.click('#play-without-saving');
  await page.waitForFunction(() => window.furrow.state === 'running', null, WAIT);
  await until(page, (s) => s.overlays.cookie_question);
  await press(page, 'yesButton');
  const s = await until(page, (s) => s.save.failed > 0);
  assert.match(s.save.error, /keeps no saved progress/);
  assert.ok(s.messages.some((m) => m.startsWith('Progress not saved')), JSON.stringify(s.messages));
  await until(page, (s, f) => s.frame > f + 30, s.frame);
  await shot(page, 'playing-without-saving');
  await context.close();
});

test('an option out of range is refused on the page', async function () {
  const context = await world.browser.newContext();
  const page = await open(context, address('&ram-mb=lots'));
  assert.strictEqual(await page.evaluate(() => window.furrow.state), 'refused');
  assert.match(await page.textContent('#notice'), /ram-mb=: takes a decimal number/);
  await shot(page, 'bad-option');
  await context.close();
});

test('a lookup service without CORS is a failed lookup; nothing is stored', async function () {
  const closed = await country_service('FR\n', false);
  const context = await world.browser.newContext();
  const page = await open(context, world.site.url + '?country-url=' + encodeURIComponent(closed.url));
  await until(page, (s) => s.overlays.cookie_question);
  await page.waitForFunction(() => window.furrow.log().includes('failed: connection error'), null, WAIT);
  await press(page, 'yesButton');
  await until(page, (s) => s.save.synced && s.save.saves > 0);
  assert.doesNotMatch(await page.evaluate(() => window.furrow.prefs()), /UserCountry/);
  await context.close();
  await closed.close();
});

test('a damaged store in IndexedDB is kept aside and the game starts afresh', async function () {
  const context = await world.browser.newContext();
  const page = await open(context, address());
  await until(page, (s) => s.overlays.cookie_question);
  await press(page, 'yesButton');
  await until(page, (s) => s.save.synced && s.save.saves > 0);
  await page.evaluate(() => window.furrow.quit());
  await page.evaluate(() => window.furrow.answerQuit(true));
  await until(page, (s) => s.quit === 'done');
  // The bytes IndexedDB holds for prefs.txt, damaged as a disk would damage them.
  await page.evaluate(async function () {
    const db = await new Promise(function (resolve, reject) {
      const r = indexedDB.open('/furrow');
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    const files = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
    const record = await new Promise((resolve) => { const g = files.get('/furrow/prefs.txt'); g.onsuccess = () => resolve(g.result); });
    record.contents = new TextEncoder().encode('"CoinStatus" 99999\nend 0 not-a-checksum\n');
    await new Promise((resolve) => { files.put(record, '/furrow/prefs.txt').onsuccess = resolve; });
    db.close();
  });
  await page.reload();
  await page.waitForFunction(() => window.furrow && window.furrow.state === 'running', null, WAIT);
  await page.waitForFunction(() => window.furrow.log().includes('kept it as /furrow/prefs.txt.damaged-1'), null, WAIT);
  // Started from defaults, and the player is told where the old progress went.
  await until(page, (s) => s.overlays.cookie_question &&
                           s.messages.includes('Saved progress could not be read: it is kept as prefs.txt.damaged-1 and the game starts afresh.'));
  await shot(page, 'damaged-store');
  await context.close();
});

test('a browser without WebAssembly gets a page saying so', async function () {
  const context = await world.browser.newContext();
  await context.addInitScript(() => { Object.defineProperty(window, 'WebAssembly', {value: undefined, configurable: true}); });
  const page = await context.newPage();
  await page.goto(address());
  await page.waitForSelector('text=This browser cannot run Furrow', WAIT);
  assert.match(await page.textContent('main'), /needs WebAssembly/);
  await shot(page, 'no-webassembly');
  await context.close();
});

test('hiding the tab sends the game to the background and showing it brings it back', async function () {
  const context = await world.browser.newContext();
  const page = await open(context, address());
  await until(page, (s) => s.overlays.cookie_question);
  const visibility = async function (hidden) {
    await page.evaluate(function (h) {
      Object.defineProperty(document, 'hidden', {value: h, configurable: true});
      Object.defineProperty(document, 'visibilityState', {value: h ? 'hidden' : 'visible', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  };
  await visibility(true);
  let s = await until(page, (s) => s.background && s.phone.screen === 'background');
  await visibility(false);
  s = await until(page, (s) => !s.background);
  // The way on: the game runs again and takes its buttons.
  await press(page, 'yesButton');
  await until(page, (s, f) => s.frame > f + 10, s.frame);
  const recording = await page.evaluate(() => window.furrow.recording());
  assert.match(recording, /\nbackground\n(.*\n)*foreground\n/);
  await context.close();
});

test('a web request through fetch keeps to its limits and fails as the native client does', async function () {
  const cors = {'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain'};
  const cases = [
    {name: 'a body past 1 KiB', answer: (q, r) => { r.writeHead(200, cors); r.end('x'.repeat(2048)); },
     logged: 'failed: data processing error: the body is longer than 1024 bytes'},
    {name: 'a status that is no success', answer: (q, r) => { r.writeHead(404, cors); r.end('DE'); },
     logged: 'failed: protocol error: HTTP status 404'},
    {name: 'a service that never answers', answer: () => {},
     logged: 'failed: connection error: no answer within 10000 ms'},
    {name: 'an address that is not http', url: 'ftp://127.0.0.1/country',
     logged: 'failed: connection error: only http and https addresses are asked'},
  ];
  for (const c of cases) {
    const service = c.answer ? await loopback_service(c.answer) : null;
    const url = c.url || service.url;
    const context = await world.browser.newContext();
    const page = await open(context, world.site.url + '?country-url=' + encodeURIComponent(url));
    await page.waitForFunction((text) => window.furrow.log().includes(text), c.logged, {timeout: 30000, polling: 100})
      .catch(async function () {
        assert.fail(c.name + ': the log never said "' + c.logged + '":\n' + await page.evaluate(() => window.furrow.log()));
      });
    // The way on: the game plays on past the failed lookup.
    await until(page, (s) => s.overlays.cookie_question);
    await press(page, 'yesButton');
    const s = await scene(page);
    await until(page, (s, f) => s.frame > f + 10, s.frame);
    assert.doesNotMatch(await page.evaluate(() => window.furrow.prefs()), /UserCountry/, c.name);
    await context.close();
    if (service) await service.close();
  }
});
