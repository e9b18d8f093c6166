#!/usr/bin/env python3
"""Writes 04-suit.json: the suit-tier rows of the buff table (keys "b-s-").

Every suit has tiers at 2, 3, 4 and 5 worn pieces. Most tiers raise one attribute
of the wearer or of each matching weapon while the tier holds; the third tier of
most suits is a skill row instead. The attribute rows come first (suit by suit,
tier by tier), then the skill rows grouped by what fires them: combat events,
weapon attack counts, and gold / healing / time / hit points.
Run by hand: python3 tools/tables/buff/04-suit.py
"""

from buffrow import keyed, row, write_fragment  # shared by the fragments


SUIT_NAME = {
    1000: "战术", 1001: "招财", 1002: "杀虫", 1003: "快枪手", 1004: "圣剑",
    1005: "酋长", 1006: "远射", 1007: "狂人", 1008: "毒菌", 1009: "板甲",
    1010: "巫蛊", 1011: "武士", 1012: "黑豹", 1013: "弹射", 1014: "蛇牙",
    1015: "漫游者", 1016: "护士", 1017: "黄金", 1018: "雷达", 1019: "蘑菇",
    1020: "疾风", 1021: "玩具", 1022: "爆弹", 1023: "医生", 1024: "孢子",
}

# Attribute word and whether the number reads as a percentage point.
ATTR_WORD = {
    "crit_rate": ("暴击率", True),
    "crit_dam_rate": ("暴击伤害", True),
    "bullet_count": ("子弹数", False),
    "atk_range": ("射程", False),
    "money_add": ("金币加成", False),
    "atk_speed": ("攻击速度", True),
    "b_poison_damage_rate": ("中毒伤害", True),
    "lucky": ("欧气", False),
    "ranged_damage": ("远程伤害", False),
    "melee_damage": ("近战伤害", False),
    "poison_damage": ("毒属性伤害", False),
    "knockback_distance": ("击退", False),
    "max_hp": ("最大生命", False),
    "def": ("护甲", False),
    "dodge": ("闪避", True),
    "regeneration": ("自动恢复", False),
    "speed": ("移动速度", True),
    "damage_rate": ("伤害", True),
}
# Size factors are fractions of 1; they read as percentages of the base size.
FACTOR_WORD = {
    "bullet_scale": "攻击范围",
    "scale": "武器大小",
    "effect_speed": "攻击频率",
    "area_w_rate": "范围",
}
WEAPON_WORD = {
    "range": "远程类武器",
    "melee": "近战类武器",
    "area": "范围攻击型武器",
    "overtime": "持续攻击类武器",
    "blunt": "钝器",
    "pierce": "穿刺类武器",
}


def attr_text(attr, value):
    if attr in FACTOR_WORD:
        pct = value * 100
        pct = int(pct) if pct == int(pct) else pct
        return "%s+%s%%" % (FACTOR_WORD[attr], pct)
    word, percent = ATTR_WORD[attr]
    return "%s%+g%s" % (word, value, "%" if percent else "")


def tier_prefix(key):
    suit = int(key[4:8])
    tier = int(key[8])
    return "%s%d件：" % (SUIT_NAME[suit], tier)


