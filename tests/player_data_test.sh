#!/usr/bin/env bash
# The player's data folder: made for the player alone (folders 0700, the history 0600, whatever
# the umask), found in the account's home when HOME is not set, and never made where no home
# exists.
set -euo pipefail
lotto=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "player data test: $*" >&2; exit 1; }
printf 'open PlayScreenOZlotto\npress DrawButton\nframes 700\n' > "$scratch/draw.txt"
umask 022
mode() { stat -c %a "$1"; }

# Under XDG_DATA_HOME, which is made too (as the base directory rules ask), and under HOME.
XDG_DATA_HOME=$scratch/xdg "$lotto" run --history "$scratch/draw.txt" > /dev/null
for folder in "$scratch/xdg" "$scratch/xdg/lotto"; do
  [[ $(mode "$folder") == 700 ]] || fail "$folder is $(mode "$folder"), not 700"
done
[[ $(mode "$scratch/xdg/lotto/history.json") == 600 ]] ||
  fail "history.json is $(mode "$scratch/xdg/lotto/history.json"), not 600"
mkdir "$scratch/home"
env -u XDG_DATA_HOME HOME="$scratch/home" "$lotto" run --history "$scratch/draw.txt" > /dev/null
kept=$scratch/home/.local/share/lotto
[[ $(mode "$kept") == 700 && $(mode "$kept/history.json") == 600 ]] ||
  fail "under HOME: $(mode "$kept") $(mode "$kept/history.json")"
# An older install's folder and file are made the player's own at the next save.
chmod 755 "$kept"
chmod 644 "$kept/history.json"
env -u XDG_DATA_HOME HOME="$scratch/home" "$lotto" run --history "$scratch/draw.txt" > /dev/null
[[ $(mode "$kept") == 700 && $(mode "$kept/history.json") == 600 ]] ||
  fail "an old folder stays $(mode "$kept") $(mode "$kept/history.json")"

# A home that does not exist is not made (as root, nothing would stop it): the session plays
# on, says the draws are not kept, and nothing appears.
for variables in "HOME=$scratch/gone/home" "XDG_DATA_HOME=$scratch/gone/data"; do
  err=$(env -u XDG_DATA_HOME "$variables" "$lotto" run --history "$scratch/draw.txt" 2>&1 \
    > /dev/null) || fail "$variables: the run failed: $err"
  [[ ! -e $scratch/gone ]] || fail "$variables made $(find "$scratch/gone" | head -3)"
  [[ $err == *"the draws are not kept"*"$scratch/gone"*"does not exist"* ]] ||
    fail "$variables: said: $err"
done

# Without HOME, the account's home from the password database.
account_home=$(getent passwd "$(id -u)" | cut -d: -f6)
out=$(env -u XDG_DATA_HOME -u HOME "$lotto" history)
[[ $out == *"in $account_home/.local/share/lotto/history.json"* ]] ||
  fail "without HOME the history is not in $account_home: $out"
echo "player data test: ok"
