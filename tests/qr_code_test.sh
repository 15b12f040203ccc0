#!/usr/bin/env bash
# A revealed draw's QR code, read back by a reader not of ours (zbarimg, from zbar-tools): it
# holds the reveal's whole link at phone and desktop sizes, both ways up, for a timed draw and a
# walk (and with no page named, the proof itself); the link verifies; and while the last ball
# still settles there is no code to read.
# Usage: qr_code_test.sh LOTTO ZBARIMG
set -euo pipefail
lotto=$1
zbarimg=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LOTTO_VERIFY_URL=http://127.0.0.1:8123/lotto.html
fail=0

# game, the script to its reveal, the sizes with room for its code
check() {
  local game=$1 script=$2 sizes=$3
  printf 'open %s\n%bdump\n' "$game" "$script" > "$work/dump.txt"
  local link
  link=$("$lotto" run --seed 7 "$work/dump.txt" 2>/dev/null | tail -1 |
    sed -n 's/.*"link":"\([^"]*\)".*/\1/p')
  if [ -z "$link" ]; then
    echo "FAIL: $game: the dump has no link"; fail=1; return
  fi
  "$lotto" verify "$link" > /dev/null || { echo "FAIL: $game: the link does not verify"; fail=1; }
  printf '%b' "$script" > "$work/shot.txt"
  for size in $sizes; do
    "$lotto" shot "$game" --script "$work/shot.txt" --out "$work/shot.png" --size "$size" --seed 7
    local read
    read=$("$zbarimg" -q --raw "$work/shot.png" 2>/dev/null || true)
    if [ "$read" != "$link" ]; then
      echo "FAIL: $game at $size: the code reads \"$read\", expected \"$link\""; fail=1
    fi
  done
}

check PlayScreenOZlotto 'press DrawButton\nframes 700\n' '540x960 960x540 1080x1920 1280x800'
# A finished walk keeps its board, which leaves a 9:16 portrait no room for the code, nor a
# 960x540 window for the code with its line readable under it.
check PlayScreen9dayso 'press DCButton\nframes 1200\npress LoButton\nframes 1200\n' '1280x800'
# With no page named, the code holds the proof itself, which verifies as it is read.
(
  unset LOTTO_VERIFY_URL
  check PlayScreenOZlotto 'press DrawButton\nframes 700\n' '540x960 960x540'
  exit $fail
) || fail=1

# Mid-settle of the last ball: the link would give its number away.
printf 'press DrawButton\nframes 400\n' > "$work/early.txt"
"$lotto" shot PlayScreenOZlotto --script "$work/early.txt" --out "$work/early.png" --size 540x960 --seed 7
if "$zbarimg" -q --raw "$work/early.png" > /dev/null 2>&1; then
  echo "FAIL: a code shows while the last ball settles"; fail=1
fi
exit $fail
