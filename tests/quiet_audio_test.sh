#!/usr/bin/env bash
# A window without an audio device is quiet on the terminal: a whole session, as a player starts
# it, says nothing on standard error and nothing asks for the device before a sound plays. (That
# the first sound, when the device cannot open, keeps ALSA's own complaints off the terminal and
# says once on the debug log that the window plays silent is a test of the window's own:
# WindowAudio in window_loop_test.cpp, which can press a button.)
set -euo pipefail
lotto=$1
fail() { echo "quiet audio test: $*" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen
# ALSA with a device that no machine has, so the case is the same with or without a sound card;
# then an audio driver SDL does not have.
for setting in "SDL_AUDIODRIVER=alsa AUDIODEV=lotto-no-such-device" "SDL_AUDIODRIVER=no-such-driver"; do
  scratch=$(mktemp -d)
  # shellcheck disable=SC2086
  env $setting "$lotto" play --frames 30 > "$scratch/out" 2> "$scratch/err" ||
    fail "$setting: exit $?: $(cat "$scratch/err")"
  [[ ! -s $scratch/err ]] || fail "$setting: standard error has: $(cat "$scratch/err")"
  ! grep -q 'plays silent$' "$scratch/out" ||
    fail "$setting: the device was asked for before any sound: $(cat "$scratch/out")"
  rm -rf "$scratch"
done
# Muted from the start, nothing is asked of the device and nothing is said.
out=$(SDL_AUDIODRIVER=no-such-driver "$lotto" play --frames 30 --mute 2>&1)
[[ -z $out ]] || fail "--mute: $out"
echo "quiet audio test: ok"
