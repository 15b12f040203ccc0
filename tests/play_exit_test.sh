#!/usr/bin/env bash
# A window session run as its own process ends without taking the window and the app apart
# first; nothing it had to write is lost for that: the recording is finished and replays, the
# exit code is the session's, and standard error says no more than a player should see.
set -euo pipefail
lotto=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "play exit test: $*" >&2; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$scratch/data \
  XDG_CONFIG_HOME=$scratch/config

for frames in 1 5; do
  record=$scratch/session-$frames.txt
  "$lotto" play --frames "$frames" --size 360x640 --renderer software --seed 4 --record "$record" \
    > "$scratch/out" 2> "$scratch/err" || fail "--frames $frames: exit $?: $(cat "$scratch/err")"
  [[ ! -s $scratch/err ]] || fail "--frames $frames: standard error has: $(cat "$scratch/err")"
  [[ -f $record && ! -e $record.part ]] || fail "--frames $frames: the recording was not finished"
  grep -q '^# the session ended at engine frame' "$record" ||
    fail "--frames $frames: the recording has no end: $(cat "$record")"
  "$lotto" run "$record" > "$scratch/replay" 2>&1 ||
    fail "--frames $frames: the recording does not replay: $(cat "$scratch/replay")"
done

# A session refused before its window opens still ends the ordinary way, with its own code.
mkdir "$scratch/screens"
echo '{"screens": []}' > "$scratch/screens/build.json"
set +e
"$lotto" play --frames 1 --screens "$scratch/screens" > /dev/null 2> "$scratch/err"
code=$?
set -e
[[ $code -eq 3 ]] || fail "a build with no screens exited $code, not 3: $(cat "$scratch/err")"
grep -q 'expected at least the home screen' "$scratch/err" ||
  fail "a build with no screens said: $(cat "$scratch/err")"
# A language kept from Home that cannot be read, or that the game does not speak, is said in one
# line, and the session plays on in the system's language.
mkdir -p "$scratch/config/lotto"
kept=$scratch/config/lotto/language
for case in 'zz|holds "zz", which is not a language this game speaks' 'folder|is a directory'; do
  content=${case%%|*} said=${case#*|}
  rm -rf "$kept"
  if [[ $content == folder ]]; then mkdir "$kept"; else echo "$content" > "$kept"; fi
  "$lotto" play --frames 1 --size 360x640 --renderer software > /dev/null 2> "$scratch/err" ||
    fail "a kept language \"$content\": exit $?: $(cat "$scratch/err")"
  [[ $(wc -l < "$scratch/err") -eq 1 ]] && grep -qF "$said" "$scratch/err" ||
    fail "a kept language \"$content\" was said as: $(cat "$scratch/err")"
done
echo "play exit test: ok"
