// A program built for node sees node's environment, as a native program sees its own
// (LOTTO_DATA_DIR among it); emscripten otherwise gives it a fixed one. The page shares the
// link flags of the node programs but has no process: it keeps emscripten's.
if (typeof process === "object" && process.env) {
  Module["preRun"] = [].concat(Module["preRun"] || [], function () {
    Object.assign(ENV, process.env);
  });
}
