#!/usr/bin/env python3
"""Writes 07-bounty.json: the bounty rows of the buff table (keys "b-r-").

Enemy modifiers and player penalties stack up to five layers and give back one
layer's share per removal; the series-2 enemy rows and the series-2 hit-point
cuts share the live buff of their series-1 twin so that both build one buff.
Run by hand: python3 tools/tables/buff/07-bounty.py
"""

from buffrow import keyed, row, write_fragment  # shared by the fragments


ATTR_WORD = {"max_hp": "最大生命", "damage_rate": "伤害", "speed": "移动速度"}
PERCENT = {"damage_rate", "speed"}


def amount(attr, value):
    sign = "+" if value > 0 else ""
    return ATTR_WORD[attr] + sign + str(value) + ("%" if attr in PERCENT else "")


def attr_row(key, attr, value, who, live_id=None):
    desc = "悬赏：" + ("敌人" if who == "enemy" else "") + amount(attr, value)
    return row(
        key,
        desc=desc,
        buff_id=live_id or key,
        buff_type="reward",
        up_func="set_attr",
        up_func_args={"attrName": attr, "attrType": "v", "attrValue": value},
        down_func="clear_layer_count_attr",
        down_func_args={"count": 1},
        max_layer=5,
    )


# Enemy modifiers: (key, live buff id or None for its own key, attribute, amount).
ENEMY = [
    ("b-r-100111", None, "max_hp", 10),
    ("b-r-100112", None, "max_hp", 20),
    ("b-r-100113", None, "max_hp", 30),
    ("b-r-100121", None, "damage_rate", 30),
    ("b-r-100122", None, "damage_rate", 60),
    ("b-r-100123", None, "damage_rate", 100),
    ("b-r-100131", None, "speed", 20),
    ("b-r-100132", None, "speed", 35),
    ("b-r-100133", None, "speed", 50),
    ("b-r-100141", None, "max_hp", 5),
    ("b-r-100142", None, "max_hp", 10),
    ("b-r-100143", None, "max_hp", 15),
    ("b-r-100151", None, "damage_rate", 20),
    ("b-r-100152", None, "damage_rate", 40),
    ("b-r-100153", None, "damage_rate", 60),
    ("b-r-100161", None, "speed", 10),
    ("b-r-100162", None, "speed", 20),
    ("b-r-100163", None, "speed", 30),
    ("b-r-200121", "b-r-100121", "damage_rate", 6),
    ("b-r-200122", "b-r-100122", "damage_rate", 12),
    ("b-r-200123", "b-r-100123", "damage_rate", 20),
    ("b-r-200131", "b-r-100131", "speed", 4),
    ("b-r-200132", "b-r-100132", "speed", 7),
    ("b-r-200133", "b-r-100133", "speed", 10),
    ("b-r-200151", "b-r-100151", "damage_rate", 4),
    ("b-r-200152", "b-r-100152", "damage_rate", 8),
    ("b-r-200153", "b-r-100153", "damage_rate", 12),
    ("b-r-200161", "b-r-100161", "speed", 2),
    ("b-r-200162", "b-r-100162", "speed", 4),
    ("b-r-200163", "b-r-100163", "speed", 6),
]

PLAYER = [
    ("b-r-100211", "max_hp", -5),
    ("b-r-100212", "max_hp", -10),
    ("b-r-100213", "max_hp", -15),
    ("b-r-100221", "damage_rate", -10),
    ("b-r-100222", "damage_rate", -20),
    ("b-r-100223", "damage_rate", -30),
    ("b-r-100231", "speed", -10),
    ("b-r-100232", "speed", -20),
    ("b-r-100233", "speed", -30),
]

# Start-of-stage hit-point cuts: (key, live buff id or None, type, v).
CUTS = [
    ("b-r-100040", None, "%", 0.5),
    ("b-r-100041", None, "%", 0.3),
    ("b-r-10005", None, "v", 1),
    ("b-r-200040", "b-r-100040", "%", 0.8),
    ("b-r-200041", "b-r-100041", "%", 0.6),
]


def cut_desc(kind, v):
    if kind == "%":
        return "悬赏：每关开始时生命降至" + str(round(v * 100)) + "%"
    return "悬赏：每关开始时生命降至" + str(v) + "点"


def build():
    rows = {}
    for key, live, attr, value in ENEMY:
        rows[key] = attr_row(key, attr, value, "enemy", live)
    for key, attr, value in PLAYER:
        rows[key] = attr_row(key, attr, value, "player")
    for key, live, kind, v in CUTS:
        rows[key] = row(
            key,
            desc=cut_desc(kind, v),
            buff_id=live or key,
            buff_type="start_stage",
            fire_func="set_hp",
            fire_func_args={"type": kind, "v": v},
            max_layer=1,
        )
    rows["b-r-10003"] = row(
        "b-r-10003",
        desc="悬赏：视野受限",
        up_func="set_blind_effect",
        down_func="remove_blind_effect",
        max_layer=1,
    )
    return rows


def main():
    write_fragment(__file__, build(), 45)


if __name__ == "__main__":
    main()
