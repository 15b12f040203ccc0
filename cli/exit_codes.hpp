#pragma once

// The exit codes of `lotto`, in one place beside the command line: every command, the script
// driver and the window end with one of these, so a script can tell its outcomes apart.

namespace cli {

enum Exit : int {
  kOk = 0,
  kRuntimeError = 1,  // the run itself failed, e.g. the --random-values stream could not answer
  kBadCommand = 2,    // a bad option or a bad script line
  kBadScreens = 3,    // the screen data does not validate
};

}  // namespace cli
