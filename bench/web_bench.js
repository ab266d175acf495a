// The WebAssembly build against itself and the native one, in one run on this machine:
// - the career bot's game seconds per wall second, the build for node over the native build
//   (target: at least 0.5), each measured in-process by career_rate;
// - the page's payload, furrow.js and furrow.wasm gzip-compressed (target: at most 2 MB);
// - the splash's first frame after the page starts loading in headless Chromium, the median of
//   five loads (target: within 1 s).
// The figures are reported with their targets; this is a measurement, not a test.
//
//     node bench/web_bench.js [NATIVE_BUILD_DIR] [WEB_BUILD_DIR]   (build/release, build/web)
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {launch, serve_site} = require('../tests/web/support.js');

const root = path.resolve(__dirname, '..');
const native_dir = path.resolve(process.argv[2] || path.join(root, 'build/release'));
const web_dir = path.resolve(process.argv[3] || path.join(root, 'build/web'));
const CAREERS = '5';

function rate(command, args) {
  const out = execFileSync(command, args, {encoding: 'utf8'});
  const found = /game_s_per_wall_s ([0-9.]+)/.exec(out);
  if (!found) throw new Error(command + ' printed no rate: ' + out);
  return Number(found[1]);
}

function line(name, value, target, met) {
  console.log(name.padEnd(44) + String(value).padEnd(14) + target.padEnd(12) + (met ? 'met' : 'MISSED'));
}

async function first_frame_ms() {
  const browser = await launch();
  const site = await serve_site();
  const times = [];
  try {
    for (let i = 0; i < 5; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      // No lookup leaves the machine: nothing answers on this port of ours.
      await page.goto(site.url + '?country-url=' + encodeURIComponent(site.url + 'no-such-service'));
      await page.waitForFunction(() => window.furrow && window.furrow.firstFrameMs !== null, null, {timeout: 20000});
      times.push(await page.evaluate(() => window.furrow.firstFrameMs));
      await context.close();
    }
  } finally {
    await browser.close();
    await site.close();
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)];
}

(async function () {
  const native = rate(path.join(native_dir, 'bench/career_rate'), [CAREERS]);
  const wasm = rate(process.execPath, [path.join(web_dir, 'bench/career_rate.js'), CAREERS]);
  let gzipped = 0;
  for (const file of ['furrow.js', 'furrow.wasm'])
    gzipped += zlib.gzipSync(fs.readFileSync(path.join(web_dir, 'site', file)), {level: 9}).length;
  const first = await first_frame_ms();

  console.log('figure'.padEnd(44) + 'value'.padEnd(14) + 'target'.padEnd(12) + 'verdict');
  line('career, native: game s per wall s', native.toFixed(0), '', true);
  line('career, node: game s per wall s', wasm.toFixed(0), '', true);
  line('career, node / native', (wasm / native).toFixed(2), '>= 0.5', wasm / native >= 0.5);
  line('payload, furrow.js + furrow.wasm gzipped', (gzipped / 1e6).toFixed(2) + ' MB', '<= 2 MB', gzipped <= 2e6);
  line('first frame of the splash after loading', first.toFixed(0) + ' ms', '<= 1000 ms', first <= 1000);
})().catch(function (e) {
  console.error('web_bench: ' + e.message);
  process.exit(1);
});
