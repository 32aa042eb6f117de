#!/usr/bin/env bash
# Retakes the README's pictures of My packs (mypacks.png, mypacks-remove.png, mypacks-ar.png,
# mypacks-200.png) over a small game folder made here: a behaviour pack a world uses with an extra
# copy at a lower version, a resource pack whose name holds markup, a world, and a world that names a
# pack the game lacks. From anywhere: docs/screens/mypacks.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root="$here/../.."
work="$root/build/mypacks-screens"
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
python3 - "$work/data/game/games/com.mojang" "$root" <<'PY'
import json, os, shutil, struct, sys
g, root = sys.argv[1], sys.argv[2]
def man(name, uuid, ver, typ):
    return json.dumps({"format_version": 2, "header": {"name": name, "uuid": uuid, "version": ver,
                       "min_engine_version": [1, 20, 0]},
                       "modules": [{"type": typ, "uuid": uuid[:-1] + "f", "version": [1, 0, 0]}]})
def w(p, s):
    os.makedirs(os.path.dirname(p), exist_ok=True)
    open(p, "wb").write(s if isinstance(s, bytes) else s.encode())
def tag(kind, name, payload):
    n = name.encode()
    return bytes([kind]) + struct.pack("<H", len(n)) + n + payload
def level(name, played):
    text = name.encode()
    ints = lambda v: b"\x03" + struct.pack("<I", len(v)) + b"".join(struct.pack("<i", x) for x in v)
    body = (b"\x0a\x00\x00" + tag(8, "LevelName", struct.pack("<H", len(text)) + text)
            + tag(9, "MinimumCompatibleClientVersion", ints([1, 20, 30, 0, 0]))
            + tag(9, "lastOpenedWithVersion", ints([1, 21, 2, 0, 0]))
            + tag(4, "LastPlayed", struct.pack("<q", played)) + b"\x00")
    return struct.pack("<II", 10, len(body)) + body
mobs = "11111111-1111-4111-8111-111111111111"
w(g + "/minecraftpe/options.txt", "game_language:en_US\n")
w(g + "/behavior_packs/HillMobs/manifest.json", man("§aHill Mobs", mobs, [1, 2, 0], "data"))
shutil.copy(root + "/assets/images/mod1_slot.png", g + "/behavior_packs/HillMobs/pack_icon.png")
w(g + "/behavior_packs/HillMobs/scripts/main.js", "//" + "x" * 40000)
w(g + "/behavior_packs/HillMobsOld/manifest.json", man("Hill Mobs", mobs, [1, 0, 0], "data"))
w(g + "/resource_packs/LampLight/manifest.json",
  man("Lamp <b>Light</b>", "22222222-2222-4222-8222-222222222222", [2, 0, 0], "resources"))
shutil.copy(root + "/assets/images/mod2_slot.png", g + "/resource_packs/LampLight/pack_icon.png")
w(g + "/minecraftWorlds/AbC123/level.dat", level("Sunny Hills", 1767225600))
w(g + "/minecraftWorlds/AbC123/db/000003.ldb", b"d" * 300000)
shutil.copy(root + "/tests/fixtures/packs/world_icon.jpeg", g + "/minecraftWorlds/AbC123/world_icon.jpeg")
w(g + "/minecraftWorlds/AbC123/world_behavior_packs.json", json.dumps([{"pack_id": mobs, "version": [1, 2, 0]}]))
w(g + "/minecraftWorlds/XyZ789/level.dat", level("§cCastle §lRuins", 1766000000))
w(g + "/minecraftWorlds/XyZ789/db/CURRENT", "MANIFEST-000001\n")
w(g + "/minecraftWorlds/XyZ789/world_resource_packs.json",
  json.dumps([{"pack_id": "33333333-3333-4333-8333-333333333333", "version": [1, 0, 0]}]))
PY
cat >"$work/shots.scn" <<'SCN'
wait 5.1
tap Canvas/Menu/MyPacks
frames 3
screenshot list.png
tap Canvas/MyPacks/List/Row1/Remove
frames 2
screenshot remove.png
SCN
run() {  # run NAME OPTIONS...
  local name=$1; shift
  rm -rf "$work/d" && cp -a "$work/data" "$work/d"
  (cd "$work" && HOME="$work" XDG_DATA_HOME="$work/share" "$root/build/brevox" --headless --scene 2 \
    --data "$work/d" --script shots.scn "$@" >/dev/null)
  cp "$work/list.png" "$here/mypacks$name.png"
  [[ -n $name ]] || cp "$work/remove.png" "$here/mypacks-remove.png"
}
run ""
run -ar --lang ar
run -200 --text-scale 200
