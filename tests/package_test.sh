#!/usr/bin/env bash
# Makes the Debian package from this build, checks its name and dependencies, unpacks it into a
# scratch root and runs the lotto inside on the data inside.
set -euo pipefail
cpack=$1 build=$2 window=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset LOTTO_DATA_DIR
fail() { echo "package test: $*" >&2; exit 1; }

"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
debs=("$scratch"/out/lotto_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one lotto_<version>_amd64.deb: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[[ $(basename "$deb") == "lotto_${version}_amd64.deb" ]] || fail "$(basename "$deb") for $version"

depends=$(dpkg-deb -f "$deb" Depends)
wanted=(fonts-dejavu-core libc6 libgcc-s1)
# The C++ runtime is a dependency only where a binary loads it rather than carrying it.
dpkg-deb -x "$deb" "$scratch/root"
if readelf -d "$scratch/root/usr/bin/lotto" $(find "$scratch/root" -name lotto-window.so) |
  grep -q 'NEEDED.*libstdc++'; then
  wanted+=(libstdc++6)
fi
if [[ $window == ON ]]; then
  wanted+=(libsdl2-2.0-0 libsdl2-ttf-2.0-0 libpng16-16)
fi
for p in "${wanted[@]}"; do
  [[ $depends == *"$p"* ]] || fail "Depends lacks $p: $depends"
done

lotto=$scratch/root/usr/bin/lotto
out=$("$lotto" check) || fail "check from the package: $out"
[[ $out == *"$scratch/root/usr/share/lotto/screens"* ]] || fail "not the package's screens: $out"
"$lotto" demo --seed 7 | grep -q "Title: Ruby 7/47" || fail "demo from the package"
[[ $("$lotto" --version) == "lotto $version" ]] || fail "the binary's version is not the package's"
[[ -f $scratch/root/usr/share/lotto/screens/schema.json ]] || fail "no schema beside the screens"
[[ -f $scratch/root/usr/share/doc/lotto/LICENSE ]] || fail "no LICENSE"
echo "package test: $(basename "$deb") ok; Depends: $depends"
