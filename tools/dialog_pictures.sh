#!/usr/bin/env bash
# Saves a picture of every dialog template, filled with sample texts, as a person
# sees it under Wine: build/windows/dialog-pictures/<name>.png.
#
# Uses a Wine prefix of its own (build/windows/wineprefix-pictures) with the
# project's prefix settings (scripts/wine-env.sh): Wine draws the window frames
# itself and the Japanese Windows faces are replaced by the metric-compatible
# IPA fonts, so that texts take the room they take on a Japanese system.
# Needs the windows preset built and ImageMagick.
# (Wine keeps VK_* variables for the host, hence the long variable name.)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export VK_WINEPREFIX="$root/build/windows/wineprefix-pictures"
source "$root/scripts/wine-env.sh"
vk_wine_prefix

# An older picture prefix may predate these settings: apply them again.
vk_wine_settings
wineserver -w

out="$root/build/windows/dialog-pictures"
mkdir -p "$out"
rm -f "$out"/*.bmp "$out"/*.png
VORNAKEL_DIALOG_PICTURES="Z:${out//\//\\}" "$root/scripts/wine-run" \
  "$root/build/windows/tests/win/win_os_tests.exe" --gtest_filter=DialogPictures.*
for picture in "$out"/*.bmp; do
  convert "$picture" "${picture%.bmp}.png"
  rm -f "$picture"
done
ls "$out"
