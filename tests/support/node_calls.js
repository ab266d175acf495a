// Node's side of the test support under node (child_task_node.cpp, odd_files_node.cpp).
mergeInto(LibraryManager.library, {
  // Runs the shell with WORDS (COUNT pointers to text) and waits for it; its exit status, or -1.
  furrow_test_shell: function (words, count) {
    const args = [];
    for (let i = 0; i < count; ++i) args.push(UTF8ToString(HEAPU32[(words >> 2) + i]));
    const done = require('child_process').spawnSync('/bin/sh', args, {stdio: 'inherit'});
    return done.status === null ? -1 : done.status;
  },

  // The command that runs this program again: node, its options and the script, each followed by
  // a NUL, in TEXT of SIZE bytes; the length written.
  furrow_test_self: function (text, size) {
    const words = [process.execPath].concat(process.execArgv, [process.argv[1]]);
    const nul = String.fromCharCode(0);
    return stringToUTF8(words.join(nul) + nul, text, size);
  },

  furrow_test_sleep: function (ms) {
    Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
  },

  furrow_test_kill: function (pid, signal) {
    try {
      process.kill(pid, signal);
    } catch (e) {
      // Gone already.
    }
  },

  // 1 while process PID runs.
  furrow_test_alive: function (pid) {
    try {
      process.kill(pid, 0);
      return 1;
    } catch (e) {
      return e.code === 'EPERM' ? 1 : 0;
    }
  },

  // The special files: 0, or 1 when it could not be made.
  furrow_test_mkfifo: function (path) {
    const made = require('child_process').spawnSync('mkfifo', ['-m', '600', UTF8ToString(path)], {stdio: 'inherit'});
    return made.status === 0 ? 0 : 1;
  },

  furrow_test_link: function (from, to) {
    try {
      require('fs').linkSync(UTF8ToString(from), UTF8ToString(to));
      return 0;
    } catch (e) {
      return 1;
    }
  },

  furrow_test_truncate: function (file, size) {
    try {
      require('fs').truncateSync(UTF8ToString(file), size);
      return 0;
    } catch (e) {
      return 1;
    }
  },
});
