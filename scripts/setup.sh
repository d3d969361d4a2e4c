#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test Vornakel.
# Quick and quiet when everything is already there.
set -euo pipefail

packages=(
  cmake make g++ git
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine wine64 xvfb xauth x11-utils imagemagick fonts-noto-cjk fonts-ipafont-gothic locales
  googletest libbenchmark-dev libssl-dev p7zip-full time
  clang libclang-rt-14-dev clang-format
  passwd util-linux
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine takes its ANSI code page from the locale: without the generated ja_JP.UTF-8
# locale it silently falls back to code page 1252.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  if ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  fi
  as_root locale-gen >/dev/null
fi

# The ordinary-account scenarios run Wine as an account without root's rights
# (scripts/wine-run-ordinary): root may write in every folder, that account meets
# the refusals Windows gives a standard user.
source "$(dirname "$0")/wine-env.sh"
if ! id -u "$VK_ORDINARY_USER" >/dev/null 2>&1; then
  echo "setup: making the account $VK_ORDINARY_USER"
  as_root useradd --create-home --user-group --shell /usr/sbin/nologin "$VK_ORDINARY_USER"
fi
vk_ordinary_let_through

# The tests of narrow text run Wine under other locales as well: en_US.UTF-8 gives the
# Western code page 1252, hi_IN.UTF-8 (a locale without an ANSI code page) gives UTF-8,
# 65001, as Windows' "UTF-8 for worldwide language support" option does.
other_locales=()
for name in en_US hi_IN; do
  locale -a 2>/dev/null | grep -qi "^$name\.utf-\?8\$" || other_locales+=("$name")
done
if [ ${#other_locales[@]} -gt 0 ]; then
  echo "setup: generating the ${other_locales[*]} UTF-8 locales"
  for name in "${other_locales[@]}"; do
    if ! grep -q "^$name.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null; then
      echo "$name.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    fi
  done
  as_root locale-gen >/dev/null
fi
