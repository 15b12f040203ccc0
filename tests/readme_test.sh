#!/usr/bin/env bash
# Runs every example command of the README exactly as written: each indented line that starts
# with `lotto` or `build/default/lotto`, alone or after a printf that pipes or writes its script
# (the command synopses, with their [OPTIONS], are not commands). They run in a scratch copy of the files
# they name, with `lotto` on the PATH and build/default/lotto both this build's binary, and each
# must exit 0; a shot must leave its PNG.
set -euo pipefail
source=$1 lotto=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "readme test: $*" >&2; exit 1; }

cp -r "$source/README.md" "$source/examples" "$source/docs" "$scratch/"
rm -f "$scratch"/docs/screens/*.png
mkdir -p "$scratch/bin" "$scratch/build/default"
ln -s "$lotto" "$scratch/bin/lotto"
ln -s "$lotto" "$scratch/build/default/lotto"

mapfile -t commands < <(grep -E '^    ((build/default/)?lotto( |$)|printf .*(\||&&) *(build/default/)?lotto )' \
  "$source/README.md" | grep -v -E '^    (build/default/)?lotto .*\[' | sed 's/^    //')
[[ ${#commands[@]} -ge 10 ]] || fail "found only ${#commands[@]} example commands in README.md"
for command in "${commands[@]}"; do
  set +e
  output=$(cd "$scratch" && PATH="$scratch/bin:$PATH" timeout 60 bash -o pipefail -c "$command" 2>&1)
  code=$?
  set -e
  [[ $code -eq 0 ]] || fail "exit $code: $command"$'\n'"$output"
  if [[ $command =~ --out\ ([^ ]+) ]]; then
    [[ -s $scratch/${BASH_REMATCH[1]} ]] || fail "no ${BASH_REMATCH[1]}: $command"
  fi
done
echo "readme test: ${#commands[@]} example commands ran as written"