# The attribute tiers: key, attribute, amount, weapon type of a weapon tier
# (None = the row goes on the wearer). The row's own weapon_type column stays
# empty either way; the suit table decides which weapons take a weapon tier.
ATTR_TIERS = [
    ("b-s-10002", "crit_rate", 10, None),
    ("b-s-10003", "bullet_count", 2, "range"),
    ("b-s-10004", "atk_range", 200, None),
    ("b-s-10005", "crit_dam_rate", 30, "range"),
    ("b-s-10012", "money_add", 20, None),
    ("b-s-10014", "atk_speed", 20, "melee"),
    ("b-s-10015", "money_add", 50, None),
    ("b-s-10022", "atk_speed", 10, None),
    ("b-s-10023", "bullet_scale", 1, "area"),
    ("b-s-10024", "b_poison_damage_rate", 20, None),
    ("b-s-10025", "lucky", 50, None),
    ("b-s-10032", "atk_speed", 10, None),
    ("b-s-10033", "bullet_count", 2, "range"),
    ("b-s-10034", "ranged_damage", 6, None),
    ("b-s-10035", "atk_speed", 30, None),
    ("b-s-10042", "knockback_distance", 30, None),
    ("b-s-10044", "atk_speed", 20, "blunt"),
    ("b-s-100450", "bullet_scale", 0.25, "blunt"),
    ("b-s-100451", "scale", 0.25, "blunt"),
    ("b-s-10052", "poison_damage", 3, None),
    ("b-s-10054", "bullet_count", 1, "pierce"),
    ("b-s-10055", "atk_speed", 30, "pierce"),
    ("b-s-10062", "ranged_damage", 1, None),
    ("b-s-10063", "bullet_count", 1, "range"),
    ("b-s-10064", "ranged_damage", 1, None),
    ("b-s-10065", "ranged_damage", 1, None),
    ("b-s-10072", "melee_damage", 2, None),
    ("b-s-10073", "atk_speed", 20, "melee"),
    ("b-s-10074", "melee_damage", 2, None),
    ("b-s-10075", "melee_damage", 2, None),
    ("b-s-10082", "poison_damage", 1, None),
    ("b-s-10083", "b_poison_damage_rate", 20, None),
    ("b-s-10084", "poison_damage", 1, None),
    ("b-s-10085", "poison_damage", 1, None),
    ("b-s-10092", "max_hp", 2, None),
    ("b-s-10094", "max_hp", 2, None),
    ("b-s-10095", "max_hp", 2, None),
    ("b-s-10102", "atk_speed", 10, "overtime"),
    ("b-s-10103", "effect_speed", 0.5, "overtime"),
    ("b-s-10104", "lucky", 40, None),
    ("b-s-10105", "atk_speed", 30, "overtime"),
    ("b-s-10112", "dodge", 7, None),
    ("b-s-10114", "max_hp", 8, None),
    ("b-s-10115", "lucky", 20, None),
    ("b-s-10122", "max_hp", 6, None),
    ("b-s-10124", "def", 4, None),
    ("b-s-10125", "max_hp", 10, None),
    ("b-s-10132", "ranged_damage", 3, None),
    ("b-s-10134", "atk_range", 200, "range"),
    ("b-s-10135", "atk_speed", 10, None),
    ("b-s-10142", "poison_damage", 3, None),
    ("b-s-10144", "b_poison_damage_rate", 20, None),
    ("b-s-10145", "atk_speed", 10, None),
    ("b-s-10152", "atk_speed", 6, "range"),
    ("b-s-10154", "ranged_damage", 4, None),
    ("b-s-10155", "atk_speed", 10, None),
    ("b-s-10162", "regeneration", 0.3, None),
    ("b-s-10164", "max_hp", 8, None),
    ("b-s-10165", "def", 5, None),
    ("b-s-10172", "money_add", 15, None),
    ("b-s-10174", "atk_speed", 8, "melee"),
    ("b-s-10175", "money_add", 30, None),
    ("b-s-10182", "atk_speed", 6, "overtime"),
    ("b-s-10184", "ranged_damage", 4, None),
    ("b-s-10185", "lucky", 20, None),
    ("b-s-10192", "max_hp", 6, None),
    ("b-s-10194", "def", 4, None),
    ("b-s-10195", "max_hp", 10, None),
    ("b-s-10202", "dodge", 7, None),
    ("b-s-10204", "max_hp", 8, None),
    ("b-s-10205", "atk_speed", 10, "melee"),
    ("b-s-10212", "speed", 4, None),
    ("b-s-10213", "bullet_count", 1, "area"),
    ("b-s-10214", "area_w_rate", 0.5, "area"),
    ("b-s-10215", "damage_rate", 15, None),
    ("b-s-10222", "ranged_damage", 3, None),
    ("b-s-10224", "atk_range", 200, "range"),
    ("b-s-10225", "atk_speed", 10, "range"),
    ("b-s-10232", "regeneration", 0.3, None),
    ("b-s-10234", "max_hp", 8, None),
    ("b-s-10235", "atk_speed", 10, "melee"),
    ("b-s-10242", "area_w_rate", 0.5, "area"),
    ("b-s-10244", "b_poison_damage_rate", 20, None),
    ("b-s-10245", "poison_damage", 5, None),
]

# Target "t" on this one attribute row is what the table holds; nothing reads it.
ATTR_TARGET = {"b-s-10103": "t"}


def attr_row(key, attr, value, weapon):
    text = attr_text(attr, value)
    if weapon:
        text = WEAPON_WORD[weapon] + "的" + text
    return row(
        key,
        desc=tier_prefix(key) + text,
        up_func="set_attr",
        up_func_args={"attrName": attr, "attrType": "v", "attrValue": value},
        down_func="clear_attr",
        max_layer=1,
        target_type=ATTR_TARGET.get(key, ""),
    )


def luck(prob, rate):
    return {"const_prob_rate": prob, "base_attr": "lucky", "const_rate": rate}


