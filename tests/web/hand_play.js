#!/usr/bin/env node
// A player at the page, by hand: `node tests/web/hand_play.js keys|mouse [--site DIR] [--native DIR]
// [--shots DIR] [--wheel]`. From a fresh store at the game's own pace it answers the cookie question, closes
// the start-up advert, passes the privacy notice, picks level 1 of the career, skips its cutscene,
// walks to the tractor, starts it and ploughs the north field to "Level Completed!", reading only
// what the screen shows (the texts, the buttons drawn and where, where the farm's things and marks
// are drawn) and playing only with real input: held keys and the letters shown on the buttons
// (keys), or the mouse alone (mouse). Then the session's recording is replayed by the native
// `furrow run` on a fresh data directory, which must complete level 1 too. Exits non-zero on any
// failure. --wheel first picks the steering wheel by its button and steers by turning it. A tool
// run by hand (`make web-hand`): a level at real time takes minutes.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('node:child_process');
const {root, launch, serve_site, country_service, screenshots} = require('./support.js');

function options(argv) {
  const o = {mode: null, site: path.join(root, 'build/web/site'), native: path.join(root, 'build/release'),
             shots: screenshots, wheel: false};
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    if (a === 'keys' || a === 'mouse') o.mode = a;
    else if (a === '--wheel') o.wheel = true;
    else if ((a === '--site' || a === '--native' || a === '--shots') && i + 1 < argv.length) o[a.slice(2)] = path.resolve(argv[++i]);
    else throw new Error('unknown argument ' + a);
  }
  if (!o.mode) throw new Error('usage: hand_play.js keys|mouse [--site DIR] [--native DIR] [--shots DIR] [--wheel]');
  return o;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const started = Date.now();
