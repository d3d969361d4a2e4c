# Sourced by every script that starts Wine: one environment for the whole project.
# A Wine prefix of the project's own under the build tree, Shift-JIS as the ANSI
# code page, quiet logging, no prompts for Mono or Gecko, and no menu entries or icons
# made from shortcuts (Wine's menu builder would write them into the Unix home folder).
vk_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${VK_WINEPREFIX:-$vk_root/build/windows/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
# VK_WINE_LOCALE runs Wine under another locale, and so another ANSI code page (the
# tests of narrow text use en_US.UTF-8 for 1252 and hi_IN.UTF-8 for 65001).
export LC_ALL="${VK_WINE_LOCALE:-ja_JP.UTF-8}"
export LANG="$LC_ALL"

# Creates the prefix once; concurrent callers wait for the first one.
vk_wine_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1 || true
      vk_wine_settings
      wineserver -w
    fi
    vk_wine_private_folders
  ) 9>"$WINEPREFIX.lock"
}

# Wine links the user's Desktop, Documents and media folders to the Unix home folder.
# The program writes a desktop shortcut, and tests do so too: the prefix keeps folders
# of its own instead, so that nothing reaches the home folder.
vk_wine_private_folders() {
  local folder
  for folder in "$WINEPREFIX"/drive_c/users/*/{Desktop,Documents,Downloads,Music,Pictures,Videos}; do
    if [ -L "$folder" ]; then
      rm -f "$folder" && mkdir -p "$folder"
    fi
  done
}

# Settings of a new prefix: Wine draws window frames itself and does not wait for a
# window manager (there is none under Xvfb; pictures of windows should show their
# captions, and every shown window would otherwise cost about two seconds), and the
# Japanese Windows faces are replaced by the metric-compatible IPA fonts, so that
# texts take the room they take on a Japanese system.
vk_wine_settings() {
  local settings
  settings="$(mktemp --suffix=.reg)"
  iconv -f UTF-8 -t UTF-16 > "$settings" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Decorated"="N"
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"ＭＳ Ｐゴシック"="IPAPGothic"
"MS PGothic"="IPAPGothic"
"MS UI Gothic"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"MS Gothic"="IPAGothic"
REG
  wine regedit /S "Z:${settings//\//\\}" >/dev/null 2>&1 || true
  rm -f "$settings"
}