def combat_rows():
    """Third tiers that answer a weapon hit, a kill, a dodge, a hit taken or a
    poisoned monster's death, and the shock-wave carrier one of them casts."""
    return [
        row("b-s-10043",
            desc="圣剑3件：钝器命中敌人时有30%+（欧气/2）%的概率使其发生冲击波",
            buff_type="hit", target_type="t", weapon_type="blunt",
            fire_func="target_buff",
            fire_func_args={"buffs": ["b-s-100430"], "const_prob_rate": 30,
                            "base_attr": "lucky", "const_rate": 0.5,
                            "extend_layer_count": 1},
            down_func="clear_attr", max_layer=1),
        row("b-s-100430",
            desc="冲击波：0.1秒后在敌人处发生冲击波，造成100%近战伤害",
            effect_type="time", cd=0.1, alive_time=0.1,
            fire_func="shock_wave",
            fire_func_args={"damage_const_rate": 1, "damage_type": "melee_damage",
                            "knockback": 1.0, "const_prob_rate": 100,
                            "base_attr": "lucky", "const_rate": 0},
            max_layer=0),
        row("b-s-100431",
            desc="圣剑3件：钝器击杀敌人时有30%+（欧气/2）%的概率发生冲击波，造成100%近战伤害",
            buff_type="hit_kill", target_type="f", weapon_type="blunt",
            fire_func="shock_wave",
            fire_func_args={"damage_const_rate": 1, "damage_type": "melee_damage",
                            "knockback": 1.0, "const_prob_rate": 30,
                            "base_attr": "lucky", "const_rate": 0.5},
            max_layer=1),
        row("b-s-10053",
            desc="酋长3件：处于中毒状态的敌人死亡时，中毒效果传染周围的敌人",
            buff_type="enemy_dead", buff_check="b_poison",
            fire_func="add_colli_buffs_host",
            fire_func_args={"alive_time": 1, "buff_ids": ["b_poison"], "scale": 2,
                            "fire_condition": "b_poison", "bind": 0},
            down_func="clear_attr", max_layer=1),
        row("b-s-10113",
            desc="武士3件：闪避时触发剑气，造成100%近战伤害",
            buff_type="dodge", target_type="t",
            fire_func="fire_sword",
            fire_func_args={**luck(100, 0), "damage_const_rate": 1,
                            "damage_type": "melee_damage", "distance": 1000},
            max_layer=1),
        row("b-s-10123",
            desc="黑豹3件：受到伤害时有100%+（欧气/5）%的概率发动动能冲击，造成生命值上限50%的伤害",
            buff_type="be_hit", target_type="t",
            fire_func="fire_black_wave",
            fire_func_args={**luck(100, 0.2), "damage_const_rate": 0.5,
                            "damage_type": "max_hp", "distance": 1000},
            max_layer=1),
        row("b-s-10183",
            desc="雷达3件：持续攻击类武器每造成1次伤害，有25%+（欧气/5）%的概率触发导弹空袭，造成100%远程伤害",
            buff_type="hit", target_type="f", weapon_type="overtime",
            fire_func="fire_radar_bomb",
            fire_func_args={**luck(25, 0.2), "damage_const_rate": 1,
                            "damage_type": "ranged_damage"},
            max_layer=1),
        row("b-s-10223",
            desc="爆弹3件：远程武器每次伤害有25%的概率触发一次爆炸，造成100%远程伤害",
            buff_type="hit", target_type="f", weapon_type="range",
            fire_func="fire_radar_bomb",
            fire_func_args={**luck(25, 0), "damage_const_rate": 1,
                            "damage_type": "ranged_damage"},
            max_layer=1),
        row("b-s-10243",
            desc="孢子3件：中毒状态下死亡的敌人会引发毒爆，造成100%的毒伤",
            buff_type="enemy_dead", buff_check="b_poison",
            fire_func="fire_poison_bomb",
            fire_func_args={"damage_type": "poison_damage", "damage_const_rate": 1},
            down_func="clear_attr", max_layer=1),
    ]


