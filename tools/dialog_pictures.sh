#!/usr/bin/env bash
# Saves a picture of every dialog template, filled with sample texts, as a person
# sees it under Wine: build/windows/dialog-pictures/<name>.png.
#
# Uses a Wine prefix of its own (build/windows/wineprefix-pictures) in which
# Wine draws the window frames itself (there is no window manager under Xvfb)
# and the Japanese Windows faces are replaced by the metric-compatible IPA
# fonts (package fonts-ipafont-gothic), so that texts take the room they take
# on a Japanese system. Needs the windows preset built and ImageMagick.
# (Wine keeps VK_* variables for the host, hence the long variable name.)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export VK_WINEPREFIX="$root/build/windows/wineprefix-pictures"
source "$root/scripts/wine-env.sh"
vk_wine_prefix

settings="$(mktemp --suffix=.reg)"
trap 'rm -f "$settings"' EXIT
iconv -f UTF-8 -t UTF-16 > "$settings" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Decorated"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"ＭＳ Ｐゴシック"="IPAPGothic"
"MS PGothic"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"MS Gothic"="IPAGothic"
REG
wine regedit /S "Z:${settings//\//\\}"
wineserver -w

out="$root/build/windows/dialog-pictures"
mkdir -p "$out"
rm -f "$out"/*.bmp "$out"/*.png
VORNAKEL_DIALOG_PICTURES="Z:${out//\//\\}" "$root/scripts/wine-run" \
  "$root/build/windows/tests/win/win_tests.exe" --gtest_filter=DialogPictures.*
for picture in "$out"/*.bmp; do
  convert "$picture" "${picture%.bmp}.png"
  rm -f "$picture"
done
ls "$out"
