// The browser's saved progress: the data directory is an IDBFS mount, read from IndexedDB before
// the game starts and written back after each save (indexeddb_storage.cpp). Write-backs never
// overlap: one asked for while another runs follows it, and answers every ticket taken meanwhile.
// One page of the site plays at a time: the page holds a Web Lock for as long as it lives.
mergeInto(LibraryManager.library, {
  $furrowStorage__deps: ['$FS', '$IDBFS'],
  $furrowStorage: {
    next: 1,
    settled: 0,
    asked: 0,
    running: false,
    kept: true,
    // Plain objects only: the library's objects are written out as source.
    failures: {},

    // Mounts DIR and reads it in from IndexedDB; resolves once it is there. Without IndexedDB
    // the directory lives in memory only, and every write-back fails saying so.
    open: function (dir, keep) {
      FS.mkdirTree(dir);
      furrowStorage.kept = keep;
      if (!keep) return Promise.resolve();
      FS.mount(IDBFS, {}, dir);
      return new Promise(function (resolve, reject) {
        FS.syncfs(true, function (error) {
          if (error) reject(new Error('the saved progress could not be read from IndexedDB: ' + error));
          else resolve();
        });
      });
    },

    // Resolves to true once this page holds the site's lock, false when another tab holds it,
    // null when the browser has no Web Locks. Like the native game it waits a second for a holder
    // to let go: a page being reloaded may still hold it for a moment.
    lock: function (name) {
      if (typeof navigator === 'undefined' || !navigator.locks) return Promise.resolve(null);
      const attempt = function () {
        return new Promise(function (resolve) {
          navigator.locks.request(name, {ifAvailable: true}, function (lock) {
            resolve(lock !== null);
            // Held until the page goes.
            return lock ? new Promise(function () {}) : undefined;
          });
        });
      };
      return (async function () {
        for (let tries = 0; tries < 10; ++tries) {
          if (await attempt()) return true;
          await new Promise(function (resolve) { setTimeout(resolve, 100); });
        }
        return false;
      })();
    },

    run: function () {
      furrowStorage.running = true;
      const upTo = furrowStorage.asked;
      const done = function (error) {
        if (error)
          for (let t = furrowStorage.settled + 1; t <= upTo; ++t) furrowStorage.failures[t] = error;
        furrowStorage.settled = upTo;
        furrowStorage.running = false;
        if (furrowStorage.asked > furrowStorage.settled) furrowStorage.run();
      };
      if (!furrowStorage.kept) {
        done('this browser keeps no saved progress (it has no IndexedDB)');
        return;
      }
      FS.syncfs(false, function (error) {
        done(error ? 'IndexedDB did not take it (' + ((error && error.message) || error) + ')' : null);
      });
    },
  },

  furrow_storage_flush__deps: ['$furrowStorage'],
  furrow_storage_flush: function () {
    const ticket = furrowStorage.next++;
    furrowStorage.asked = ticket;
    if (!furrowStorage.running) furrowStorage.run();
    return ticket;
  },

  furrow_storage_status__deps: ['$furrowStorage'],
  furrow_storage_status: function (ticket) {
    if (ticket > furrowStorage.settled) return 0;
    return ticket in furrowStorage.failures ? 2 : 1;
  },

  furrow_storage_error__deps: ['$furrowStorage'],
  furrow_storage_error: function (ticket, text, size) {
    stringToUTF8(String(furrowStorage.failures[ticket] || ''), text, size);
    delete furrowStorage.failures[ticket];
  },
});