def attack_count_rows():
    """Third tiers that roll a skill each time the wearer's weapons attack."""
    def counter(key, cd, weapon, desc, func, args):
        return row(key, desc=desc, effect_type="weapon_atk_counter", cd=cd,
                   weapon_type=weapon, fire_func=func, fire_func_args=args,
                   max_layer=1)

    return [
        counter("b-s-10133", 1.0, "range",
                "弹射3件：远程武器每次攻击有25%+（欧气/5）%的概率触发弹跳子弹，弹射4次，造成50%远程伤害",
                "fire_track_bullet",
                {**luck(25, 0.2), "damage_const_rate": 0.5,
                 "damage_type": "ranged_damage", "distance": 1200, "track_count": 4}),
        counter("b-s-10143", 1.0, "poison",
                "蛇牙3件：毒属性武器攻击时有25%+（欧气/5）%的概率触发剧毒新星，发射10枚毒弹，造成50%毒伤并使敌人中毒",
                "poison_nova",
                {**luck(25, 0.2), "damage_const_rate": 0.5, "distance": 1000,
                 "damage_type": "poison_damage", "bullet_count": 10,
                 "buffs": ["b_poison"]}),
        counter("b-s-10153", 1.0, "range",
                "漫游者3件：远程武器每次攻击有25%+（欧气/5）%的概率向四周乱射，造成100%远程伤害",
                "fire_crazy_shoot",
                {**luck(25, 0.2), "damage_const_rate": 1,
                 "damage_type": "ranged_damage", "distance": 1200}),
        counter("b-s-10203", 6.0, "",
                "疾风3件：每6次攻击向敌人发射剑气，造成基于闪避100%的伤害",
                "fire_blade",
                {**luck(100, 0), "damage_const_rate": 1, "damage_type": "dodge",
                 "distance": 1000}),
    ]


def counter_time_rows():
    """Third tiers driven by gold gained, healing, time or hit points."""
    return [
        row("b-s-10013",
            desc="招财3件：每获得1金币，有（欧气/2）%的概率将金币扔出去，造成金币加成50%的伤害",
            effect_type="change_data_every", attr_name="money_add", cd=1.0,
            fire_func="fire_money_bullet",
            fire_func_args={"const_rate": 0.5, "base_attr": "lucky", "cost_v": 1,
                            "cost_type": "money", "const_damage_rate": 0.5,
                            "damage_type": "money_add"},
            max_layer=0),
        row("b-s-10173",
            desc="黄金3件：每获得1枚金币有25%+（欧气/5）%的概率召唤大型金币从天而降，造成金币加成50%的伤害",
            effect_type="change_data_every", attr_name="money_add", cd=1.0,
            up_func="set_buff_attr_round", up_func_args={"attrName": "money_add"},
            fire_func="fire_big_coin",
            fire_func_args={**luck(25, 0.2), "damage_const_rate": 0.5,
                            "damage_type": "money_add"},
            max_layer=1),
        row("b-s-10163",
            desc="护士3件：每恢复2点生命值有50%+（欧气/5）%的概率发射8枚针头弹，造成生命值上限50%的伤害",
            effect_type="change_data_every", attr_name="hp_over_add", cd=2.0,
            up_func="set_buff_attr_round", up_func_args={"attrName": "hp_over_add"},
            fire_func="fire_nurse_bullet",
            fire_func_args={**luck(50, 0.2), "damage_const_rate": 0.5,
                            "damage_type": "max_hp", "distance": 1200,
                            "bullet_count": 8},
            max_layer=1),
        row("b-s-10233",
            desc="医生3件：每3秒生成血包，2.5秒后爆炸，造成期间回复量500%的伤害",
            effect_type="time", cd=3.0, target_type="f",
            fire_func="fire_blood_bag",
            fire_func_args={"damage_const_rate": 5.0, "alive_time": 3.0},
            max_layer=1),
        row("b-s-10093",
            desc="板甲3件：生命值不高于20时，自动恢复+1",
            buff_type="hp_condition", cd=20.0,
            fire_func="choose_one_attr",
            fire_func_args={"attrNameFull": "regeneration",
                            "attrNameNoFull": "regeneration", "attrType": "v",
                            "attrValueFull": 0, "attrValueNoFull": 1,
                            "fire_type": 0},
            down_func="clear_layer_count_attr", down_func_args={"count": 1},
            max_layer=1),
        row("b-s-101930",
            desc="蘑菇3件：自身体积增大20%",
            up_func="set_role_scale", up_func_args={"scale": 0.2},
            down_func="clear_role_scale", max_layer=1),
        row("b-s-101931",
            desc="蘑菇3件：移动速度-10%",
            weapon_type="overtime",
            up_func="set_attr",
            up_func_args={"attrName": "speed", "attrType": "v", "attrValue": -10},
            down_func="clear_attr", max_layer=1),
        row("b-s-101932",
            desc="蘑菇3件：移动时每秒踩出地震，造成自身生命上限50%的伤害",
            effect_type="time", cd=1.0,
            fire_func="fire_earthquake",
            fire_func_args={**luck(100, 0), "damage_type": "max_hp",
                            "damage_const_rate": 0.5},
            max_layer=1),
    ]


def build():
    parts = [attr_row(*t) for t in ATTR_TIERS]
    parts += combat_rows() + attack_count_rows() + counter_time_rows()
    return keyed(parts)


def main():
    assert len(ATTR_TIERS) == 84, len(ATTR_TIERS)
    write_fragment(__file__, build(), 105)


if __name__ == "__main__":
    main()
