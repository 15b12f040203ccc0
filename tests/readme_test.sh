#!/usr/bin/env bash
# Runs every example command of the README exactly as written, as a newcomer would in a fresh
# clone: each indented line that calls build/default/lotto, alone or after a printf that pipes or
# writes its script (the build lines, which start with tools/ or cmake, are CI's to run). They run in a scratch copy of the files they name, where build/default/lotto
# is this build's binary and nothing puts `lotto` on the PATH, and each must exit 0; a shot must
# leave its PNG. Indented lines that start with a bare `lotto` are the command synopses; an
# example that calls a bare `lotto` anywhere else would not run from a clone, and fails the test.
# Then a window with no display says so in one line. (The README's test line for real X11
# windows runs the window suite; CI runs it as written.)
set -euo pipefail
source=$1 lotto=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "readme test: $*" >&2; exit 1; }

cp -r "$source/README.md" "$source/examples" "$source/docs" "$scratch/"
rm -f "$scratch"/docs/screens/*.png
mkdir -p "$scratch/build/default"
ln -s "$lotto" "$scratch/build/default/lotto"

bare=$(grep -nE '^    .*(\||&&|[A-Z_]+=[^ ]+) +lotto( |$)' "$source/README.md" || true)
[[ -z $bare ]] || fail "examples that call a bare lotto, which a clone has not on its PATH:"$'\n'"$bare"
mapfile -t commands < <(grep -E '^    (build/default/lotto( |$)|.*(\| *|&& *|[A-Z_]+=[^ ]+ +)build/default/lotto( |$))' \
  "$source/README.md" | grep -v -E '^    (tools/|cmake )' | sed 's/^    //')
[[ ${#commands[@]} -ge 10 ]] || fail "found only ${#commands[@]} example commands in README.md"
for command in "${commands[@]}"; do
  set +e
  output=$(cd "$scratch" && timeout 60 bash -o pipefail -c "$command" 2>&1)
  code=$?
  set -e
  [[ $code -eq 0 ]] || fail "exit $code: $command"$'\n'"$output"
  if [[ $command =~ --out\ ([^ ]+) ]]; then
    [[ -s $scratch/${BASH_REMATCH[1]} ]] || fail "no ${BASH_REMATCH[1]}: $command"
  fi
done

# No display: one line that says what to do, and none of the display libraries' own.
set +e
said=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
  build/default/lotto play --frames 1 2>&1)
code=$?
set -e
[[ $code -eq 1 && $(wc -l <<< "$said") -eq 1 && $said == "lotto play: there is no display"* ]] ||
  fail "with no display, exit $code and: $said"
echo "readme test: ${#commands[@]} example commands ran as written"
