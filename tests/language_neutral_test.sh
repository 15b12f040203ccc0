#!/usr/bin/env bash
# What scripts and records read is the same in every language: dumps and the demo's result
# with its proof are byte for byte the same whatever language the environment
# asks for (English, Vietnamese, the testers' language, and a choice kept in the game's settings).
set -euo pipefail
lotto=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "language test: $*" >&2; exit 1; }

# One language's outputs, into its own folder.
outputs() {
  local name=$1
  shift
  local out="$scratch/$name"
  mkdir -p "$out/data" "$out/config/lotto"
  (
    export "$@"
    export XDG_DATA_HOME="$out/data" XDG_CONFIG_HOME="$out/config" HOME="$out"
    cd "$source"
    "$lotto" demo --seed 9 > "$out/demo.txt"
    [[ -z ${CHOSEN:-} ]] || echo "$CHOSEN" > "$out/config/lotto/language"
    "$lotto" run --seed 5 examples/timed_draw.txt > "$out/timed.txt"
    "$lotto" run --seed 5 examples/digit_walk.txt > "$out/walk.txt"
  )
  rm -rf "$out/data" "$out/config"
}

outputs en LANG=C.UTF-8 LC_ALL=C.UTF-8
outputs vi LANG=vi_VN.UTF-8 LANGUAGE=vi
outputs pseudo LANG=en_US.UTF-8 LANGUAGE=x-pseudo
outputs chosen LANG=en_US.UTF-8 CHOSEN=vi

[[ -s $scratch/en/timed.txt ]] || fail "the timed draw's dump is empty"
for other in vi pseudo chosen; do
  diff -r "$scratch/en" "$scratch/$other" >&2 || fail "the outputs in $other differ from English's"
done
echo "language test: the outputs are the same in every language"
