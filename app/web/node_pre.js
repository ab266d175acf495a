// Before main: the process's environment is the program's (XDG_DATA_HOME, HOME), as natively.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  for (const name of Object.keys(process.env)) ENV[name] = process.env[name];
});
