#!/usr/bin/env bash
# Retakes the README's pictures of install outcomes that the shipped packs cannot show: a behaviour
# pack whose resource pack is missing, packs zipped inside a second folder, a Java edition pack.
# From this folder: ./outcomes.sh (the imported and already-there pictures come from
# tests/scenarios/addons_install_outcome.scn). Needs python3 and build/brevox.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
app=$here/../../build/brevox
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/storage" <<'PY'
import json, sys, zipfile
st = sys.argv[1]
import os; os.makedirs(st)
def manifest(name, uuid, kind, module, deps=None):
    m = {"format_version": 2, "header": {"name": name, "uuid": uuid, "version": [1, 0, 0],
         "min_engine_version": [1, 20, 0]}, "modules": [{"type": kind, "uuid": module, "version": [1, 0, 0]}]}
    if deps: m["dependencies"] = deps
    return json.dumps(m, indent=2)
with zipfile.ZipFile(f"{st}/brevoxpack3.mcpack", "w") as z:
    z.writestr("manifest.json", manifest("Lantern Mobs", "7d0f0c55-4d8e-4c1e-9a7e-1f2b3c4d5e6f", "data",
               "8e1a2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b", [{"uuid": "2c9e8f7a-6b5d-4c3e-8f1a-0b9c8d7e6f5a", "version": [1, 0, 0]}]))
with zipfile.ZipFile(f"{st}/brevoxpack.mcaddon", "w") as z:
    z.writestr("Lantern Addon/BP/manifest.json", manifest("Lantern BP", "1d0f0c55-4d8e-4c1e-9a7e-1f2b3c4d5e6f", "data",
               "2e1a2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b"))
    z.writestr("Lantern Addon/RP/manifest.json", manifest("Lantern RP", "3d0f0c55-4d8e-4c1e-9a7e-1f2b3c4d5e6f", "resources",
               "4e1a2b3c-4d5e-4f60-8a7b-9c0d1e2f3a4b"))
with zipfile.ZipFile(f"{st}/brevoxpack4.mcpack", "w") as z:
    z.writestr("pack.mcmeta", '{"pack": {"pack_format": 15, "description": "Java"}}')
    z.writestr("assets/minecraft/textures/block/stone.png", "png")
PY
# The app copies an unlocked add-on again when its stored copy differs from the asset in size, so
# the files stand in for the assets too, in a copy of the built assets.
cp -r "$here/../../build/assets" "$work/assets"
cp "$work/storage/"* "$work/assets/"
for lang in en ar; do
  rm -rf "$work/game" "$work/prefs.db"
  mkdir -p "$work/shots-$lang"
  (cd "$work/shots-$lang" && QT_QPA_PLATFORM=offscreen "$app" --headless --script "$here/outcomes.scn" --scene 2 \
     --data "$work" --assets "$work/assets" --lang "$lang" >/dev/null)
done
cp "$work/shots-en/install-needs.png" "$work/shots-en/install-refused.png" "$work/shots-en/install-java.png" "$here/"
cp "$work/shots-ar/install-refused.png" "$here/install-refused-ar.png"
