#!/usr/bin/env python3
"""Assembles data/tables/buff.json from the family fragments in tools/tables/buff/.

The fragments are taken in file-name order (00-samples ... 09-npc), which is the order of the
key families, and their rows in the order each fragment gives. A key found twice is an error.
"""
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SRC = ROOT / "tools" / "tables" / "buff"
OUT = ROOT / "data" / "tables" / "buff.json"

rows = {}
for frag in sorted(SRC.glob("[0-9][0-9]-*.json")):
    part = json.loads(frag.read_text(encoding="utf-8"))
    for key, row in part.items():
        if key in rows:
            sys.exit(f"{frag.name}: row {key} already given by an earlier fragment")
        rows[key] = row

OUT.write_text(json.dumps(rows, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
print(f"wrote {len(rows)} rows to {OUT.relative_to(ROOT)}")
