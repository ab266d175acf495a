// What the page's tests and benchmarks share: Chromium found and started headless, the site
// served on loopback, and a country-lookup service of our own on loopback.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const root = path.resolve(__dirname, '../..');
const {serve} = require(path.join(root, 'app/web/serve.js'));

// FURROW_CHROMIUM, else the first of these on PATH: a user's browser may be installed elsewhere
// than Debian's.
function find_chromium() {
  if (process.env.FURROW_CHROMIUM) return process.env.FURROW_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      try {
        const file = path.join(dir, name);
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch (e) { /* not here */ }
  throw new Error('no chromium on PATH: install Debian\'s chromium or set FURROW_CHROMIUM');
}

function playwright() {
  try {
    return require(path.join(__dirname, 'node_modules', 'playwright-core'));
  } catch (e) {
    throw new Error('playwright-core is not installed: run `npm ci` in tests/web');
  }
}

// Playwright passes --no-sandbox by itself; these keep Chromium off a network it cannot reach.
async function launch() {
  return playwright().chromium.launch({
    executablePath: find_chromium(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

function site_dir() {
  return process.env.FURROW_SITE || path.join(root, 'build/web/site');
}

// The site on a free loopback port; resolves to {url, close}.
async function serve_site() {
  const dir = site_dir();
  if (!fs.existsSync(path.join(dir, 'furrow.wasm'))) throw new Error('no site in ' + dir + ': make web-build first');
  const server = await serve(dir, '127.0.0.1', 0);
  return {url: 'http://127.0.0.1:' + server.address().port + '/', close: () => new Promise((r) => server.close(r))};
}

// A service on a free loopback port whose answers HANDLER(request, response) writes; it counts its
// requests, and closing it ends the exchanges still open.
async function loopback_service(handler) {
  const service = {requests: 0};
  const sockets = new Set();
  const server = http.createServer(function (request, response) {
    ++service.requests;
    handler(request, response);
  });
  server.on('connection', function (socket) {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  service.url = 'http://127.0.0.1:' + server.address().port + '/country';
  service.close = function () {
    for (const socket of sockets) socket.destroy();
    return new Promise((r) => server.close(r));
  };
  return service;
}

// A country-lookup service answering BODY, with CORS headers unless `cors` is false.
function country_service(body, cors = true) {
  return loopback_service(function (request, response) {
    const headers = {'Content-Type': 'text/plain'};
    if (cors) headers['Access-Control-Allow-Origin'] = '*';
    response.writeHead(200, headers);
    response.end(body);
  });
}

// Where the page's tests save their screenshots.
const screenshots = process.env.FURROW_SCREENSHOTS || path.join(root, 'build/web/screenshots');

// What a test file of the page runs against, started before its tests and closed after them:
// Chromium, the site and a country lookup answering DE. Its `browser`, `site` and `country` are
// there once the file's first test runs.
function test_world(before, after) {
  const world = {browser: null, site: null, country: null};
  before(async function () {
    fs.mkdirSync(screenshots, {recursive: true});
    world.browser = await launch();
    world.site = await serve_site();
    world.country = await country_service('DE\n');
  });
  after(async function () {
    if (world.browser) await world.browser.close();
    if (world.site) await world.site.close();
    if (world.country) await world.country.close();
  });
  return world;
}

module.exports = {root, launch, serve_site, loopback_service, country_service, find_chromium, screenshots, test_world};
