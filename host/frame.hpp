#pragma once

// The frame duration an interactive host feeds every engine frame, whatever the display's rate.
// The digit walk's arrival test only holds while one steering step is no wider than its
// tolerance, and that is a matter of the frame duration: a fixed one makes a walk finish on every
// display, and makes a session replay exactly from its presses and their frame numbers.

namespace host {

inline constexpr float kFixedFrame = 1.0f / 60.0f;

}  // namespace host
