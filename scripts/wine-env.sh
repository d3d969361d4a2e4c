# Sourced by every script that starts Wine: one environment for the whole project.
# A Wine prefix of the project's own under the build tree, Shift-JIS as the ANSI
# code page, quiet logging, no prompts for Mono or Gecko, and no menu entries or icons
# made from shortcuts (Wine's menu builder would write them into the Unix home folder).
vk_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${VK_WINEPREFIX:-$vk_root/build/windows/wineprefix}"
# VK_WINE_DPI=144 (any value but 96) runs Wine at that many dots per inch, in a prefix
# of its own (build/windows/wineprefix-144dpi), so that the usual prefix keeps 96.
if [ -z "${VK_WINEPREFIX:-}" ] && [ -n "${VK_WINE_DPI:-}" ] && [ "$VK_WINE_DPI" != 96 ]; then
  export WINEPREFIX="$vk_root/build/windows/wineprefix-${VK_WINE_DPI}dpi"
fi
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
      vk_wine_dpi_settings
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

# The account without root's rights that runs the ordinary-account scenarios (made by
# scripts/setup.sh), and the folder of the build tree it owns: its Wine prefix, its
# temporary folder and its copy of the display's key. Root may write in any folder;
# this account meets the refusals that Windows gives a standard user.
export VK_ORDINARY_USER="${VK_ORDINARY_USER:-vornakel-user}"
vk_ordinary_area="$vk_root/build/windows/ordinary-user"

# Runs a command as that account, or as the caller when the caller is not root (it
# has no root rights either), with the project's Wine environment and the account's
# own prefix. Nothing else of the caller's environment is passed on.
vk_as_ordinary() {
  local home="${HOME:-}" runner=()
  if [ "$(id -u)" -eq 0 ]; then
    home="$(getent passwd "$VK_ORDINARY_USER" | cut -d: -f6)"
    runner=(runuser -u "$VK_ORDINARY_USER" --)
  fi
  "${runner[@]}" env -i HOME="$home" USER="$VK_ORDINARY_USER" LOGNAME="$VK_ORDINARY_USER" PATH="$PATH" \
    TMPDIR="$vk_ordinary_area/tmp" DISPLAY="${DISPLAY:-}" XAUTHORITY="${vk_ordinary_xauthority:-}" \
    VK_WINEPREFIX="$vk_ordinary_area/wineprefix" WINEPREFIX="$vk_ordinary_area/wineprefix" \
    WINEARCH="$WINEARCH" WINEDEBUG="$WINEDEBUG" WINEDLLOVERRIDES="$WINEDLLOVERRIDES" \
    LC_ALL="$LC_ALL" LANG="$LANG" "$@"
}

# Readies the account's side: its folder, the given folders of the build tree made
# its own (for pictures), a key to the display, and its prefix, made once.
vk_ordinary_prepare() {
  local folder
  if [ "$(id -u)" -eq 0 ] && ! id -u "$VK_ORDINARY_USER" >/dev/null 2>&1; then
    echo "there is no account $VK_ORDINARY_USER: scripts/setup.sh makes it" >&2
    return 1
  fi
  mkdir -p "$vk_ordinary_area/tmp" "$@"
  if [ "$(id -u)" -eq 0 ]; then
    chown "$VK_ORDINARY_USER:" "$vk_ordinary_area" "$vk_ordinary_area/tmp"
    for folder in "$@"; do chown -R "$VK_ORDINARY_USER:" "$folder"; done
  fi
  vk_ordinary_reaches "$vk_root/scripts/wine-env.sh" || return 1
  vk_ordinary_display
  # A run that ended early may have left drive C: read-only; Wine's own updates of
  # the prefix write there.
  vk_as_ordinary bash -c 'source "$1" && vk_ordinary_writable_c && vk_wine_prefix' - "$vk_root/scripts/wine-env.sh"
}

# The account must reach the build tree: every folder above it searchable by others.
# Names the first folder that stops it.
vk_ordinary_reaches() {
  local path="$1" folder="" part
  local -a parts
  vk_as_ordinary test -r "$path" && return 0
  IFS=/ read -ra parts <<<"${path#/}"
  for part in "${parts[@]}"; do
    folder="$folder/$part"
    vk_as_ordinary test -x "$folder" || break
  done
  echo "the account $VK_ORDINARY_USER cannot reach $path: $folder is closed to it" \
       "(every folder above the build tree needs search permission for others, chmod o+x;" \
       "scripts/setup.sh run as root gives it)" >&2
  return 1
}

# Run by root: gives the account search permission (o+x, not read permission) on the
# folders above the clone that stop it, so that it reaches the build tree, wherever
# the clone lies (a folder made by mktemp -d is closed to others).
vk_ordinary_let_through() {
  local folder="" part
  local -a parts
  [ "$(id -u)" -eq 0 ] || return 0
  IFS=/ read -ra parts <<<"${vk_root#/}"
  for part in "${parts[@]}"; do
    folder="$folder/$part"
    if ! vk_as_ordinary test -x "$folder"; then
      echo "setup: letting $VK_ORDINARY_USER through $folder (chmod o+x)"
      chmod o+x "$folder"
    fi
  done
}

# Xvfb started by xvfb-run admits only holders of its key, kept in a file that only
# root may read: the account gets a copy of its own.
vk_ordinary_display() {
  vk_ordinary_xauthority="${XAUTHORITY:-}"
  [ "$(id -u)" -eq 0 ] && [ -n "${XAUTHORITY:-}" ] && [ -r "$XAUTHORITY" ] || return 0
  vk_ordinary_xauthority="$vk_ordinary_area/Xauthority"
  rm -f "$vk_ordinary_xauthority"
  xauth -q -f "$XAUTHORITY" extract "$vk_ordinary_xauthority" "$DISPLAY" 2>/dev/null || true
  touch "$vk_ordinary_xauthority"
  chown "$VK_ORDINARY_USER:" "$vk_ordinary_xauthority"
  chmod 600 "$vk_ordinary_xauthority"
}

vk_ordinary_writable_c() {
  local folder
  for folder in "$WINEPREFIX/drive_c" "$WINEPREFIX/drive_c/Program Files"; do
    if [ -d "$folder" ]; then chmod u+w "$folder"; fi
  done
}

# With VK_WINE_DPI set, the prefix's screen has that many dots per inch: Wine reads the
# user's value (Control Panel\Desktop) and the machine's font setting, as Windows
# does at a display scale above 100 % (144 is 150 %).
vk_wine_dpi_settings() {
  [ -n "${VK_WINE_DPI:-}" ] || return 0
  local settings dword
  dword="$(printf '%08x' "$VK_WINE_DPI")"
  settings="$(mktemp --suffix=.reg)"
  iconv -f UTF-8 -t UTF-16 > "$settings" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:$dword

[HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts]
"LogPixels"=dword:$dword
REG
  wine regedit /S "Z:${settings//\//\\}" >/dev/null 2>&1 || true
  rm -f "$settings"
}
