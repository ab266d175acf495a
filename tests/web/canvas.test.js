// The game drawn on the page's canvas, as a player on a phone meets it: real touches and mouse
// clicks at the rectangles window.furrow.scene() gives, from a fresh store to level 1; a press
// that slides off its button; fingers let go when the tab goes or the screen turns; the layout
// of a phone held either way and of a desktop window; the sound woken by the first tap; an idle
// menu that draws nothing; the page's frame cost reported. Screenshots go to FURROW_SCREENSHOTS,
// each checked to show a picture with every rectangle on screen.
'use strict';
const assert = require('node:assert');
const {test, before, after} = require('node:test');
const path = require('path');
const {screenshots: shots, test_world} = require('./support.js');

const WAIT = {timeout: 30000, polling: 50};
const PHONE = {viewport: {width: 412, height: 915}, hasTouch: true, isMobile: true, deviceScaleFactor: 2};
const LANDSCAPE = {viewport: {width: 915, height: 412}, hasTouch: true, isMobile: true, deviceScaleFactor: 3};
const DESKTOP = {viewport: {width: 1280, height: 800}, deviceScaleFactor: 1};
// The bot's pace: level 1 from a fresh store is some 170 s of game time.
const BOT_SPEED = 20;
const BOT_WAIT = {timeout: 120000, polling: 'raf'};

const world = test_world(before, after);

async function open(options, query) {
  const context = await world.browser.newContext(options);
  const page = await context.newPage();
  page.errors = [];
  page.notes = [];  // what the page said of the input it refused
  page.on('console', function (m) {
    if (m.type() === 'error') page.errors.push('console: ' + m.text());
    else if (m.type() === 'info') page.notes.push(m.text());
  });
  page.on('pageerror', function (e) { page.errors.push('page: ' + e.message); });
  await go(page, query);
  return {context, page};
}
async function go(page, query) {
  await page.goto(world.site.url + '?seed=3&country-url=' + encodeURIComponent(world.country.url) + (query || ''));
  await page.waitForFunction(() => window.furrow && window.furrow.state === 'running', null, WAIT);
}

async function scene(page) {
  return JSON.parse(await page.evaluate(() => window.furrow.scene()));
}
// Waits until CHECK (run in the page on the scene, with ARG and the helpers below) holds, for
// WAIT or WAITING.
async function until(page, check, arg, waiting) {
  try {
    await page.waitForFunction(function ([source, helpers, value]) {
      const s = JSON.parse(window.furrow.scene());
      return s && new Function('s', 'arg', helpers + 'return (' + source + ')(s, arg);')(s, value);
    }, [check.toString(), buttons.toString() + drawn.toString(), arg], waiting || WAIT);
  } catch (e) {
    const recording = await page.evaluate(() => window.furrow.recording()).catch(() => '');
    throw new Error('the scene never came to ' + check + ' (' + JSON.stringify(arg) + '):\n' + JSON.stringify(await scene(page), null, 1) +
                    '\nthe page said: ' + JSON.stringify(page.notes || []) + '\nthe recording ends:\n' +
                    recording.split('\n').slice(-25).join('\n'));
  }
  return scene(page);
}

function buttons(s) { return s.buttons.concat(s.panel ? s.panel.buttons : []); }
function drawn(s, name) {
  const b = buttons(s).find((b) => b.name === name);
  return b && b.pressable && b.rect ? b.rect : null;
}
function middle(r) { return {x: r.x + r.width / 2, y: r.y + r.height / 2}; }

// A finger's tap (a phone's page) or the mouse's click at the middle of the rectangle RECT(scene)
// once CHECK holds, on what the page drew as FOUND. A screen lays out again as its banners come
// in one after the other: a tap that met nothing, the screen having moved under it, is tapped
// again, as a player would; one that met something else fails.
async function tap_at(page, how, check, arg, rect, found) {
  for (let tries = 0; ; ++tries) {
    const m = middle(rect(await until(page, check, arg)));
    if (how === 'mouse') await page.mouse.click(m.x, m.y);
    else await page.touchscreen.tap(m.x, m.y);
    const down = (await scene(page)).page.pointer_trail.filter((p) => p.type === 'down').pop();
    if (down && down.found === found) return;
    assert.ok(down && down.found === null && tries < 5, 'the tap meant for ' + found + ' met ' + JSON.stringify(down));
  }
}
async function tap(page, name, how) {
  await tap_at(page, how, (s, n) => s.buttons.concat(s.panel ? s.panel.buttons : []).some((b) => b.name === n && b.pressable && b.rect),
               name, (s) => drawn(s, name), 'button:' + name);
}
async function answer(page, word, how) {
  await tap_at(page, how, (s, w) => s.phone.answer_rects && s.phone.answer_rects[w], word, (s) => s.phone.answer_rects[word],
               'answer:' + word);
}