function say(line) { console.log('[' + ((Date.now() - started) / 1000).toFixed(1).padStart(6) + ' s] ' + line); }
function middle(r) { return {x: r.x + r.width / 2, y: r.y + r.height / 2}; }
function angle(a) {  // degrees into -180..180
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

// What the player sees: the scene's texts and drawn buttons, and the farm as it is drawn.
class Eyes {
  constructor(page) { this.page = page; }
  async look() {
    const [s, p] = await this.page.evaluate(() => [window.furrow.scene(), window.furrow.picture()]);
    this.s = JSON.parse(s);
    this.p = JSON.parse(p);
    return this;
  }
  buttons() { return this.s.buttons.concat(this.s.panel ? this.s.panel.buttons : []); }
  // A button drawn now, by its name; or the first whose role (engine_start, skip...) is ROLE.
  button(name) {
    return this.buttons().find((b) => b.name === name && b.pressable && b.rect) || null;
  }
  by_role(role) {
    const name = Object.keys(this.p.layout).find((n) => this.p.layout[n].role === role);
    return name ? this.button(name) : null;
  }
  key_on(name) { return (this.p.layout[name] || {}).key || null; }
  kind(name) { return this.p.legend.findIndex((k) => k.name === name); }
  things(name) { const k = this.kind(name); return this.p.things.filter((t) => t[0] === k); }
  control(name) { return this.s.page.controls.find((c) => c.name === name) || null; }
  advert() { return this.s.phone.screen === 'advert'; }
}

// Real input only: the keyboard's keys held down and let up, or the mouse.
class Hands {
  constructor(page, mode) {
    this.page = page;
    this.mode = mode;
    this.held = new Set();  // keys down now
    this.sent = {keys: 0, clicks: 0, drags: 0, moves: 0};
    this.mouse_on = null;   // what the mouse button holds down: {name, at}
    this.gas = false;       // the accelerator clicked down (it stays down until clicked again)
  }
  async hold(keys) {
    for (const k of [...this.held]) if (!keys.includes(k)) { await this.page.keyboard.up(k); this.held.delete(k); }
    for (const k of keys) if (!this.held.has(k)) { await this.page.keyboard.down(k); this.held.add(k); ++this.sent.keys; }
  }
  // K as the screen names it ("y", "Esc", "Enter").
  async tap_key(k) {
    await this.page.keyboard.press({Esc: 'Escape', Enter: 'Enter', Space: ' ', Tab: 'Tab'}[k] || k);
    ++this.sent.keys;
  }
  async click(r) {
    await this.let_go();
    const m = middle(r);
    await this.page.mouse.click(m.x, m.y);
    ++this.sent.clicks;
  }
  // The mouse button down on NAME's rectangle at AT (from its middle when not given), moved to TO.
  async press_on(name, r, to) {
    if (this.mouse_on && this.mouse_on.name !== name) await this.let_go();
    if (!this.mouse_on) {
      const m = middle(r);
      await this.page.mouse.move(m.x, m.y);
      await this.page.mouse.down();
      this.mouse_on = {name, at: m};
      ++this.sent.drags;
    }
    if (to) {
      await this.page.mouse.move(to.x, to.y, {steps: 2});
      this.mouse_on.at = to;
      ++this.sent.moves;
    }
  }
  async let_go() {
    if (!this.mouse_on) return;
    await this.page.mouse.up();
    this.mouse_on = null;
  }
  async all_off() {
    await this.hold([]);
    await this.let_go();
  }
}

// The player: what to do next, from what the screen shows.
class Player {
  constructor(page, mode, shots) {
    this.page = page;
    this.mode = mode;
    this.eyes = new Eyes(page);
    this.hands = new Hands(page, mode);
    this.shots = shots;
    this.saved = [];
  }
  async shot(name) {
    const file = path.join(this.shots, 'hand-' + this.mode + '-' + name + '.png');
    await this.page.screenshot({path: file});
    this.saved.push(file);
    say('screenshot ' + path.relative(root, file));
  }
  // Looks until CHECK(eyes) holds; a drawn advert on the way is closed first, as a player would.
  async until(what, check, seconds = 30, close_adverts = true) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const e = await this.eyes.look();
      if (e.s.page_drawn) {
        if (check(e)) return e;
        if (close_adverts && e.advert() && await this.answer_now('close-ad', 'closed the advert')) continue;
      }
      if (Date.now() > end) {
        throw new Error('the screen never showed ' + what + ': ' + JSON.stringify({
          scene: e.s.scene, panel: e.s.panel, buttons: e.buttons().map((b) => b.name), phone: e.s.phone,
          objective: e.s.objective, messages: e.s.messages}));
      }
      await sleep(80);
    }
  }
  async answer_now(word, why) {
    const e = this.eyes;
    if (this.mode === 'keys') {
      const k = e.s.phone.answer_keys[word];
      if (!k) return false;
      await this.hands.tap_key(k);
      say(why + ' with its key ' + JSON.stringify(k));
    } else {
      const r = e.s.phone.answer_rects[word];
      if (!r) return false;
      await this.hands.click(r);
      say(why + ' by a click');
    }
    await sleep(150);
    return true;
  }
  // Presses the button NAME as it is shown: its letter, or a click on it.
  async press(name, seconds = 30) {
    const e = await this.until('the button ' + name, (e) => e.button(name) && (this.mode === 'mouse' || e.key_on(name)), seconds);
    await this.press_shown(e, e.button(name));
  }
  async press_shown(e, b) {
    if (this.mode === 'keys') {
      await this.hands.all_off();
      const k = e.key_on(b.name);
      await this.hands.tap_key(k);
      say('pressed "' + b.caption + '" with its key ' + JSON.stringify(k));
    } else {
      await this.hands.click(b.rect);
      say('clicked "' + b.caption + '"');
    }
    await sleep(150);
  }
  async answer(word) {
    await this.until('the answer ' + word, (e) => e.s.phone.answer_rects[word] && e.s.phone.answer_keys[word], 30, word !== 'close-ad');
    if (!await this.answer_now(word, 'answered ' + word)) throw new Error('no answer ' + word);
  }

  // --- from a fresh store to level 1 ---
  async to_level_one() {
    let e = await this.until('the cookie question', (e) => e.s.overlays.cookie_question && e.button('yesButton'));
    say('the screen asks: ' + e.s.panel.labels.map((l) => l.text).join(' '));
    await this.press('yesButton');
    e = await this.until('the advert or a consent form', (e) => e.advert() || e.s.phone.screen === 'consent_form', 30, false);
    if (e.s.phone.screen === 'consent_form') await this.answer('consent');
    await this.until('the start-up advert\'s close button', (e) => e.advert() && e.s.phone.answer_rects['close-ad'], 30, false);
    await this.answer('close-ad');
    await this.press('PrivacyAccept');
    await this.press('ModeShines0');
    await this.press('ModeNextButton');
    await this.press('CareerLevelSelection0');
    await this.press('CareerNextButton');
    e = await this.until('level 1', (e) => e.s.scene === 'Gameplay' && e.s.status.level.trim() === '1');
    if (e.s.cutscene) {
      e = await this.until('the cutscene\'s skip button', (e) => !e.s.cutscene || e.by_role('skip'));
      if (e.s.cutscene) await this.press_shown(e, e.by_role('skip'));
    }
    return this.until('the level\'s objective', (e) => !e.s.cutscene && e.s.objective && e.s.objective.text);
  }

  // The steering scheme's button: pressed once, it swaps the left and right buttons for the wheel.
  async wheel() {
    const e = await this.until('the steering button', (e) => e.button('changeController'));
    await this.press_shown(e, e.button('changeController'));
    return this.eyes.look();
  }

  // --- to the tractor: the objective's marker is the spot beside it ---
  async board() {
    let e = await this.eyes.look();
    say('the objective says "' + e.s.objective.text + '" ' + e.s.objective.way);
    await this.walk_to(e.p.objective_at, (e) => e.s.status.speed_kmh !== null);
    e = await this.until('the tractor\'s controls', (e) => e.s.status.speed_kmh !== null && e.by_role('engine_start'));
    say('aboard; the controls drawn: ' + e.s.page.controls.map((c) => c.name).join(', ') + ' (steering by ' + e.s.status.steering + ')');
    if (this.by_wheel !== !!e.control('wheel')) throw new Error('the steering scheme chosen is not the one drawn');
    await this.press_shown(e, e.by_role('engine_start'));
    e = await this.until('the engine running', (e) => e.s.status.engine_on, 10);
    say('the engine runs; the objective says "' + e.s.objective.text + '" ' + e.s.objective.way);
    return e;
  }

  // --- the field: every furrow mark drawn is driven over by the plough ---
  // The marks lie in columns; each is ploughed driving south (the room north of the field is
  // short of a turn with the plough behind), the tractor going back north east of the field.
  async plough() {
    let e = await this.eyes.look();
    const mark = 'furrow mark: plough over it';
    let marks = e.things(mark);
    if (!marks.length) throw new Error('no furrow mark drawn');
    const xs = marks.map((t) => t[1]), zs = marks.map((t) => t[2]);
    const field = {west: Math.min(...xs), east: Math.max(...xs), south: Math.min(...zs), north: Math.max(...zs)};
    say(marks.length + ' furrow marks drawn from ' + JSON.stringify(field));
    const north_lane = field.north + 5.5, south_lane = field.south - 8;
    if (this.mode === 'mouse') await this.gas_down();
    const done = (e) => e.s.panel && e.s.panel.title === 'Level Completed!';
    let shot_taken = false, passes = 0;
    for (;;) {
      e = await this.eyes.look();
      if (done(e)) break;
      marks = e.things(mark);
      if (!marks.length) {
        await this.until('the level completed', done, 20);
        break;
      }
      // The easternmost column left, entered from the north: round by the east of the field to
      // the lane north of it, and down the column. The lane east is wide enough for a turn.
      const x = Math.max(...marks.map((t) => t[1]));
      const lane = Math.max(field.east + 5.5, x + 10);
      const [tx, tz] = this.tractor(e);
      const route = [[tx, tz], [lane, south_lane], [lane, north_lane], [x + 4, north_lane], [x, north_lane - 3],
                     [x, field.south - 6], [x, south_lane]];
      say('pass ' + (++passes) + ': the column at x ' + x + ' (' + marks.filter((t) => t[1] === x).length + ' marks of it, ' +
          marks.length + ' in all; the bar ' + this.bar(e) + ', the clock ' + e.s.status.timer.trim() + ')');
      await this.follow(route, async (e) => {
        const z = this.tractor(e)[1];
        if (!shot_taken && this.bar_fill(e) >= 0.4 && z > field.south && z < field.north) {
          shot_taken = true;
          await this.shot('ploughing');
        }
        return done(e);
      });
    }
    await this.hands.all_off();
    return this.eyes.look();
  }
  // The task's bar, captioned with the objective's word for it.
  bar_fill(e) {
    const b = e.s.bars.find((b) => b.name === e.s.objective.progress);
    return b ? b.fill : 0;
  }
  bar(e) { return Math.round(this.bar_fill(e) * 100) + ' %'; }
  tractor(e) {
    const t = e.things('tractor')[0];
    if (!t) throw new Error('no tractor drawn');
    return [t[1], t[2], t[3]];
  }
  async gas_down() {
    const e = await this.until('the accelerator', (e) => e.control('accelerator'));
    await this.hands.click(e.control('accelerator'));
    await this.until('the accelerator held down', (e) => e.s.page.held.includes('accelerator'), 5);
    say('clicked GAS: it stays down');
  }

  // Drives along the polyline ROUTE, looking a few metres ahead of the tractor on it and
  // steering toward that point; returns at its end, or once STOP(eyes) resolves to true.
  async follow(route, stop) {
    const AHEAD = 4.5, DEADBAND = 3;
    let segment = 0;
    const end = Date.now() + 90000;
    for (;;) {
      const e = await this.eyes.look();
      if (await stop(e)) return e;
      if (Date.now() > end) throw new Error('the tractor never got along ' + JSON.stringify(route));
      if (e.advert() || e.s.panel) {  // the game is held: nothing stays down meanwhile
        await this.hands.all_off();
        if (e.s.page_drawn && e.advert()) await this.answer_now('close-ad', 'closed the advert');
        await sleep(100);
        continue;
      }
      const [x, z, yaw] = this.tractor(e);
      // Where on the route the tractor is, never going back along it.
      let best = null;
      for (let i = segment; i < route.length - 1 && i <= segment + 1; ++i) {
        const [ax, az] = route[i], [bx, bz] = route[i + 1];
        const len = Math.hypot(bx - ax, bz - az);
        const t = Math.max(0, Math.min(1, ((x - ax) * (bx - ax) + (z - az) * (bz - az)) / (len * len)));
        const d = Math.hypot(ax + t * (bx - ax) - x, az + t * (bz - az) - z);
        if (!best || d < best.d - 0.5) best = {i, t, d, len};
      }
      segment = best.i;
      if (segment === route.length - 2 && best.t >= 0.999) return e;
      // The point AHEAD metres further on.
      let left = AHEAD + best.t * best.len, i = segment, target = route[route.length - 1];
      for (; i < route.length - 1; ++i) {
        const [ax, az] = route[i], [bx, bz] = route[i + 1];
        const len = Math.hypot(bx - ax, bz - az);
        if (left <= len) { target = [ax + (bx - ax) * (left / len), az + (bz - az) * (left / len)]; break; }
        left -= len;
      }
      const bearing = Math.atan2(target[0] - x, target[1] - z) * 180 / Math.PI;
      const off = angle(bearing - yaw);
      await this.drive(off > DEADBAND ? 1 : off < -DEADBAND ? -1 : 0, e);
      await sleep(30);
    }
  }
  // Steers (-1 left, 1 right, 0 straight) with the throttle down: the arrows held, or the mouse
  // held on the left or right button (or the wheel turned) while GAS stays clicked down.
  async drive(steer, e) {
    if (this.mode === 'keys') {
      await this.hands.hold(['ArrowUp'].concat(steer > 0 ? ['ArrowRight'] : steer < 0 ? ['ArrowLeft'] : []));
      return;
    }
    if (!e.s.page.held.includes('accelerator') && !this.hands.mouse_on) { await this.gas_down(); return; }
    const wheel = e.control('wheel');
    if (wheel) {
      // Held at its top and turned round its rim: up to 126 degrees either way, back by the top.
      const c = middle(wheel), r = wheel.width * 0.4;
      const at = (steer) => ({x: c.x + Math.sin(steer * Math.PI * 0.7) * r, y: c.y - Math.cos(steer * Math.PI * 0.7) * r});
      if (this.hands.mouse_on && this.turned === steer) return;
      if (this.hands.mouse_on && this.turned !== 0) await this.hands.press_on('wheel', null, at(0));
      await this.hands.press_on('wheel', {x: at(0).x - 1, y: at(0).y - 1, width: 2, height: 2}, at(steer));
      this.turned = steer;
      return;
    }
    const name = steer > 0 ? 'right' : steer < 0 ? 'left' : null;
    if (!name) { await this.hands.let_go(); return; }
    const r = e.control(name);
    if (r) await this.hands.press_on(name, r);
  }

  async completed(e, real) {
    await this.hands.all_off();
    e = await this.until('"Level Completed!"', (e) => e.s.panel && e.s.panel.title === 'Level Completed!', 30, false);
    this.left = e.s.status.timer.trim();
    this.real_seconds = (Date.now() - real) / 1000;
    say('"Level Completed!" with ' + this.left + ' on the clock; the panel says: ' +
        e.s.panel.labels.map((l) => l.text).join(' / '));
    e = await this.until('the completed panel\'s buttons', (e) => e.advert() || e.button('completedMenu'), 30, false);
    if (e.advert()) {
      await this.shot('interstitial');
      await this.answer('close-ad');
    }
    e = await this.until('the completed panel', (e) => e.button('completedMenu'), 30, false);
    await this.shot('completed');
    await this.until('the progress stored', (e) => e.s.save.saves > 0 && !e.s.save.syncing && e.s.save.failed === 0, 30, false);
    return e;
  }

  // --- on foot: toward the point TO, by the arrows or the stick ---
  async walk_to(to, until_done) {
    say('walking to the spot drawn at ' + JSON.stringify(to));
    const end = Date.now() + 60000;
    for (;;) {
      const e = await this.eyes.look();
      if (until_done(e)) break;
      if (Date.now() > end) throw new Error('the farmer never got to ' + JSON.stringify(to) + ': ' + JSON.stringify(e.s.objective));
      if (e.advert()) { await this.hands.all_off(); if (e.s.page_drawn) await this.answer_now('close-ad', 'closed the advert'); await sleep(100); continue; }
      const [x, z] = e.p.focus.at;
      const dx = to[0] - x, dz = to[1] - z, d = Math.hypot(dx, dz);
      if (this.mode === 'keys') {
        const keys = [];
        if (dz > 0.25) keys.push('ArrowUp');
        if (dz < -0.25) keys.push('ArrowDown');
        if (dx > 0.25) keys.push('ArrowRight');
        if (dx < -0.25) keys.push('ArrowLeft');
        await this.hands.hold(keys);
      } else {
        const stick = e.control('stick');
        if (stick && d > 0.05) {
          const c = middle(stick), reach = stick.width * 0.3;
          await this.hands.press_on('stick', stick, {x: c.x + (dx / d) * reach, y: c.y - (dz / d) * reach});
        }
      }
      await sleep(60);
    }
    await this.hands.all_off();
  }
}

