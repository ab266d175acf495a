// A static web server for the page's folder: `node serve.js DIR [HOST] [PORT]` (make web serves
// build/web/site on 127.0.0.1:8080). Files under DIR only, by GET or HEAD, with the types a
// browser needs (WebAssembly must come as application/wasm); nothing is listed or written.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
};

function serve(dir, host, port) {
  const root = fs.realpathSync(dir);
  const server = http.createServer(function (request, response) {
    const answer = function (status, headers, body) {
      response.writeHead(status, Object.assign({'Cache-Control': 'no-store', 'X-Content-Type-Options': 'nosniff'}, headers));
      response.end(request.method === 'HEAD' ? undefined : body);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') return answer(405, {Allow: 'GET, HEAD'}, 'GET only\n');
    let wanted;
    try {
      wanted = decodeURIComponent(new URL(request.url, 'http://page').pathname);
    } catch (e) {
      return answer(400, {}, 'a malformed address\n');
    }
    if (wanted.endsWith('/')) wanted += 'index.html';
    const file = path.resolve(root, '.' + wanted);
    fs.realpath(file, function (error, real) {
      // Nothing outside the folder, whatever the address or a link inside it says.
      if (error || (real !== root && !real.startsWith(root + path.sep))) return answer(404, {}, 'not found\n');
      fs.readFile(real, function (readError, body) {
        if (readError) return answer(404, {}, 'not found\n');
        answer(200, {'Content-Type': TYPES[path.extname(real)] || 'application/octet-stream'}, body);
      });
    });
  });
  return new Promise(function (resolve, reject) {
    server.once('error', reject);
    server.listen(port, host, function () { resolve(server); });
  });
}

module.exports = {serve};

if (require.main === module) {
  const [dir, host = '127.0.0.1', port = '8080'] = process.argv.slice(2);
  if (!dir) {
    console.error('usage: node serve.js DIR [HOST] [PORT]');
    process.exit(2);
  }
  serve(dir, host, Number(port)).then(function (server) {
    const at = server.address();
    console.log('Furrow is served on http://' + at.address + ':' + at.port + '/ (Ctrl-C stops it)');
  }, function (error) {
    console.error('cannot serve ' + dir + ': ' + error.message);
    process.exit(1);
  });
}
