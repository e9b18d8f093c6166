#!/usr/bin/env python3
"""Writes 09-npc.json: the beggar, demon and wheel rows of the buff table
(keys "b-b-", "b-d-", "b-wh-").

These are the only buff rows whose text the player reads: it floats above the
hero when a row is taken, so the texts are kept word for word.
Run by hand: python3 tools/tables/buff/09-npc.py
"""

from buffrow import keyed, row, write_fragment  # shared by the fragments



def attr_row(key, attr, value, desc):
    return row(
        key,
        desc=desc,
        up_func="set_attr",
        up_func_args={"attrName": attr, "attrType": "v", "attrValue": value},
        down_func="clear_layer_count_attr",
        down_func_args={"count": 1},
        max_layer=5,
    )


# (key, attribute, amount, text shown to the player when the row is taken)
BEGGAR = [
    ("b-b-100001", "max_hp", -5, "乞丐的呕吐物：最大生命-5"),
    ("b-b-100002", "speed", -10, "乞丐的呕吐物：移动速度-10%"),
    ("b-b-100003", "atk_speed", -10, "乞丐的呕吐物：攻击速度-10%"),
    ("b-b-100004", "regeneration", -0.2, "乞丐的呕吐物：自动恢复-0.2"),
    ("b-b-100005", "hp_steal", -0.03, "乞丐的呕吐物：吸血-0.03%"),
    ("b-b-100006", "def", -2, "乞丐的呕吐物：护甲-2"),
    ("b-b-100007", "damage_rate", -10, "乞丐的呕吐物：伤害-10%"),
    ("b-b-101001", "max_hp", 2, "乞丐的爱：最大生命+2"),
    ("b-b-101002", "speed", 3, "乞丐的爱：移动速度+3%"),
    ("b-b-101003", "atk_speed", 3, "乞丐的爱：攻击速度+3%"),
    ("b-b-101004", "regeneration", 0.1, "乞丐的爱：自动恢复+0.1"),
    ("b-b-101005", "hp_steal", 0.01, "乞丐的爱：吸血+0.01%"),
    ("b-b-101006", "def", 1, "乞丐的爱：护甲+1"),
    ("b-b-101007", "damage_rate", 5, "乞丐的爱：伤害+5%"),
]

DEMON = [
    ("b-d-100001", "max_hp", -10, "恶魔的代价：最大生命-10"),
    ("b-d-100002", "speed", -7, "恶魔的代价：移动速度-7%"),
    ("b-d-100003", "atk_speed", -10, "恶魔的代价：攻击速度-10%"),
    ("b-d-100004", "regeneration", -0.4, "恶魔的代价：自动恢复-0.4"),
    ("b-d-100005", "hp_steal", -0.1, "恶魔的代价：吸血-0.1%"),
    ("b-d-100006", "def", -4, "恶魔的代价：护甲-4"),
    ("b-d-100007", "damage_rate", -10, "恶魔的代价：伤害-10%"),
    ("b-d-100008", "dodge", -10, "恶魔的代价：闪避-10%"),
    ("b-d-100009", "hit_rate", -10, "恶魔的代价：命中-10%"),
    ("b-d-101001", "max_hp", -30, "恶魔的代价：最大生命-30"),
    ("b-d-101002", "speed", -20, "恶魔的代价：移动速度-20%"),
    ("b-d-101003", "atk_speed", -25, "恶魔的代价：攻击速度-25%"),
    ("b-d-101004", "regeneration", -1, "恶魔的代价：自动恢复-1"),
    ("b-d-101005", "hp_steal", -0.3, "恶魔的代价：吸血-0.3%"),
    ("b-d-101006", "def", -10, "恶魔的代价：护甲-10"),
    ("b-d-101007", "damage_rate", -30, "恶魔的代价：伤害-30%"),
    ("b-d-101008", "dodge", -30, "恶魔的代价：闪避-30%"),
    ("b-d-101009", "hit_rate", -30, "恶魔的代价：命中-30%"),
    ("b-d-102001", "max_hp", 2, "恶魔的怜悯：最大生命+2"),
    ("b-d-102002", "speed", 3, "恶魔的怜悯：移动速度+3%"),
    ("b-d-102003", "atk_speed", 3, "恶魔的怜悯：攻击速度+3%"),
    ("b-d-102004", "regeneration", 0.1, "恶魔的怜悯：自动恢复+0.1"),
    ("b-d-102005", "hp_steal", 0.01, "恶魔的怜悯：吸血+0.01%"),
    ("b-d-102006", "dodge", 3, "恶魔的怜悯：闪避+3%"),
    ("b-d-102007", "hit_rate", 3, "恶魔的怜悯：命中+3%"),
    ("b-d-102008", "def", 1, "恶魔的怜悯：护甲+1"),
    ("b-d-102009", "damage_rate", 5, "恶魔的怜悯：伤害+5%"),
]