// Replays the session's recording FILE natively on a fresh data directory: it must complete
// level 1 there too (the career's next level opened, the coins paid) and leave the saved progress
// the page has.
function replayed(furrow, file, page_prefs) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'furrow-hand-replay-'));
  try {
    const out = execFileSync(furrow, ['run', file, '--data', path.join(dir, 'store')], {encoding: 'utf8', stdio: 'pipe'});
    const prefs = fs.readFileSync(path.join(dir, 'store', 'prefs.txt'), 'utf8');
    const value = (text, key) => { const m = text.match(new RegExp('"' + key + '" (-?\\d+)')); return m ? Number(m[1]) : 0; };
    const got = {unlocked: value(prefs, 'UnlockedCareerLevel'), coins: value(prefs, 'CoinStatus')};
    if (got.unlocked < 1) throw new Error('the replay did not complete level 1: ' + JSON.stringify(got) + '\n' + out.split('\n').slice(-15).join('\n'));
    if (prefs !== page_prefs) throw new Error('the replay saved other progress than the page:\n' + prefs + '\nthe page:\n' + page_prefs);
    return 'level 1 completed (UnlockedCareerLevel ' + got.unlocked + ', CoinStatus ' + got.coins + ', the same saved progress as the page)';
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

async function main() {
  const o = options(process.argv.slice(2));
  process.env.FURROW_SITE = o.site;
  fs.mkdirSync(o.shots, {recursive: true});
  const furrow = path.join(o.native, 'app', 'furrow');
  if (!fs.existsSync(furrow)) throw new Error('no native build at ' + furrow + ': cmake --build --preset release first');
  const browser = await launch();
  const site = await serve_site();
  const country = await country_service('DE\n');
  try {
    const context = await browser.newContext({viewport: {width: 1280, height: 800}});
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(site.url + '?country-url=' + encodeURIComponent(country.url));
    await page.waitForFunction(() => window.furrow && window.furrow.state === 'running', null, {timeout: 30000});
    const player = new Player(page, o.mode, o.shots);
    const real = Date.now();
    let e = await player.to_level_one();
    say('level 1: "' + e.s.objective.text + '" ' + e.s.objective.way + ', the clock shows ' + e.s.status.timer.trim());
    if (o.wheel) e = await player.wheel();
    player.by_wheel = o.wheel;
    e = await player.board();
    e = await player.plough();
    await player.completed(e, real);
    const recording = await page.evaluate(() => window.furrow.recording());
    const file = path.join(o.shots, 'hand-' + o.mode + '.furrow');
    fs.writeFileSync(file, recording);
    say('the recording (' + recording.split('\n').length + ' lines) is in ' + path.relative(root, file));
    const replay = replayed(furrow, file, await page.evaluate(() => window.furrow.prefs()));
    say('replayed by ' + path.relative(root, furrow) + ' run: ' + replay);
    if (errors.length) throw new Error('the page said: ' + errors.join('; '));
    const h = player.hands.sent;
    console.log('\n' + o.mode + ': level 1 completed with ' + player.left + ' on the level clock, in ' +
                player.real_seconds.toFixed(1) + ' real seconds from the first answer (' +
                ((Date.now() - real) / 1000).toFixed(1) + ' s with the completion panel); ' +
                (o.mode === 'keys' ? h.keys + ' key presses (held or tapped)' : h.clicks + ' clicks, ' + h.drags + ' presses held and ' + h.moves + ' drags while held') +
                '; the replay: ' + replay);
  } finally {
    await browser.close();
    await site.close();
    await country.close();
  }
}

main().catch(function (e) {
  console.error('hand_play: ' + (e && e.stack || e));
  process.exit(1);
});
