#!/usr/bin/env bash
# The window as a desktop sees it, in a real X server (Xvfb): its class is the one the menu
# entry's StartupWMClass names, so the entry's icon and name go with the window, and it carries
# its own icon.
set -euo pipefail
lotto=$1 desktop=$2
fail() { echo "window class test: $*" >&2; exit 1; }
wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ -n $wanted ]] || fail "$desktop has no StartupWMClass"
unset SDL_VIDEODRIVER SDL_VIDEO_X11_WMCLASS SDL_VIDEO_WAYLAND_WMCLASS
export SDL_AUDIODRIVER=dummy
# The window stays up for its frames; the loop looks for it until it appears or the run ends.
cat > "${TMPDIR:-/tmp}/window_class_$$.sh" <<'INNER'
"$1" play --frames 200 --renderer software --mute &
pid=$!
window=
while kill -0 "$pid" 2>/dev/null && [[ -z $window ]]; do
  window=$(xwininfo -root -tree | awk '/"Lotto Draw"/ {print $1; exit}')
done
[[ -n $window ]] || { echo "no window appeared"; exit 1; }
xprop -id "$window" WM_CLASS _NET_WM_ICON | head -n 2
wait "$pid"
INNER
out=$(xvfb-run -a -n $((100 + $$ % 800)) bash "${TMPDIR:-/tmp}/window_class_$$.sh" "$lotto" 2>&1) ||
  { rm -f "${TMPDIR:-/tmp}/window_class_$$.sh"; fail "$out"; }
rm -f "${TMPDIR:-/tmp}/window_class_$$.sh"
grep -qF "WM_CLASS(STRING) = \"$wanted\", \"$wanted\"" <<< "$out" || fail "class: $out"
grep -q "_NET_WM_ICON(CARDINAL) = .*Icon (64 x 64)" <<< "$out" || fail "no icon: $out"
echo "window class test: ok ($wanted)"
