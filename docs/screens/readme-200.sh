#!/usr/bin/env bash
# Retakes the README's pictures at 200% text scale beside the default ones (menu-200.png, ...).
# From anywhere: docs/screens/readme-200.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Its own folder two levels under the repository, so that the script's paths to the test fixtures
# (../../tests/...) hold as they do from docs/screens, without overwriting the default pictures there.
work="$here/../../build/readme-200"
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cp "$here/readme.scn" "$here/readme-200-scrolled.scn" "$work/"
(cd "$work" && "$here/../../build/brevox" --headless --text-scale 200 --script readme.scn >/dev/null)
(cd "$work" && "$here/../../build/brevox" --headless --text-scale 200 --script readme-200-scrolled.scn >/dev/null)
for n in menu entry entry-end reward-dialog skins; do cp "$work/$n.png" "$here/$n-200.png"; done
