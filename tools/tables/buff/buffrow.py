"""The buff table's columns and the row builder that the fragment scripts share."""
import json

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
