// The page's side of the web GET (fetch_web_client.h): requests by id, each polled by the game
// once a frame until it has finished; nothing here calls into the game.
mergeInto(LibraryManager.library, {
  // A plain object: the library's objects are written out as source, which a Map would not survive.
  $furrowFetch: {requests: {}},

  furrow_fetch_start__deps: ['$furrowFetch'],
  furrow_fetch_start: function (id, url, totalMs, cap) {
    if (ENVIRONMENT_IS_NODE || typeof fetch !== 'function' || typeof AbortController !== 'function') return 0;
    const address = UTF8ToString(url);
    const controller = new AbortController();
    const request = {status: -1, error: '', body: new Uint8Array(0), overCap: false, controller: controller};
    const settle = function (status, error) {
      if (request.status >= 0) return;
      clearTimeout(request.timer);
      request.error = error;
      request.status = status;
    };
    request.timer = setTimeout(function () {
      settle(0, 'no answer within ' + Math.round(totalMs) + ' ms');
      controller.abort();
    }, totalMs);
    furrowFetch.requests[id] = request;
    (async function () {
      let status = 0;
      try {
        const response = await fetch(address, {signal: controller.signal, redirect: 'follow', credentials: 'omit',
                                               cache: 'no-store'});
        status = response.status;
        const chunks = [];
        let size = 0;
        if (response.body) {
          const reader = response.body.getReader();
          for (;;) {
            const part = await reader.read();
            if (part.done) break;
            size += part.value.length;
            if (size > cap) {
              // Nothing past the cap is kept: the rest is never read.
              request.overCap = true;
              controller.abort();
              break;
            }
            chunks.push(part.value);
          }
        }
        const body = new Uint8Array(request.overCap ? 0 : size);
        let at = 0;
        for (const chunk of chunks) {
          if (request.overCap) break;
          body.set(chunk, at);
          at += chunk.length;
        }
        request.body = body;
        settle(status, '');
      } catch (e) {
        settle(status, String((e && e.message) || e || 'the request failed'));
      }
    })();
    return 1;
  },

  furrow_fetch_poll__deps: ['$furrowFetch'],
  furrow_fetch_poll: function (id) {
    const request = furrowFetch.requests[id];
    return request ? request.status : 0;
  },

  furrow_fetch_error__deps: ['$furrowFetch'],
  furrow_fetch_error: function (id, text, size) {
    const request = furrowFetch.requests[id];
    stringToUTF8(request ? request.error : 'the request was lost', text, size);
  },

  furrow_fetch_body__deps: ['$furrowFetch'],
  furrow_fetch_body: function (id, body, size) {
    const request = furrowFetch.requests[id];
    if (!request) return 0;
    if (request.overCap || request.body.length > size) return -1;
    HEAPU8.set(request.body, body);
    return request.body.length;
  },

  furrow_fetch_end__deps: ['$furrowFetch'],
  furrow_fetch_end: function (id) {
    const request = furrowFetch.requests[id];
    if (!request) return;
    clearTimeout(request.timer);
    if (request.status < 0) request.controller.abort();
    delete furrowFetch.requests[id];
  },
});
