// Node's side of the lock file of lock_file_node.cpp and of process_id_node.cpp: whose the process
// is, whether another still runs, and a wait that leaves the processor to it.
mergeInto(LibraryManager.library, {
  furrow_node_pid: function () {
    return process.pid;
  },

  // 1 while process PID runs; 0 once it has ended, also while its parent has not reaped it yet (a
  // process that has ended holds nothing, as with the kernel's locks).
  furrow_node_process_runs: function (pid) {
    try {
      process.kill(pid, 0);
    } catch (e) {
      if (e.code === 'ESRCH') return 0;
    }
    try {
      const stat = require('fs').readFileSync('/proc/' + pid + '/stat', 'latin1');
      if (stat.charAt(stat.lastIndexOf(')') + 2) === 'Z') return 0;
    } catch (e) {
      // No /proc: what kill said stands.
    }
    return 1;
  },

  // The C library's sleep spins here.
  furrow_node_sleep: function (ms) {
    Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
  },
});