// Every rectangle the scene gives lies on the screen.
function on_screen(s) {
  const all = [];
  for (const b of buttons(s)) if (b.rect) all.push([b.name, b.rect]);
  for (const [word, r] of Object.entries(s.phone.answer_rects || {})) if (r) all.push([word, r]);
  for (const r of s.page.rects.concat(s.page.controls)) all.push([r.name, r]);
  const {width, height} = s.page.screen;
  const off = all.filter(([, r]) => r.x < 0 || r.y < 0 || r.x + r.width > width + 0.5 || r.y + r.height > height + 0.5 ||
                                     r.width <= 0 || r.height <= 0);
  assert.deepStrictEqual(off.map(([n, r]) => n + ' ' + JSON.stringify(r)), [], 'rectangles off the ' + width + 'x' + height + ' screen');
  return all.length;
}

// Saves the screen as NAME.png once it shows a picture: more than a handful of colours on the
// canvas, with every rectangle on screen.
async function shot(page, name) {
  await page.waitForTimeout(150);
  const colours = await page.evaluate(function () {
    const c = document.getElementById('screen');
    const g = c.getContext('2d');
    const seen = new Set();
    for (let y = 0; y < 24; ++y)
      for (let x = 0; x < 24; ++x) {
        const p = g.getImageData(Math.floor(((x + 0.5) / 24) * c.width), Math.floor(((y + 0.5) / 24) * c.height), 1, 1).data;
        seen.add((p[0] >> 3) + ',' + (p[1] >> 3) + ',' + (p[2] >> 3));
      }
    return seen.size;
  });
  assert.ok(colours >= 12, name + ' looks blank: ' + colours + ' colours');
  const s = await until(page, (s) => s.page_drawn);
  on_screen(s);
  await page.screenshot({path: path.join(shots, name + '.png')});
  return s;
}

// From the splash, by the player's own taps, to the career's first level.
async function to_level_one(page, how, prefix) {
  let s = await until(page, (s) => s.overlays.cookie_question && s.panel && s.panel.buttons.some((b) => b.rect));
  if (prefix !== null) await shot(page, prefix + 'splash');
  await tap(page, 'yesButton', how);
  s = await until(page, (s) => s.phone.screen === 'advert' || s.phone.screen === 'consent_form');
  if (s.phone.screen === 'consent_form') {
    await answer(page, 'consent', how);
    s = await until(page, (s) => s.phone.screen === 'advert');
  }
  await until(page, (s) => s.phone.answer_rects['close-ad']);
  if (prefix !== null) await shot(page, prefix + 'advert');
  await answer(page, 'close-ad', how);
  await tap(page, 'PrivacyAccept', how);
  await until(page, (s) => drawn(s, 'ShopButton'));
  if (prefix !== null) {
    await shot(page, prefix + 'menu');
    await tap(page, 'ShopButton', how);
    await until(page, (s) => drawn(s, 'ShopBack'));
    await shot(page, prefix + 'shop');
    await tap(page, 'ShopBack', how);
  }
  await tap(page, 'ModeShines0', how);
  await tap(page, 'ModeNextButton', how);
  s = await until(page, (s) => drawn(s, 'CareerLevelSelection0'));
  const locked = buttons(s).filter((b) => b.locked);
  assert.ok(locked.length > 0, 'a fresh career has locked levels');
  if (prefix !== null) await shot(page, prefix + 'levels');
  await tap(page, 'CareerLevelSelection0', how);
  await tap(page, 'CareerNextButton', how);
  return until(page, (s) => s.scene === 'Gameplay' && s.objective && !s.panel);
}

