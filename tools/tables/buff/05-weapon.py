#!/usr/bin/env python3
"""Writes 05-weapon.json: the weapon rows of the buff table (keys "b-w-").

A weapon row names its buffs by its own six digits; the last digit is the
rarity grade, so the five rows of a family differ only in their numbers. The
buffs live on the weapon entity, so only that weapon's hits and attacks fire
them. Nothing is granted on wearing and nothing is taken back on removal.
Run by hand: python3 tools/tables/buff/05-weapon.py
"""

from buffrow import keyed, row, write_fragment  # shared by the fragments


def crit_pierce(grade, extra):
    # Counted by the projectile itself: only its first critical hit adds pierces.
    return row(
        "b-w-10001%d" % grade,
        desc="暴击时，子弹额外穿透%d个敌人（每颗子弹限1次）" % extra,
        buff_type="crit", target_type="p",
        fire_func="set_attr",
        fire_func_args={"attrName": "cfg_pierce_count", "attrType": "v",
                        "attrValue": extra, "fire_times": 1},
        max_layer=1,
    )


def gold_on_hit(grade, chance):
    return row(
        "b-w-10003%d" % grade,
        desc="命中时有%d%%+（欧气/10）%%的概率掉落1金币" % chance,
        buff_type="hit", target_type="f",
        fire_func="add_round_data",
        fire_func_args={"data_type": "money", "const_prob_rate": chance,
                        "base_attr": "lucky", "const_rate": 0.1, "get_v": 1},
        max_layer=1,
    )


def poison_on_hit(grade, chance):
    return row(
        "b-w-10005%d" % grade,
        desc="命中时有%d%%+（欧气/5）%%的概率使敌人中毒" % chance,
        buff_type="hit", target_type="t",
        fire_func="target_buff",
        fire_func_args={"buffs": ["b_poison"], "const_prob_rate": chance,
                        "base_attr": "lucky", "const_rate": 0.2,
                        "extend_layer_count": 0},
        max_layer=0,
    )


def pierce_poisoned():
    return row(
        "b-w-100061",
        desc="子弹可以穿透中毒的敌人",
        buff_type="hit", target_type="p",
        fire_func="set_attr",
        fire_func_args={"attrName": "cfg_pierce_count", "attrType": "v",
                        "attrValue": 1, "fire_condition": "b_poison"},
        max_layer=0,
    )


def katana_slash(grade, every):
    return row(
        "b-w-10009%d" % grade,
        desc="每攻击%d次，额外对随机敌人斩击一次，造成基于闪避100%%的伤害" % every,
        effect_type="the_weapon_atk_counter", cd=every,
        fire_func="more_katana",
        fire_func_args={"damage_type": "dodge", "damage_const_rate": 1},
        max_layer=1,
    )


def heal_per_attack(grade, heal):
    return row(
        "b-w-10010%d" % grade,
        desc="每次攻击回复%s点生命值" % heal,
        effect_type="the_weapon_atk_counter", cd=1,
        fire_func="prob_heal",
        fire_func_args={"base_attr": "lucky", "const_rate": 0, "get_v": heal},
        max_layer=1,
    )


def build():
    parts = []
    parts += [crit_pierce(g, g) for g in range(1, 6)]
    parts += [gold_on_hit(g, c) for g, c in zip(range(1, 6), (10, 12, 14, 16, 20))]
    parts += [poison_on_hit(g, c) for g, c in zip(range(1, 6), (20, 30, 40, 50, 60))]
    parts.append(pierce_poisoned())
    parts += [katana_slash(g, n) for g, n in zip(range(1, 6), (8, 7, 6, 5, 4))]
    parts += [heal_per_attack(g, h)
              for g, h in zip(range(1, 6), (0.05, 0.1, 0.15, 0.2, 0.25))]
    return keyed(parts)


def main():
    write_fragment(__file__, build(), 26)


if __name__ == "__main__":
    main()
