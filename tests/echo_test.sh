#!/usr/bin/env bash
# Every value a command prints back (screen names, font, script and data paths, environment
# values, option values, unknown options and commands, script words) is shown escaped and cut to a
# short line: each case below is run once with a value that would act on a terminal and once with
# a 100 KB one, and nothing it prints may carry a control byte or run long.
set -uo pipefail
lotto=$1 window=$2 source_dir=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "echo test: $*" >&2
  failures=$((failures + 1))
}
touch "$scratch/file"
printf 'open PlayScreenOZlotto\npress DrawButton\nframes 700\n' > "$scratch/draw.txt"

# One case a line: the command, where {} stands for the value and S for a scratch folder;
# `env NAME=...` cases set the environment, `script LINE` runs that line; cases marked "window"
# need the window module.
cases=(
  "run --seed {}"
  "run --{}"
  "run S/{}"
  "run --random-values {}"
  "run --random-values 1,{}"
  "run --random-values @S/{}"
  "run --history={}"
  "history --json={}"
  "run --screens S/{}"
  "run --ads-config S/{}"
  "check S/{}"
  "help {}"
  "{}"
  "--screens S/{} check"
  "env LOTTO_DATA_DIR=S/{} run S/draw.txt"
  "env LOTTO_VERIFY_URL=http://{} run S/draw.txt"
  "env XDG_DATA_HOME=S/file/{}/data run --history S/draw.txt"
  "script open {}"
  "script press {}"
  "script invoke {}.x"
  "script ticket {} 1,2,3,4,5,6+1"
  "script frames {}"
)
if [[ $window == ON ]]; then
  cases+=(
    "window shot {} --out S/x.png"
    "window shot Home --out S/x.png --font S/{}"
    "window shot Home --out S/no/{}.png"
    "window shot Home --out S/x.png --script S/{}"
    "window play --font S/{} --frames 1"
    "window play --record S/no/{} --frames 1"
    "window play --renderer {} --frames 1"
    "window play --frames {}"
    "window play --fps {} --frames 1"
    "window play --mute={} --frames 1"
    "window play --size {} --frames 1"
  )
fi

hostile=$'\e]0;owned\a\e[2J'
shown='\x1b]0;owned\x07\x1b[2J'
big=$(head -c 100000 /dev/zero | tr '\0' a)

for case in "${cases[@]}"; do
  for kind in hostile big; do
    value=${!kind}
    words=()
    environment=()
    script=
    read -r -a template <<< "$case"
    for word in "${template[@]}"; do
      word=${word//S\//$scratch/}
      words+=("${word//\{\}/$value}")
    done
    case ${words[0]} in
      window) words=("${words[@]:1}") ;;
      env)
        environment=("${words[1]}")
        words=("${words[@]:2}")
        ;;
      script)
        script="${words[*]:1}"
        words=(run)
        ;;
    esac
    out=$(printf '%s\n' "$script" | env "${environment[@]}" timeout 60 "$lotto" "${words[@]}" 2>&1)
    code=$?
    label="$case ($kind)"
    # A history that cannot be kept leaves the session going; everything else fails, and nothing
    # crashes or hangs.
    [[ $code -lt 124 ]] || fail "$label: exited $code"
    if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' <<< "$out"; then
      fail "$label: printed a control byte: $(head -c 300 <<< "$out" | cat -v)"
    fi
    if [[ $kind == hostile && $out != *"$shown"* ]]; then
      fail "$label: does not show the value escaped: $(head -c 300 <<< "$out" | cat -v)"
    fi
    if [[ $kind == big && ${#out} -gt 1500 ]]; then
      fail "$label: printed ${#out} characters: $(head -c 300 <<< "$out")..."
    fi
  done
done

# Paths the environment names, in folders that exist: a data folder and a player's data folder
# whose names hold ESC, BEL and a newline, through the messages that name them on success and on
# failure. Each must show the name escaped, on one line.
odd=$'odd\e]0;owned\a\nname'
odd_shown='odd\x1b]0;owned\x07\x0aname'
data="$scratch/$odd/share/lotto"
mkdir -p "$data/config" "$scratch/$odd/home/lotto" "$scratch/$odd/damaged/lotto"
cp -r "$source_dir/screens" "$data/screens"
cp "$source_dir/config/ads.json" "$data/config/ads.json"
printf '{"draws": [' > "$scratch/$odd/damaged/lotto/history.json"
mkdir -p "$scratch/$odd/folder/lotto/history.json/inside"
# One case a line, @ standing for the odd folder.
path_cases=(
  "LOTTO_DATA_DIR=@/share/lotto check"
  "LOTTO_DATA_DIR=@/none run S/draw.txt"
  "XDG_DATA_HOME=@/home history"
  "XDG_DATA_HOME=@/damaged run --history S/draw.txt"
  "XDG_DATA_HOME=@/damaged history"
  "XDG_DATA_HOME=@/folder run --history S/draw.txt"
  "XDG_DATA_HOME=@/folder history"
  "XDG_DATA_HOME=@/none/x run --history S/draw.txt"
)
for case in "${path_cases[@]}"; do
  read -r -a template <<< "$case"
  words=()
  for word in "${template[@]}"; do
    word=${word//S\//$scratch/}
    words+=("${word//@/$scratch/$odd}")
  done
  out=$(env "${words[@]:0:1}" timeout 60 "$lotto" "${words[@]:1}" 2>&1 < /dev/null)
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' <<< "$out" || [[ $out == *$'\nname'* ]]; then
    fail "$case: printed the path raw: $(head -c 400 <<< "$out" | cat -v)"
  fi
  [[ $out == *"$odd_shown"* ]] || fail "$case: does not name the path: $(head -c 400 <<< "$out")"
done

[[ $failures -eq 0 ]] || exit 1
echo "echo test: ${#cases[@]} cases show their values escaped and short"