test('by touch at the drawn rectangles a phone goes from a fresh store to level 1, and the level plays on', async function (t) {
  const {context, page} = await open(PHONE);
  let s = await scene(page);
  assert.strictEqual(s.sound.context, 'none', 'no sound before the first tap');
  s = await to_level_one(page, 'touch', '');
  await shot(page, 'level1-start');
  assert.strictEqual(s.status.level.trim(), '1');
  assert.ok(s.cutscene, 'the level opens on its cutscene');
  // The sound woke with the first tap, and the level's loops sound.
  s = await until(page, (s) => s.sound.context === 'running' && s.sound.loops.length > 0);

  // The way on: the skip button, tapped, ends the cutscene and the farmer is the player's.
  await tap(page, 'skipButton', 'touch');
  s = await until(page, (s) => !s.cutscene && s.page.controls.some((c) => c.name === 'stick'));
  const frame = s.frame;
  s = await until(page, (s, f) => s.frame > f + 30, frame);
  await shot(page, 'level1-on-foot');
  // The page's frame statistics over the level alone: the latest 600 animation frames.
  s = await until(page, (s, f) => s.frame_stats.frames > f + 600, s.frame_stats.frames, {timeout: 30000, polling: 500});
  const stats = s.frame_stats;
  t.diagnostic('frame at 412x915 (simulation and drawing): p50 ' + stats.frame_ms.p50 + ' ms, p99 ' + stats.frame_ms.p99 +
               ' ms over ' + stats.samples + ' frames; drawing p99 ' + stats.drawing_ms.p99 + ' ms; the game\'s steps p99 ' +
               stats.simulation.p99_ms.toFixed(3) + ' ms');
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test('the mouse plays as a finger does in a desktop window, its click keeping a pedal down while it steers', async function () {
  const {context, page} = await open(DESKTOP);
  let s = await to_level_one(page, 'mouse', 'desktop-');
  on_screen(s);
  await shot(page, 'desktop-level1');

  // Dragged up on the stick, the mouse walks the farmer onto the tractor.
  await tap(page, 'skipButton', 'mouse');
  s = await until(page, (s) => s.page.controls.some((c) => c.name === 'stick'));
  const stick = middle(s.page.controls.find((c) => c.name === 'stick'));
  await page.mouse.move(stick.x, stick.y);
  await page.mouse.down();
  await page.mouse.move(stick.x, stick.y - 60, {steps: 4});
  s = await until(page, (s) => s.phone.screen === 'advert' || s.page.controls.some((c) => c.name === 'accelerator'));
  await page.mouse.up();
  if (s.phone.screen === 'advert') await answer(page, 'close-ad', 'mouse');
  s = await until(page, (s) => s.page_drawn && s.page.controls.some((c) => c.name === 'accelerator'));
  const control = (s, name) => middle(s.page.controls.find((c) => c.name === name));
  // One pointer: a click on GAS keeps it down, so the same mouse can steer meanwhile.
  await page.mouse.click(control(s, 'accelerator').x, control(s, 'accelerator').y);
  s = await until(page, (s) => s.controls.throttle === 1 && s.page.held.includes('accelerator'));
  const turn = control(s, s.page.controls.some((c) => c.name === 'right') ? 'right' : 'wheel');
  await page.mouse.move(turn.x, turn.y);
  await page.mouse.down();
  if (s.status.steering === 'wheel') await page.mouse.move(turn.x + 40, turn.y + 40, {steps: 4});
  s = await until(page, (s) => s.controls.steering > 0 && s.controls.throttle === 1);
  await page.mouse.up();
  // Clicked again, the pedal comes up; the game plays on with nothing held.
  s = await until(page, (s) => s.page_drawn && s.controls.steering === 0);
  await page.mouse.click(control(s, 'accelerator').x, control(s, 'accelerator').y);
  s = await until(page, (s) => s.controls.throttle === 0 && s.page.held.length === 0);
  await until(page, (s, f) => s.frame > f + 30, s.frame);
  // A pedal clicked down comes up with the panel that hides it (it could not be clicked up
  // there, and would drive on after it); the way on, the game runs with nothing held and the
  // pedal clicks down again.
  s = await until(page, (s) => s.page_drawn && s.page.controls.some((c) => c.name === 'accelerator'));
  await page.mouse.click(control(s, 'accelerator').x, control(s, 'accelerator').y);
  await until(page, (s) => s.controls.throttle === 1 && s.page.held.includes('accelerator'));
  await tap(page, 'Pause', 'mouse');
  s = await until(page, (s) => s.panel && s.panel.title === 'Paused');
  s = await until(page, (s) => s.page.held.length === 0 && s.controls.throttle === 0);
  await tap(page, 'Resume', 'mouse');
  s = await until(page, (s) => !s.panel && s.page.controls.some((c) => c.name === 'accelerator'));
  s = await until(page, (s, f) => s.frame > f + 30, s.frame);
  assert.deepStrictEqual(s.page.held, []);
  assert.strictEqual(s.controls.throttle, 0);
  await page.mouse.click(control(s, 'accelerator').x, control(s, 'accelerator').y);
  await until(page, (s) => s.controls.throttle === 1 && s.page.held.includes('accelerator'));
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test('a phone held sideways lays out every screen on it', async function () {
  const {context, page} = await open(LANDSCAPE);
  await to_level_one(page, 'touch', 'landscape-');
  await shot(page, 'landscape-level1');
  await context.close();
});

test('a press that slides off its button does not click; a tap after it does', async function () {
  const {context, page} = await open(PHONE);
  const cdp = await context.newCDPSession(page);
  await until(page, (s) => drawn(s, 'yesButton'));
  let s = await scene(page);
  const r = drawn(s, 'yesButton');
  const on = middle(r), off = {x: on.x, y: r.y - 60};
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: p ? [{x: p.x, y: p.y, id: 1}] : []});
  await touch('touchStart', on);
  s = await scene(page);
  assert.strictEqual(s.overlays.cookie_question, true);
  await touch('touchMove', off);
  await touch('touchEnd', null);
  const frame = s.frame;
  s = await until(page, (s, f) => s.frame > f + 20, frame);
  assert.strictEqual(s.overlays.cookie_question, true, 'the slide off the button answered the question');
  assert.deepStrictEqual(s.page.held, []);
  // The way on: the same button takes a plain tap.
  await tap(page, 'yesButton', 'touch');
  await until(page, (s) => !s.overlays.cookie_question);
  await context.close();
});

test('a finger on the stick walks the farmer and lets go when the tab is hidden or the screen turns', async function () {
  const {context, page} = await open(PHONE);
  const cdp = await context.newCDPSession(page);
  await to_level_one(page, 'touch', null);
  await tap(page, 'skipButton', 'touch');
  let s = await until(page, (s) => s.page.controls.some((c) => c.name === 'stick'));
  const stick = s.page.controls.find((c) => c.name === 'stick');
  const c = middle(stick);
  const hold = async function () {
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: c.x, y: c.y, id: 7}]});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: c.x, y: c.y - stick.height * 0.3, id: 7}]});
    const held = await until(page, (s) => s.page.held.includes('stick') && s.controls.throttle > 0.5);
    assert.ok(Math.abs(held.controls.steering) < 0.2, JSON.stringify(held.controls));
  };
  const at = async () => JSON.parse(await page.evaluate(() => window.furrow.picture())).focus.at;
  const from = await at();
  await hold();
  // The farmer walks north while the finger holds the stick up, and the recording has it.
  await page.waitForFunction((z) => JSON.parse(window.furrow.picture()).focus.at[1] > z + 1, from[1], WAIT);
  assert.match(await page.evaluate(() => window.furrow.recording()), /\nstick \S+ (0\.9|1\b)/);
  await page.evaluate(function () {
    Object.defineProperty(document, 'hidden', {value: true, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  s = await until(page, (s) => s.background);
  assert.deepStrictEqual(s.page.held, []);
  assert.deepStrictEqual(s.page.input, {x: 0, z: 0, stick: false});
  await page.evaluate(function () {
    Object.defineProperty(document, 'hidden', {value: false, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  // Back again, the game plays on with nothing held.
  s = await until(page, (s) => !s.background);
  s = await until(page, (s, f) => s.frame > f + 2, s.frame);
  assert.deepStrictEqual(s.controls, {steering: 0, throttle: 0, brake: false});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  // The farmer walked onto the tractor's spot: aboard, the pedals are drawn (after the app-open
  // advert that coming back may bring, closed by touch).
  s = await until(page, (s) => s.phone.screen === 'advert' || s.page.controls.some((c) => c.name === 'accelerator'));
  if (s.phone.screen === 'advert') await answer(page, 'close-ad', 'touch');
  s = await until(page, (s) => s.page.controls.some((c) => c.name === 'accelerator'));
  const pedal = middle(s.page.controls.find((c) => c.name === 'accelerator'));

  // Turned mid-level: the screen is laid out again, the game runs on, nothing is held.
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: pedal.x, y: pedal.y, id: 8}]});
  await until(page, (s) => s.page.held.includes('accelerator') && s.controls.throttle === 1);
  const frame = (await scene(page)).frame;
  await page.setViewportSize({width: 915, height: 412});
  s = await until(page, (s, f) => s.page.screen.width === 915 && s.frame > f + 10 && s.page.held.length === 0, frame);
  assert.deepStrictEqual(s.controls, {steering: 0, throttle: 0, brake: false});
  on_screen(s);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await shot(page, 'level1-turned');
  await context.close();
});

test('the menu left alone draws nothing new; its cost is reported', async function (t) {
  const {context, page} = await open(DESKTOP);
  await until(page, (s) => drawn(s, 'yesButton'));
  await tap(page, 'yesButton', 'mouse');
  await until(page, (s) => s.phone.screen === 'advert' || s.phone.screen === 'consent_form');
  let s = await scene(page);
  if (s.phone.screen === 'consent_form') await answer(page, 'consent', 'mouse');
  await answer(page, 'close-ad', 'mouse');
  await tap(page, 'PrivacyAccept', 'mouse');
  // Settled: the last message has faded.
  s = await until(page, (s) => drawn(s, 'ShopButton'));
  await page.waitForTimeout(5000);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async function () {
    const {metrics} = await cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const before = await scene(page);
  const busy0 = await metric();
  await page.waitForTimeout(10000);
  const busy1 = await metric();
  const after = await scene(page);
  assert.ok(after.frame > before.frame + 300, 'the game steps on while idle');
  assert.strictEqual(after.frame_stats.redraws, before.frame_stats.redraws, 'an idle menu was drawn again');
  t.diagnostic('idle menu: ' + (((busy1 - busy0) / 10) * 100).toFixed(2) + ' % of a core (TaskDuration over 10 s), ' +
               (after.frame - before.frame) + ' frames stepped, no redraw');
  // The way on: a tap still opens the shop and the page draws it.
  await tap(page, 'ShopButton', 'mouse');
  s = await until(page, (s, r) => drawn(s, 'ShopBack') && s.frame_stats.redraws > r, after.frame_stats.redraws);
  await context.close();
});

// Held on the stick northward from where level 1 hands the farmer over, the farmer walks onto the
// tractor; the pedals are drawn once aboard (after the app-open advert the walk may bring).
async function aboard(page, cdp) {
  await tap(page, 'skipButton', 'touch');
  let s = await until(page, (s) => s.page.controls.some((c) => c.name === 'stick'));
  const stick = s.page.controls.find((c) => c.name === 'stick');
  const c = middle(stick);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: c.x, y: c.y, id: 1}]});
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [{x: c.x, y: c.y - stick.height * 0.3, id: 1}]});
  s = await until(page, (s) => s.phone.screen === 'advert' || s.page.controls.some((c) => c.name === 'accelerator'));
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  if (s.phone.screen === 'advert') await answer(page, 'close-ad', 'touch');
  return until(page, (s) => s.page.controls.some((c) => c.name === 'accelerator'));
}

