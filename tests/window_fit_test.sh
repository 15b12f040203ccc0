#!/usr/bin/env bash
# The window on a 1920x1080 display in a real X server (Xvfb) with a window manager that frames
# its windows (openbox): a size larger than the display opens cut to the usable area, and said
# once; a size as large as the display keeps its frame on the display; F11 and --fullscreen
# cover the whole display and F11 gives the window back.
set -euo pipefail
lotto=$1
fail() { echo "window fit test: $*" >&2; exit 1; }
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
inner="${TMPDIR:-/tmp}/window_fit_$$.sh"
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'INNER'
set -euo pipefail
lotto=$1
fail() { echo "$*"; exit 1; }
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
# The manager says it is there a moment before it has set its work area: wait for that too.
area_w= area_h=
for _ in $(seq 100); do
  read -r _ _ _ _ area_w area_h _ < <(xprop -root _NET_WORKAREA 2>/dev/null | tr -d ',') || true
  [[ $area_w =~ ^[0-9]+$ && $area_h =~ ^[0-9]+$ && $area_w -gt 0 ]] && break
  area_w= area_h=
  sleep 0.1
done
[[ -n $area_w ]] || fail "the window manager set no work area"
pid=
window=
err=$(mktemp)
start() {  # start ARGS...: a window of its own, found by its title
  "$lotto" play --frames 100000 --renderer software --mute "$@" 2>"$err" &
  pid=$!
  window=
  for _ in $(seq 200); do
    window=$(xwininfo -root -tree | awk '/"Lotto Draw"/ && !found {print $1; found = 1}')
    [[ -n $window ]] && break
    kill -0 "$pid" 2>/dev/null || fail "lotto $* ended: $(cat "$err")"
    sleep 0.05
  done
  [[ -n $window ]] || fail "lotto $*: no window appeared"
  # The window is listed from its making, hidden; it is looked at once shown and framed.
  for _ in $(seq 200); do
    xwininfo -id "$window" | grep -q "IsViewable" &&
      xprop -id "$window" _NET_FRAME_EXTENTS | grep -q "= " && return 0
    sleep 0.05
  done
  fail "lotto $*: the window was never shown framed"
}
stop() { kill "$pid"; wait "$pid" 2>/dev/null || true; }
# The window's frame on the root window: left top right bottom, and whether it is fullscreen.
frame() {
  local x y w h l r t b
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
  h=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
  read -r l r t b < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((x + w + ${r:-0})) $((y + h + ${b:-0})) ${w}x${h}" \
       "$(xprop -id "$window" _NET_WM_STATE | grep -c FULLSCREEN || true)"
}
# Waits up to ten seconds for the frame to satisfy a test of $left $top $right $bottom $size $full.
wait_frame() {
  local what=$1 check=$2
  for _ in $(seq 200); do
    read -r left top right bottom size full < <(frame)
    eval "$check" && return 0
    sleep 0.05
  done
  fail "$what: the frame is at $left,$top to $right,$bottom ($size, fullscreen $full)"
}
inside='((left >= 0 && top >= 0 && right <= area_w && bottom <= area_h && full == 0))'
covering='((left == 0 && top == 0 && right == 1920 && bottom == 1080 && full == 1))'

for asked in 2560x1440 1920x1080; do
  start --size "$asked"
  wait_frame "--size $asked" "$inside"
  echo "--size $asked: frame $left,$top to $right,$bottom, window $size"
  stop
  said=$(grep -c "is larger than the display's usable area" "$err" || true)
  if [[ $asked == 2560x1440 ]]; then
    [[ $said == 1 ]] || fail "--size $asked said so $said times: $(cat "$err")"
    grep -qF "lotto play: --size 2560x1440 is larger than the display's usable area (${area_w}x${area_h})" "$err" ||
      fail "--size $asked: $(cat "$err")"
  else
    [[ $said == 0 ]] || fail "--size $asked, which the display holds, was cut: $(cat "$err")"
  fi
done

start --size 600x900
wait_frame "--size 600x900" "$inside"
windowed=$size
xdotool windowactivate --sync "$window" key F11
wait_frame "F11" "$covering"
echo "F11: fullscreen, $size"
xdotool key F11
wait_frame "F11 again" "$inside && [[ \$size == $windowed ]]"
echo "F11 again: $size, as before"
stop

start --fullscreen
wait_frame "--fullscreen" "$covering"
xdotool windowactivate --sync "$window" key F11
wait_frame "F11 after --fullscreen" "$inside"
echo "--fullscreen then F11: $size"
stop
kill "$wm"
INNER
# A free display from a number of its own: tests that start X servers side by side would
# otherwise all try the first free one at once.
out=$(xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1920x1080x24" bash "$inner" "$lotto" 2>&1) ||
  fail "$out"
echo "$out"
echo "window fit test: ok"
