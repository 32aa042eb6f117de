#!/usr/bin/env python3
"""Checks a skin pack the app made against the pack schemas and the game's layout of a skin pack.

    check_skin_pack.py SCHEMAS_DIR PACK.mcpack

manifest.json must validate against manifest.schema.json, skins.json against skins.schema.json; every
texture must be a 64x64 PNG of the pack, and every language file must name the pack and each skin.
Prints what it checked; exit 1 with the problems otherwise, 2 when python3-jsonschema is missing.
"""
import io
import json
import struct
import sys
import zipfile


def main(argv):
    try:
        import jsonschema
    except ImportError:
        print("python3-jsonschema is not installed", file=sys.stderr)
        return 2
    schemas, pack = argv[1], argv[2]
    z = zipfile.ZipFile(pack)
    names = set(z.namelist())
    problems = []
    for entry, schema in (("manifest.json", "manifest.schema.json"), ("skins.json", "skins.schema.json")):
        if entry not in names:
            problems.append(f"no {entry}")
            continue
        with open(f"{schemas}/{schema}", encoding="utf-8") as f:
            validator = jsonschema.Draft7Validator(json.load(f))
        for err in validator.iter_errors(json.loads(z.read(entry).decode("utf-8"))):
            where = "/".join(str(p) for p in err.absolute_path) or "(top)"
            problems.append(f"{entry}: {where}: {err.message}")
    skins = json.loads(z.read("skins.json")) if "skins.json" in names else {"skins": []}
    for s in skins["skins"]:
        data = z.read(s["texture"]) if s["texture"] in names else b""
        if data[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", data[16:24]) != (64, 64):
            problems.append(f"{s['texture']}: not a 64x64 PNG of the pack")
    languages = json.loads(z.read("texts/languages.json")) if "texts/languages.json" in names else []
    if not languages:
        problems.append("no languages")
    for code in languages:
        entry = f"texts/{code}.lang"
        if entry not in names:
            problems.append(f"no {entry}")
            continue
        keys = dict(line.split("=", 1) for line in z.read(entry).decode("utf-8").splitlines() if "=" in line)
        wanted = [f"skinpack.{skins.get('localization_name')}"]
        wanted += [f"skin.{skins.get('localization_name')}.{s['localization_name']}" for s in skins["skins"]]
        for key in wanted:
            if not keys.get(key, "").strip():
                problems.append(f"{entry}: no text for {key}")
    for p in problems:
        print(p, file=sys.stderr)
    print(f"skin pack checked: {len(skins['skins'])} skins, {len(languages)} languages, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