WHEEL = [
    ("b-wh-100001", "max_hp", 1, "小丑的赠礼：最大生命+1"),
    ("b-wh-100002", "speed", 1, "小丑的赠礼：移动速度+1%"),
    ("b-wh-100003", "atk_speed", 1, "小丑的赠礼：攻击速度+1%"),
    ("b-wh-100004", "damage_rate", 2, "小丑的赠礼：伤害+2%"),
    ("b-wh-100005", "dodge", 1, "小丑的赠礼：闪避+1%"),
    ("b-wh-100006", "hit_rate", 1, "小丑的赠礼：命中+1%"),
    ("b-wh-100007", "max_hp", 2, "小丑的赠礼：最大生命+2"),
    ("b-wh-100008", "speed", 2, "小丑的赠礼：移动速度+2%"),
    ("b-wh-100009", "atk_speed", 2, "小丑的赠礼：攻击速度+2%"),
    ("b-wh-100010", "regeneration", 0.1, "小丑的赠礼：自动恢复+0.1"),
    ("b-wh-100011", "hp_steal", 0.01, "小丑的赠礼：吸血+0.01%"),
    ("b-wh-100012", "def", 1, "小丑的赠礼：护甲+1"),
    ("b-wh-100013", "damage_rate", 5, "小丑的赠礼：伤害+5%"),
    ("b-wh-100014", "dodge", 2, "小丑的赠礼：闪避+2%"),
    ("b-wh-100015", "hit_rate", 2, "小丑的赠礼：命中+2%"),
    ("b-wh-100016", "max_hp", 3, "小丑的赠礼：最大生命+3"),
    ("b-wh-100017", "speed", 3, "小丑的赠礼：移动速度+3%"),
    ("b-wh-100018", "atk_speed", 3, "小丑的赠礼：攻击速度+3%"),
    ("b-wh-100019", "regeneration", 0.2, "小丑的赠礼：自动恢复+0.2"),
    ("b-wh-100020", "hp_steal", 0.02, "小丑的赠礼：吸血+0.02%"),
    ("b-wh-100021", "def", 2, "小丑的赠礼：护甲+2"),
    ("b-wh-100022", "damage_rate", 8, "小丑的赠礼：伤害+8%"),
    ("b-wh-100023", "dodge", 3, "小丑的赠礼：闪避+3%"),
    ("b-wh-100024", "hit_rate", 3, "小丑的赠礼：命中+3%"),
]


def build():
    rows = {}
    for key, attr, value, desc in BEGGAR:
        rows[key] = attr_row(key, attr, value, desc)
    # The beggar's blindness shares the one limited-view switch with the bounty blindness.
    rows["b-b-101008"] = row(
        "b-b-101008",
        desc="乞丐的呕吐物：视野受限",
        up_func="set_blind_effect",
        down_func="remove_blind_effect",
        max_layer=1,
    )
    for key, attr, value, desc in DEMON + WHEEL:
        rows[key] = attr_row(key, attr, value, desc)
    return rows


def main():
    write_fragment(__file__, build(), 66)


if __name__ == "__main__":
    main()
