// The node build takes its environment from the process (CELESTRA_PRINTER, CELESTRA_DATA ...),
// as the native program does; emscripten's own default is a fixed one.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  Object.assign(ENV, process.env);
}]);
