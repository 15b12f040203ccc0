#pragma once

// The synopsis of the window's commands, shown by the whole command line's usage and by the
// window's own usage errors alike.

namespace app {

inline constexpr const char* kWindowSynopsis =
    "usage: lotto [play] [--seed N] [--screens DIR] [--ads-config FILE] [--font FILE]\n"
    "                    [--size WxH] [--frames N] [--fps N] [--record FILE]\n"
    "       lotto shot SCREEN --out FILE.png [--script FILE] [--seed N] [--size WxH]\n"
    "                  [--screens DIR] [--ads-config FILE] [--font FILE]\n";

}  // namespace app
