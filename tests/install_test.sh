#!/usr/bin/env bash
# Installs the build into a scratch prefix, moves the install away, and runs it from there: it
# must find its data folder beside itself, and a binary on its own must not fall back on the
# source tree it was built from (which is still on this machine, so reaching it would pass).
set -euo pipefail
cmake=$1 build=$2 source=$3 configured=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset LOTTO_DATA_DIR
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$scratch/first" > /dev/null
mv "$scratch/first" "$scratch/moved"
lotto=$scratch/moved/bin/lotto
data=$scratch/moved/share/lotto

out=$("$lotto" check) || fail "check of the moved install failed: $out"
[[ $out == *"$data/screens"* ]] || fail "check did not use the installed screens: $out"
"$lotto" demo --seed 7 | grep -q "Title: Ruby 7/47" || fail "demo of the moved install"
"$lotto" run --seed 7 "$data/examples/timed_draw.txt" | grep -q '"screen"' || fail "run of an example"
"$lotto" --version | grep -qx "lotto [0-9]*\.[0-9]*\.[0-9]*" || fail "--version"

# The binary alone, outside its build tree: no data beside it, so it says where it looked (unless
# this machine has an install in the prefix the build was made for, which it would find).
mkdir -p "$scratch/lonely/bin"
cp "$lotto" "$scratch/lonely/bin/"
if [[ -e $configured/screens/build.json ]]; then
  echo "install test: $configured is installed here; a lone binary would find it, not checked"
  echo "install test: ok"
  exit 0
fi
set +e
err=$("$scratch/lonely/bin/lotto" check 2>&1)
code=$?
set -e
[[ $code -eq 3 ]] || fail "a binary without data exited $code: $err"
[[ $err == *"$scratch/lonely/share/lotto"*"$configured"* ]] ||
  fail "the message does not say where it looked: $err"
[[ $err != *"$source"* ]] || fail "a copied binary looked in the source tree: $err"
[[ $(wc -l <<< "$err") -eq 1 ]] || fail "more than one line: $err"

# The environment variable finds the data for it, and once set must be right.
LOTTO_DATA_DIR=$data "$scratch/lonely/bin/lotto" check > /dev/null || fail "LOTTO_DATA_DIR"
mkdir -p "$scratch/nolist/screens"
set +e
err=$(LOTTO_DATA_DIR=$scratch/nolist "$lotto" check 2>&1)
code=$?
set -e
[[ $code -eq 3 && $err == *"$scratch/nolist"*"no screens/build.json"* ]] ||
  fail "a data folder without its build list: $code $err"

# The window module travels with the install: a shot works from the moved prefix, and a binary
# without its module says what is missing instead of crashing.
if [[ -n $(find "$scratch/moved" -name lotto-window.so) ]]; then
  "$lotto" shot Home --out "$scratch/home.png" > /dev/null || fail "shot of the moved install"
  [[ -s $scratch/home.png ]] || fail "the moved install's shot wrote no image"
  set +e
  err=$(LOTTO_DATA_DIR=$data "$scratch/lonely/bin/lotto" shot Home --out "$scratch/no.png" 2>&1)
  code=$?
  set -e
  [[ $code -eq 1 && $err == *"cannot load the window frontend"* && ! -e $scratch/no.png ]] ||
    fail "a binary without its window module: $code $err"
fi
echo "install test: ok"
