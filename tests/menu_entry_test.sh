#!/usr/bin/env bash
# An install into a prefix of one's own puts a menu entry that starts: installed into a scratch
# prefix (one with a space in its name, as a home folder may have), the entry's Exec names the
# binary there, and the desktop's own launcher starts it from the entry in a real X server (Xvfb),
# where its window appears.
set -euo pipefail
cmake=$1 build=$2 id=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "menu entry test: $*" >&2; exit 1; }
prefix="$scratch/a prefix"
"$cmake" --install "$build" --prefix "$prefix" > /dev/null
entry=$prefix/share/applications/$id.desktop
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[[ $exec_line == "\"$prefix/bin/lotto\"" ]] || fail "Exec=$exec_line, not the installed binary"
out=$(desktop-file-validate "$entry" 2>&1) && [[ -z $out ]] || fail "desktop-file-validate: $out"

unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
cat > "$scratch/launch.sh" <<'INNER'
# gtk-launch finds the entry where the desktop looks (XDG_DATA_HOME/applications) and starts
# its Exec line; the window is then looked for until it appears.
XDG_DATA_HOME=$1 XDG_DATA_DIRS=/nonexistent gtk-launch "$2" || exit 1
for ((i = 0; i < 200; i++)); do
  window=$(xwininfo -root -tree | awk '/"Lotto Draw"/ {print $1; exit}')
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "no window appeared"; exit 1; }
pid=$(xprop -id "$window" _NET_WM_PID | sed -n 's/.* = //p')
[[ -n $pid ]] || { echo "the window names no process"; exit 1; }
exe=$(readlink "/proc/$pid/exe")
echo "started: $exe"
kill "$pid"
INNER
# The program's own last words as it is killed (a sanitizer build's report, X's farewell) come
# after the line that names it, so that line is looked for by its mark.
out=$(xvfb-run -a -n $((100 + $$ % 800)) bash "$scratch/launch.sh" "$prefix/share" "$id" 2>&1) || fail "$out"
[[ $(sed -n 's/^started: //p' <<< "$out") == "$prefix/bin/lotto" ]] ||
  fail "the window is not the installed lotto's: $out"
echo "menu entry test: ok: the entry started $exec_line"
