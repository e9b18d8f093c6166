"""The buff table's columns and the row builder that the fragment scripts share."""
import json
import os

COLUMNS = [
    "id", "desc", "buff_id", "alive_time", "cd", "buff_type", "buff_check",
    "effect_type", "inner_cd", "prob", "attr_name", "param", "hero_check",
    "weapon_type", "up_func", "up_func_args", "fire_func", "fire_func_args",
    "down_func", "down_func_args", "max_layer", "target_type",
]
EMPTY = {
    "desc": "", "buff_id": "", "alive_time": 0.0, "cd": 0.0, "buff_type": "",
    "buff_check": "", "effect_type": "", "inner_cd": 0.0, "prob": 100,
    "attr_name": "", "param": {}, "hero_check": "", "weapon_type": "",
    "up_func": "", "up_func_args": {}, "fire_func": "", "fire_func_args": {},
    "down_func": "", "down_func_args": {}, "max_layer": 0, "target_type": "",
}
# Columns typed real: written with a decimal point whatever the script passed.
REAL = ("alive_time", "cd", "inner_cd")


def row(key, **cols):
    """A full row: every column in table order, the empty value where none is given."""
    unknown = set(cols) - set(COLUMNS)
    assert not unknown, unknown
    out = {}
    for name in COLUMNS:
        if name == "id":
            out[name] = '"' + key + '"'
        elif name == "buff_id":
            out[name] = cols.get("buff_id", key)
        else:
            out[name] = cols.get(name, EMPTY[name])
        if name in REAL:
            out[name] = float(out[name])
    return out


def keyed(rows):
    """Rows by key, in the order given; a key given twice is an error."""
    out = {}
    for r in rows:
        key = r["buff_id"]
        assert key not in out, key
        out[key] = r
    return out


def write_fragment(script, rows, count):
    """Writes the fragment named after the script (05-weapon.py -> 05-weapon.json beside it)
    once it holds the expected number of rows."""
    assert len(rows) == count, len(rows)
    out = os.path.splitext(os.path.abspath(script))[0] + ".json"
    with open(out, "w", encoding="utf-8") as f:
        json.dump(rows, f, ensure_ascii=False, indent=2)
        f.write("\n")
