#!/usr/bin/env bash
# What the build makes for the desktop, checked by the desktop's own validators, then installed
# into a scratch prefix: the menu entry, the icons, the metainfo, the manual page and the
# package documents land where a desktop and man look for them.
set -euo pipefail
cmake=$1 build=$2 id=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "desktop test: $*" >&2; exit 1; }
made=$build/desktop

out=$(desktop-file-validate "$made/$id.desktop" 2>&1) || fail "desktop-file-validate: $out"
[[ -z $out ]] || fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net --pedantic "$made/$id.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $out"
# Not even a pedantic note.
[[ $(grep -c -E '^[EWIP]: ' <<< "$out") -eq 0 ]] || fail "appstreamcli validate: $out"
grep -qx "StartupWMClass=$id" "$made/$id.desktop" || fail "StartupWMClass is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$made/$id.metainfo.xml" ||
  fail "the metainfo does not launch $id.desktop"

# The manual page: man renders it without a warning, and it carries every command's own help.
warnings=$(man --warnings -l "$made/lotto.6.gz" 2>&1 >/dev/null) || fail "man failed: $warnings"
[[ -z $warnings ]] || fail "man warns: $warnings"
page=$(MANWIDTH=80 man -l "$made/lotto.6.gz" 2>/dev/null)
for command in play shot demo run check schema; do
  grep -q "^   lotto $command\$" <<< "$page" || fail "the manual page lacks lotto $command"
done
grep -q -- "--random-values" <<< "$page" || fail "the manual page lacks run's options"
for text in "SCRIPT COMMANDS" "press BUTTON" "frames N \[DT\]" LOTTO_DATA_DIR LOTTO_VERIFY_URL \
            XDG_DATA_HOME "lotto/history.json" bash-completion; do
  grep -q -- "$text" <<< "$page" || fail "the manual page does not say $text"
done

# The changelog is one Debian's tools read.
zcat "$made/changelog.gz" > "$scratch/changelog"
dpkg-parsechangelog -l "$scratch/changelog" > /dev/null || fail "dpkg cannot read changelog.gz"

"$cmake" --install "$build" --prefix "$scratch/p" > /dev/null
share=$scratch/p/share
for f in applications/$id.desktop metainfo/$id.metainfo.xml man/man6/lotto.6.gz \
         icons/hicolor/scalable/apps/lotto.svg doc/lotto/copyright doc/lotto/changelog.gz; do
  [[ -s $share/$f ]] || fail "the install lacks share/$f"
done
for f in bash-completion/completions/lotto zsh/vendor-completions/_lotto \
         fish/vendor_completions.d/lotto.fish; do
  [[ -s $share/$f ]] || fail "the install lacks share/$f"
done
# The installed bash completion offers every command lotto lists, and a command's options.
completed() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _lotto
           printf "%s\n" "${COMPREPLY[@]}"' sh "$share/bash-completion/completions/lotto" "$@"
}
offered=$(completed lotto "")
for command in $("$build/lotto" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z]*\) .*/\1/p'); do
  grep -qx "$command" <<< "$offered" || fail "bash does not complete the command $command"
done
[[ $(completed lotto run --s) == $'--seed\n--screens' ]] || fail "bash completes run --s as: $(completed lotto run --s)"
[[ $(completed lotto play --renderer "") == $'software\ngpu' ]] || fail "bash does not complete --renderer"
if command -v zsh > /dev/null; then zsh -n "$share/zsh/vendor-completions/_lotto" || fail "zsh -n"; fi
if command -v fish > /dev/null; then
  fish -n "$share/fish/vendor_completions.d/lotto.fish" || fail "fish -n"
fi
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/lotto.png
  [[ $(file -b "$png") == "PNG image data, $size x $size,"* ]] || fail "$png: $(file -b "$png")"
done
# Every picture the installed README shows is installed beside it.
for picture in $(grep -o 'docs/[A-Za-z0-9/._-]*' "$share/doc/lotto/README.md" | sort -u); do
  [[ -f $share/doc/lotto/$picture ]] || fail "the installed README links $picture, not installed"
done
echo "desktop test: ok"
