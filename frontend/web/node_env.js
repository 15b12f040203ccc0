// A program built for node sees node's environment, as a native program sees its own
// (LOTTO_DATA_DIR among it); emscripten otherwise gives it a fixed one.
Module["preRun"] = [].concat(Module["preRun"] || [], function () {
  Object.assign(ENV, process.env);
});
