#!/usr/bin/env bash
# The window module is opened lazily for its libraries' sake, and bound at once itself: a module
# that needs a function no loaded library has is refused as it is opened, in one line that says
# so, never a crash in the middle of a session.
set -euo pipefail
lotto=$1 module=$2 broken=$3 data=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "module binding test: $*" >&2; exit 1; }
readelf -d "$module" | grep -q 'FLAGS.*BIND_NOW' || fail "$module is not linked to bind at once"
cp "$lotto" "$scratch/lotto"
cp "$broken" "$scratch/lotto-window.so"
set +e
err=$(LOTTO_DATA_DIR=$data SDL_VIDEODRIVER=offscreen "$scratch/lotto" play --frames 1 2>&1)
code=$?
set -e
[[ $code -eq 1 && $err == *"cannot load the window frontend"*"lotto_test_function_no_library_has"* ]] ||
  fail "a module missing a function: exit $code: $err"
[[ $(wc -l <<< "$err") -eq 1 ]] || fail "more than one line: $err"
echo "module binding test: ok"
