#!/usr/bin/env bash
# By hand, not in the suite (Orca is a large install): runs the window and the Orca screen reader on
# an X server and a session bus of their own, presses the keys given, and prints what Orca said.
# Orca's speech goes to its debug log only; nothing is heard.
#   apt-get install orca xdotool xvfb dbus-x11
#   tests/a11y/orca_listen.sh build/brevox en Return F20 F20 F20 F20 Escape F20
# The keys are xdotool's names, 1.2 s apart (F20 does nothing: a pause). The window starts at the
# loading bar (--scene 2) with a fresh data folder; LANG is en, ru, es, pt or ar.
set -euo pipefail
if [[ ${1:-} != --inside ]]; then
  [[ $# -ge 2 ]] || { echo "usage: $0 BREVOX LANG [KEY ...]" >&2; exit 2; }
  for c in orca xdotool xvfb-run dbus-run-session; do
    command -v "$c" >/dev/null || { echo "$c is missing: apt-get install orca xdotool xvfb dbus-x11" >&2; exit 2; }
  done
  exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- "$0" --inside "$@"
fi
shift
app=$(realpath "$1") lang=$2
shift 2
work=$(mktemp -d)
trap 'kill $orca $window 2>/dev/null || true; rm -rf "$work"' EXIT
export HOME=$work/home
mkdir -p "$HOME" "$work/prefs" "$work/data"
# Speech on with no speech server: Orca still writes every utterance to its log as SPEECH OUTPUT
# (with a dummy speech server it can hang while starting).
cat >"$work/prefs/user-settings.conf" <<'JSON'
{"general": {"enableSpeech": true, "speechServerFactory": "", "enableBraille": false},
 "profiles": {"default": {"profile": ["Default", "default"], "enableSpeech": true, "speechServerFactory": ""}},
 "pronunciations": {}, "keybindings": {}}
JSON
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$app" --scene 2 --data "$work/data" --lang "$lang" \
  >"$work/window.out" 2>&1 &
window=$!
sleep 3
orca --replace -d braille -u "$work/prefs" --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
orca=$!
sleep 8
# Without a window manager nothing activates the window: keys would not reach it.
win=$(xdotool search --pid "$window" 2>/dev/null | head -1)
[[ -n $win ]] && xdotool windowfocus --sync "$win"
sleep 1
for k in "$@"; do
  xdotool key "$k"
  sleep 1.2
done
sleep 2
grep -a "SPEECH OUTPUT" "$work/orca.log" | sed -e "s/^.*SPEECH OUTPUT: //" -e "s/{'established'.*$//"