test('two fingers steer and press the accelerator at once; the engine note rises with the speed', async function (t) {
  const {context, page} = await open(PHONE);
  const cdp = await context.newCDPSession(page);
  await to_level_one(page, 'touch', null);
  let s = await aboard(page, cdp);
  assert.strictEqual(s.sound.context, 'running', 'the first tap woke the sound');
  // The engine's key, where the page drew it.
  const picture = JSON.parse(await page.evaluate(() => window.furrow.picture()));
  const key = Object.keys(picture.layout).find((name) => picture.layout[name].role === 'engine_start');
  await tap(page, key, 'touch');
  s = await until(page, (s) => s.status.engine_on && s.sound.engine_sounding && s.sound.engine_hz > 0);
  await page.waitForTimeout(600);  // the note settles on the engine's idle
  const idle = (await scene(page)).sound.engine_hz;

  const control = (s, name) => s.page.controls.find((c) => c.name === name);
  const steering = control(s, 'right') || control(s, 'wheel');
  const gas = middle(control(s, 'accelerator'));
  const turn = steering.name === 'wheel' ? {x: steering.x + steering.width * 0.5, y: steering.y + 4}
                                         : middle(steering);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: turn.x, y: turn.y, id: 2}, {x: gas.x, y: gas.y, id: 3}]});
  if (steering.name === 'wheel')  // a quarter turn to the right
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [
      {x: steering.x + steering.width - 4, y: steering.y + steering.height * 0.5, id: 2}, {x: gas.x, y: gas.y, id: 3}]});
  s = await until(page, (s) => s.controls.steering > 0 && s.controls.throttle > 0);
  assert.deepStrictEqual(s.page.held.slice().sort(), ['accelerator', steering.name].sort());
  // Held on, the tractor gathers speed and the note climbs with it.
  s = await until(page, (s) => Math.abs(s.status.speed_kmh) > 8);
  await page.waitForTimeout(600);
  s = await scene(page);
  t.diagnostic('engine note: ' + idle + ' Hz at rest, ' + s.sound.engine_hz + ' Hz at ' + Math.round(s.status.speed_kmh) + ' km/h');
  assert.ok(s.sound.engine_hz > idle + 10, 'the note did not rise: ' + idle + ' Hz, then ' + s.sound.engine_hz + ' Hz');
  await shot(page, 'level1-two-fingers');
  // Both fingers up: nothing stays held, and the game runs on.
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  s = await until(page, (s) => s.page.held.length === 0 && s.controls.steering === 0 && s.controls.throttle === 0);
  await until(page, (s, f) => s.frame > f + 30, s.frame);
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test('the bot ploughs level 1 on a phone\'s canvas; the player takes over on the completed panel and the coins stay over a reload', async function () {
  const {context, page} = await open(PHONE, '&autoplay&speed=' + BOT_SPEED + '&levels=1');
  let s = await until(page, (s) => s.scene === 'Gameplay' && s.bars.some((b) => b.fill >= 0.3 && b.fill <= 0.6), null, BOT_WAIT);
  assert.strictEqual(s.bot.playing, true);
  s = await shot(page, 'level1-ploughing');
  assert.ok(s.bars.some((b) => b.fill > 0.2 && b.fill < 0.8), 'mid-ploughing: ' + JSON.stringify(s.bars));
  // On the completed panel the player's own key (one the page has no use for) takes over before
  // the bot leaves it.
  await page.waitForFunction(function () {
    const s = JSON.parse(window.furrow.scene());
    if (!s.panel || !s.panel.buttons.some((b) => b.name === 'completedMenu')) return false;
    window.dispatchEvent(new KeyboardEvent('keydown', {key: 'x', code: 'KeyX'}));
    window.dispatchEvent(new KeyboardEvent('keyup', {key: 'x', code: 'KeyX'}));
    return true;
  }, null, BOT_WAIT);
  s = await until(page, (s) => !s.bot.playing);
  assert.deepStrictEqual(s.bot.lines, ['stopped: the player took over']);
  // The interstitial the level's end brings lies over the panel until the player closes it.
  s = await until(page, (s) => s.coins === 2000 && (s.phone.screen === 'advert' || drawn(s, 'completedMenu')));
  if (s.phone.screen === 'advert') {
    await shot(page, 'level1-interstitial');
    await answer(page, 'close-ad', 'touch');
  }
  s = await until(page, (s) => s.phone.screen === 'none' && drawn(s, 'completedMenu'));
  await shot(page, 'level1-completed');
  // The way on, by touch: to the menu, where the coins are, and kept over a reload.
  await tap(page, 'completedMenu', 'touch');
  s = await until(page, (s) => s.phone.screen === 'advert' || drawn(s, 'ShopButton'));
  if (s.phone.screen === 'advert') {
    await answer(page, 'close-ad', 'touch');
    s = await until(page, (s) => drawn(s, 'ShopButton'));
  }
  assert.strictEqual(s.coins, 2000);
  await until(page, (s) => s.save.saves > 0 && !s.save.syncing && s.save.failed === 0);
  assert.match(await page.evaluate(() => window.furrow.prefs()), /"CoinStatus" 2000/);
  await go(page);
  s = await until(page, (s) => s.phone.screen === 'advert' || drawn(s, 'PrivacyAccept') || drawn(s, 'ShopButton'));
  if (s.phone.screen === 'advert') await answer(page, 'close-ad', 'touch');
  s = await until(page, (s) => drawn(s, 'PrivacyAccept') || drawn(s, 'ShopButton'));
  if (drawn(s, 'PrivacyAccept')) await tap(page, 'PrivacyAccept', 'touch');
  s = await until(page, (s) => drawn(s, 'ShopButton'));
  assert.strictEqual(s.coins, 2000);
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});
