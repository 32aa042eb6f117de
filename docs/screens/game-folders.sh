#!/usr/bin/env bash
# Retakes the README's pictures of the game the packs go to, from the real window on an X server of
# its own (xvfb-run, xdotool, xwd and ImageMagick's convert): the setup check naming the game played
# last, and the card of a pack file imported into the other game after "Use the next game found".
# A made-up home holds the Linux launcher's game and its Flatpak's; nothing of this machine's own
# game is read or written. From this folder: ./game-folders.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$here/../../build/brevox
home=/tmp/brevox-screens/ann
rm -rf /tmp/brevox-screens
trap 'rm -rf /tmp/brevox-screens' EXIT
for g in "$home/.local/share/mcpelauncher/games/com.mojang" \
         "$home/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher/games/com.mojang"; do
  mkdir -p "$g/minecraftpe" "$g/behavior_packs" "$g/resource_packs" "$g/minecraftWorlds"
  echo "gfx_viewdistance:320" > "$g/minecraftpe/options.txt"
done
# The Flatpak's game was played an hour before the launcher's.
touch -d '1 hour ago' "$home/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher/games/com.mojang/minecraftpe/options.txt"
data=/tmp/brevox-screens/data
mkdir -p "$data"

# One window: wait, click where given ("x,y", in the 506x900 window at the top left), take the screen.
shot() {
  local out=$1 wait=$2 clicks=$3
  shift 3
  HOME=$home XDG_DATA_HOME= xvfb-run -a -s "-screen 0 600x1000x24" sh -c '
    out=$1; wait=$2; clicks=$3; shift 3
    QT_QPA_PLATFORM=xcb "$@" >/dev/null 2>&1 &
    pid=$!
    sleep "$wait"
    for c in $clicks; do
      [ "$c" = "-" ] && continue
      xdotool mousemove "${c%,*}" "${c#*,}" click 1
      sleep 1.5
    done
    xwd -root -silent | convert xwd:- -crop 506x900+0+0 +repage "$out"
    kill $pid' sh "$out" "$wait" "$clicks" "$@"
}
shot "$here/setup-game.png" 4 - "$app" --data "$data" --scene 20
# The button moves the packs to the Flatpak's game and keeps the choice; a pack file opened next goes there.
shot /tmp/brevox-screens/moved.png 4 "253,694" "$app" --data "$data" --scene 20
shot "$here/card-game.png" 11 - "$app" --data "$data" --scene 2 "$here/../../tests/fixtures/packs/lamp.mcpack"
