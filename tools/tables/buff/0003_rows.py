#!/usr/bin/env python3
"""Writes the buff-table fragments 00-samples, 01-hero, 02-monster and 03-treasure.

Each fragment is one JSON object, row key -> row, rows in table order; every row
carries all 22 columns in schema order, with empty values where a row sets none.
Run from anywhere: python3 tools/tables/buff/0003_rows.py
"""
import json
import os
import sys

COLUMNS = [
    ("id", ""), ("desc", ""), ("buff_id", ""), ("alive_time", 0.0), ("cd", 0.0),
    ("buff_type", ""), ("buff_check", ""), ("effect_type", ""), ("inner_cd", 0.0),
    ("prob", 100), ("attr_name", ""), ("param", {}), ("hero_check", ""),
    ("weapon_type", ""), ("up_func", ""), ("up_func_args", {}), ("fire_func", ""),
    ("fire_func_args", {}), ("down_func", ""), ("down_func_args", {}),
    ("max_layer", 0), ("target_type", ""),
]
REAL_COLUMNS = {"alive_time", "cd", "inner_cd"}
INT_COLUMNS = {"prob", "max_layer"}
NAMES = [c for c, _ in COLUMNS]


def attr(name, value, kind="v"):
    """The attribute triple that set_attr-style handlers read, in table order."""
    return {"attrName": name, "attrType": kind, "attrValue": value}


def luck(prob, rate=0):
    """Chance part of handlers that roll against luck (base_attr is always lucky)."""
    return {"const_prob_rate": prob, "base_attr": "lucky", "const_rate": rate}


def cast(buffs, prob=100, rate=0, extend=0):
    """Arguments of target_buff."""
    args = {"buffs": list(buffs)}
    args.update(luck(prob, rate))
    args["extend_layer_count"] = extend
    return args


def coins(prob, rate, get_v, data_type="money", v_base=None):
    """Arguments of add_round_data."""
    args = {"data_type": data_type}
    args.update(luck(prob, rate))
    args["get_v"] = get_v
    if v_base is not None:
        args["v_base_attr"] = v_base
    return args


COUNT1 = {"count": 1}


def row(key, desc, **cols):
    unknown = set(cols) - set(NAMES)
    if unknown:
        raise ValueError(f"{key}: unknown columns {sorted(unknown)}")
    out = {}
    for name, empty in COLUMNS:
        if name == "id":
            value = '"' + key + '"'
        elif name == "desc":
            value = desc
        elif name == "buff_id":
            value = cols.get("buff_id", key)
        else:
            value = cols.get(name, empty)
            if isinstance(empty, (dict, list)) and value is empty:
                value = type(empty)()
        if name in REAL_COLUMNS:
            value = float(value)
        elif name in INT_COLUMNS:
            if not isinstance(value, int):
                raise ValueError(f"{key}: {name} must be an integer")
        out[name] = value
    return key, out


# ---------------------------------------------------------------- samples
SAMPLES = [
    row("b-90001", "示例：远程伤害+3，最多叠加5层，移除时逐层扣除",
        up_func="set_attr", up_func_args=attr("ranged_damage", 3),
        down_func="clear_layer_count_attr", down_func_args=dict(COUNT1), max_layer=5),
    row("b-90002", "示例：站立不动时每3秒攻击速度+50%，最多叠加5层，移动后清除",
        effect_type="stand_time", cd=3.0,
        fire_func="set_layer_attr", fire_func_args=attr("atk_speed", 50),
        down_func="clear_attr", max_layer=5),
    row("b-90003", "示例：每击杀50个敌人，暴击率+5%",
        effect_type="kill", cd=50.0,
        fire_func="set_attr", fire_func_args=attr("crit_rate", 5), max_layer=99),
    row("b-90004", "示例：射程随当前金币变化，每1金币射程+0.5，最多2层",
        effect_type="change_data", attr_name="money",
        up_func="change_set_attr_start", up_func_args=attr("atk_range", 0.5),
        fire_func="change_set_attr", fire_func_args=attr("atk_range", 0.5), max_layer=2),
    row("b-90005", "示例：暴击时额外发射1颗子弹，造成50%伤害，冷却3秒",
        buff_type="crit", target_type="f", effect_type="inner_cd", cd=3.0,
        fire_func="extra_bullet", fire_func_args={"damage_rate": 0.5}, max_layer=99),
    row("b-90006", "示例：流血，持续10秒，每秒受到(3+远程伤害)×200%的伤害",
        effect_type="time", alive_time=10.0, cd=1.0,
        fire_func="buff_damage",
        fire_func_args={"const_damage": 3, "const_rate": 2, "damage_type": "ranged_damage"},
        max_layer=99),
    row("b-90007", "示例：命中目标时触发，无效果",
        buff_type="hit", target_type="t", max_layer=1),
    row("b-90008", "示例：移动速度-30%，持续10秒",
        effect_type="time", alive_time=10.0,
        up_func="set_attr", up_func_args=attr("speed", -30),
        down_func="clear_attr", max_layer=99),
    row("b-90009", "示例：持续流血，每秒受到(1+近战伤害)×100%的伤害",
        effect_type="time", cd=1.0,
        fire_func="buff_damage",
        fire_func_args={"const_damage": 1, "const_rate": 1, "damage_type": "melee_damage"},
        max_layer=1),
]

# ---------------------------------------------------------------- hero skills
UP_PRICE = [5 + 10 * i for i in range(20)]  # 5, 15, ..., 195

HERO = [
    row("b-c-100200", "站立不动时射程+300，移动后失效",
        effect_type="stand_time", cd=0.01,
        fire_func="fire_set_attr", fire_func_args=attr("atk_range", 300),
        down_func="clear_fire_attr", max_layer=1),
    row("b-c-100201", "武器暴击时，发射1颗超远距离的穿透子弹，碰到墙壁时额外弹射4次，造成100%远程伤害。冷却3秒",
        effect_type="inner_cd", cd=3.0, buff_type="crit", target_type="f",
        fire_func="banana_gun_skill",
        fire_func_args={"damage_const_rate": 1, "damage_type": "ranged_damage",
                        "distance": 16000, "pierce_count": 100, "bullet_count": 1,
                        "bounce_count": 4, "texture": "projectiles/assets/bullet_15"},
        weapon_type="range", max_layer=1),
    row("b-c-100300", "每获得1金币，有25%概率对随机敌人造成100%欧气的伤害",
        effect_type="change_data_every", cd=1.0, attr_name="money_add",
        fire_func="random_damage",
        fire_func_args={"damage_const_rate": 1, "damage_type": "lucky", "prob": 25,
                        "const_rate": 0, "base_attr": "lucky"},
        max_layer=0),
    row("b-c-100301", "每获得1金币，有30%概率标记一个敌人，攻击被标记的敌人额外获得1金币。标记持续5秒",
        effect_type="change_data_every", cd=1.0, attr_name="money_add",
        fire_func="banana_thief_skill",
        fire_func_args={"prob": 30, "buffs": ["b-c-100302"]}, max_layer=0),
    row("b-c-100302", "金币标记：被攻击时掉落1金币，持续5秒",
        effect_type="time", cd=0.0, alive_time=5.0, buff_type="be_hit", target_type="f",
        fire_func="add_round_data", fire_func_args=coins(100, 0, 1), max_layer=1),
    row("b-c-100400", "每3秒种下一个毒菇，敌人靠近毒菇时爆炸，对范围造成100%的毒伤，并有100%的概率使敌人中毒",
        effect_type="time", cd=3.0,
        fire_func="fire_mushroom",
        fire_func_args={"damage_const_rate": 1, "damage_type": "poison_damage",
                        "bomb_buffs": ["b_poison"], "bomb_buff_const_prob_rate": 100,
                        "scale": 1.0},
        max_layer=0),
    row("b-c-100500", "近战武器每攻击10次，发动无敌斩，连续斩击10次，每次造成100%近战伤害",
        effect_type="weapon_atk_counter", cd=10.0,
        fire_func="omnislash",
        fire_func_args={"damage_const_rate": 1, "slash_count": 10, "damage_type": "melee_damage"},
        weapon_type="melee", max_layer=1),
    row("b-c-100501", "受到攻击时，无敌斩的攻击计数重新开始",
        buff_type="be_hit", target_type="t",
        fire_func="change_buff_attr_func",
        fire_func_args={"buff_id": "b-c-100500", "change_attr_name": "sum",
                        "change_v": "weapon_counter", "v": 0},
        max_layer=1),
    row("b-c-100600", "每5秒留下一个影子，影子与自身之间的连线对敌人造成25%最大生命的伤害，最多保留3个影子",
        effect_type="time", cd=5.0,
        fire_func="shadow_line",
        fire_func_args={"damage_const_rate": 0.25, "damage_type": "max_hp"}, max_layer=1),
    row("b-c-100700", "升级时不再出现3至5品质的属性，其权重并入2品质",
        up_func="clear_rarity_lv_attr", up_func_args={"rarity_list": [3, 4, 5]}, max_layer=1),
    row("b-c-100701", "悬赏任务附带的负面效果只有原来的20%",
        buff_type="reward_accept",
        up_func="reduce_reward_diff", up_func_args={"rate": 0.2, "buff_type": "reward"},
        param={"rate": 0.2}, max_layer=1),
    row("b-c-100702", "打开悬赏宝箱时，每个物品获得1次升级点数",
        buff_type="reward_box_open",
        fire_func="choose_attr_panel", fire_func_args={"count": 0}, max_layer=1),
    row("b-c-100800", "商店中可以花费金币提升道具品质，价格从5金币起每次+10，最高195金币",
        buff_type="shop_up", param={"up_price": UP_PRICE}, max_layer=0),
]

# ---------------------------------------------------------------- monster, hazard, poison
MONSTER = [
    row("b-m-100010", "怪物狂暴：伤害+25%，持续5秒",
        effect_type="time", alive_time=5.0, cd=0.0,
        up_func="set_attr", up_func_args=attr("damage_rate", 25),
        down_func="clear_attr", max_layer=1),
    row("b-m-100011", "怪物狂暴：移动速度+25%，持续5秒",
        effect_type="time", alive_time=5.0, cd=0.0,
        up_func="set_attr", up_func_args=attr("speed", 25),
        down_func="clear_attr", max_layer=1),
    row("b-map-100001", "油污：移动速度-30%，持续1秒",
        effect_type="time", alive_time=1.0, cd=1.0, buff_type="new_time",
        up_func="set_attr", up_func_args=attr("speed", -30),
        down_func="clear_attr", max_layer=1),
    row("b-map-100002", "奶油子弹：命中时使目标满屏奶油",
        buff_type="hit", target_type="t",
        fire_func="target_buff", fire_func_args=cast(["b-map-1000020"], 100, 0, 1),
        max_layer=1),
    row("b-map-1000020", "满屏奶油：屏幕被奶油遮挡，持续1秒",
        effect_type="time", alive_time=1.0, cd=0.0,
        up_func="set_cream_effect", up_func_args={}, max_layer=1),
    row("b-map-100003", "污水变异：伤害+20%",
        up_func="set_attr", up_func_args=attr("damage_rate", 20), max_layer=1),
    row("b-map-100004", "污水变异：移动速度+50%",
        up_func="set_attr", up_func_args=attr("speed", 50), max_layer=1),
    row("b_poison", "中毒：每秒受到50%毒伤，持续5秒，最多叠加10层",
        effect_type="time", alive_time=5.0, cd=1.0, buff_type="new_time",
        fire_func="buff_damage",
        fire_func_args={"const_damage": 0, "const_rate": 0.5, "damage_type": "poison_damage"},
        down_func="clear_buff_layer_count", max_layer=10),
]

# ---------------------------------------------------------------- treasures
def conv(name, value):
    """change_set_attr_start / change_set_attr pair with one triple."""
    return dict(up_func="change_set_attr_start", up_func_args=attr(name, value),
                fire_func="change_set_attr", fire_func_args=attr(name, value),
                down_func="clear_layer_count_attr", down_func_args=dict(COUNT1))


def kill_growth(name, value):
    return dict(effect_type="kill", cd=60.0,
                up_func="set_buff_attr_round", up_func_args={"attrName": "kill_normal"},
                fire_func="set_attr_layer_count", fire_func_args=attr(name, value),
                max_layer=99)


def baby(tscn, baby_type, **settings):
    args = {"tscn": tscn, "baby_type": baby_type}
    args.update(settings)
    return dict(up_func="new_baby", up_func_args=args, max_layer=0)


def skill_change(buff_id, field, v, max_layer=0):
    return dict(up_func="change_buff_attr_func",
                up_func_args={"buff_id": buff_id, "change_attr_name": field,
                              "change_v": field, "v": v},
                max_layer=max_layer)


def blind(name, value):
    return dict(effect_type="blind_eye",
                fire_func="set_attr_reset", fire_func_args=attr(name, value),
                down_func="clear_layer_count_attr", down_func_args=dict(COUNT1), max_layer=1)


def count_bonus(buff_type, n):
    return dict(buff_type=buff_type, fire_func="add_count",
                fire_func_args={"const_count": n}, max_layer=0)


TREASURE = [
    # wearing, stacking and wear-time effects
    row("b-t-200006", "商店价格-5%，最多生效4件",
        up_func="set_attr", up_func_args=attr("shop_price_rate", -5),
        down_func="clear_layer_count_attr", down_func_args=dict(COUNT1), max_layer=4),
    row("b-t-200021", "拾取范围+30%",
        up_func="set_attr_collector", up_func_args=attr("pick_up_rate", 30),
        down_func="clear_layer_count_attr_collector", down_func_args=dict(COUNT1), max_layer=0),
    row("b-t-200033", "获得1次免费刷新商店",
        up_func="set_round_data", up_func_args={"data_type": "refresh_free_count", "get_v": 1},
        max_layer=0),
    row("b-t-300001", "房间尺寸缩小10%，最多生效3件",
        buff_type="start_stage",
        up_func="set_attr", up_func_args=attr("room_size_rate", -0.1),
        fire_func="set_room_size", fire_func_args={},
        down_func="clear_layer_count_attr", down_func_args=dict(COUNT1), max_layer=3),
    row("b-t-400002", "子弹弹射次数+2，最多生效5件",
        up_func="set_attr", up_func_args=attr("bounce_count", 2),
        down_func="clear_layer_count_attr", down_func_args=dict(COUNT1), max_layer=5),
    row("b-t-500002", "所有套装的件数+1，最多生效4件",
        up_func="set_suit_attr", up_func_args=attr("suit_instead_count", 1),
        down_func="clear_layer_count_attr_suit", down_func_args=dict(COUNT1), max_layer=4),
    row("b-t-300027", "锁定当前最大生命，之后无法再提高",
        up_func="lock_max_attr", up_func_args={"attrName": "max_hp"}, max_layer=0),
    row("b-t-300028", "锁定当前移动速度，之后无法再提高",
        up_func="lock_max_attr", up_func_args={"attrName": "speed"}, max_layer=0),
    row("b-t-300029", "锁定当前护甲，之后无法再提高",
        up_func="lock_max_attr", up_func_args={"attrName": "def"}, max_layer=0),
    row("b-t-300055", "最大生命不会低于50",
        up_func="lock_min_attr", up_func_args={"attrName": "max_hp", "v": 50}, max_layer=0),
    row("b-t-300056", "伤害不会低于0",
        up_func="lock_min_attr", up_func_args={"attrName": "damage_rate", "v": 0}, max_layer=0),
    row("b-t-300057", "移动速度不会低于0",
        up_func="lock_min_attr", up_func_args={"attrName": "speed", "v": 0}, max_layer=0),
    row("b-t-300058", "命中不会低于0",
        up_func="lock_min_attr", up_func_args={"attrName": "hit_rate", "v": 0}, max_layer=0),

    # hit, crit and attack-count triggers
    row("b-t-100018", "穿刺武器命中时，有30%概率使敌人中毒",
        buff_type="hit", target_type="t", weapon_type="pierce",
        fire_func="target_buff", fire_func_args=cast(["b_poison"], 30, 0, 0), max_layer=0),
    row("b-t-100030", "命中时使敌人减速",
        buff_type="hit", target_type="t",
        fire_func="target_buff", fire_func_args=cast(["b-t-1000301"], 100, 0, 1), max_layer=3),
    row("b-t-1000301", "减速：移动速度-10%，持续3秒，最多叠加3层",
        effect_type="time", alive_time=3.0, buff_type="new_time_add",
        up_func="set_time_attr", up_func_args=attr("speed", -10),
        down_func="clear_attr", down_func_args={}, max_layer=3),
    row("b-t-200019", "对中毒的敌人伤害+10%",
        buff_type="hit", target_type="f-attr",
        fire_func="damage_attr_check",
        fire_func_args={"check_buff": "b_poison", "attr_name": "damage_rate", "attr_v": 10},
        max_layer=0),
    row("b-t-300014", "中毒的伤害频率加快15%，最多生效3件",
        buff_type="change_buff_attr", target_type="t",
        fire_func_args={"buff_id": "b_poison", "attr_name": "fire_time_rate",
                        "attr_v": 15, "attr_type": "%"},
        max_layer=3),
    row("b-t-300015", "命中时标记敌人，被标记的敌人被击退撞墙时爆炸",
        buff_type="hit", target_type="t",
        fire_func="target_buff", fire_func_args=cast(["b-t-3000151"], 100, 0, 1), max_layer=0),
    row("b-t-3000151", "撞击标记：被击退撞到障碍时爆炸，每层造成25%近战伤害",
        buff_type="collision", alive_time=0.4,
        fire_func="invisible_bomb",
        fire_func_args={"const_rate": 0.25, "damage_type": "melee_damage"}, max_layer=0),
    row("b-t-300033", "命中时有20%+欧气×0.2%的概率使敌人破甲",
        buff_type="hit", target_type="t",
        fire_func="target_buff", fire_func_args=cast(["b-t-3000331"], 20, 0.2, 1), max_layer=5),
    row("b-t-3000331", "破甲：护甲-5，持续4秒，最多叠加5层",
        effect_type="time", alive_time=4.0, buff_type="new_time_add",
        up_func="set_time_attr", up_func_args=attr("def", -5),
        down_func="clear_attr", down_func_args={}, max_layer=5),
    row("b-t-300037", "命中时有20%概率对随机敌人造成25%最大生命的伤害",
        buff_type="hit", target_type="f",
        fire_func="random_damage",
        fire_func_args={"damage_const_rate": 0.25, "damage_type": "max_hp", "prob": 20,
                        "const_rate": 0, "base_attr": "lucky"},
        max_layer=0),
    row("b-t-300004", "暴击时发射1颗穿透子弹，造成50%最大生命的伤害，冷却3秒",
        buff_type="crit", target_type="f", effect_type="inner_cd", cd=3.0,
        fire_func="inner_cd_extra_bullet",
        fire_func_args={"damage_const_rate": 0.5, "damage_type": "max_hp", "distance": 1000,
                        "pierce_count": 10, "bullet_count": 1},
        max_layer=99),
    row("b-t-300006", "暴击时有10%+欧气×0.33%的概率恢复1点生命",
        buff_type="crit", target_type="f", effect_type="inner_cd", cd=1.0, prob=10,
        fire_func="prob_heal",
        fire_func_args={"base_attr": "lucky", "const_rate": 0.33, "get_v": 1}, max_layer=1),
    row("b-t-300048", "暴击时有30%+欧气×0.2%的概率对随机敌人造成等级×2的伤害",
        buff_type="crit", target_type="f",
        fire_func="random_damage",
        fire_func_args={"damage_const_rate": 2, "damage_type": "level", "prob": 30,
                        "base_attr": "lucky", "const_rate": 0.2},
        max_layer=0),
    row("b-t-300050", "暴击时有30%+欧气×0.2%的概率掉落1金币",
        buff_type="crit", target_type="f",
        fire_func="add_round_data", fire_func_args=coins(30, 0.2, 1), max_layer=0),
    row("b-t-300016", "每攻击10次，向四周发射8颗子弹，每颗造成30%最大生命的伤害",
        effect_type="weapon_atk_counter", cd=10.0,
        fire_func="extra_bullet",
        fire_func_args={"damage_const_rate": 0.3, "damage_type": "max_hp", "distance": 1000,
                        "pierce_count": 0, "bullet_count": 8},
        max_layer=0),

    # hurt, dodge, self-damage, enemy and poison-field triggers
    row("b-t-300008", "每次受到攻击，伤害永久+0.1%",
        buff_type="be_hit", target_type="t",
        fire_func="set_attr", fire_func_args=attr("damage_rate", 0.1), max_layer=0),
    row("b-t-300018", "受到攻击时掉落1金币，最多生效5件",
        buff_type="be_hit", target_type="t",
        fire_func="add_round_data", fire_func_args=coins(100, 1, 1), max_layer=5),
    row("b-t-300054", "受到攻击时，伤害+25%，持续5秒",
        buff_type="be_hit", target_type="t",
        fire_func="target_buff", fire_func_args=cast(["b-t-3000540"], 100, 0, 0), max_layer=1),
    row("b-t-3000540", "愤怒：伤害+25%，持续5秒",
        effect_type="time", alive_time=5.0, buff_type="new_time",
        up_func="set_time_attr", up_func_args=attr("damage_rate", 25),
        down_func="clear_attr", down_func_args={}, max_layer=1),
    row("b-t-300030", "闪避成功时有50%概率恢复5点生命",
        buff_type="dodge", target_type="t", prob=50,
        fire_func="prob_heal",
        fire_func_args={"base_attr": "lucky", "const_rate": 0, "get_v": 5}, max_layer=1),
    row("b-t-300052", "闪避成功时，攻击速度+20%，持续5秒",
        buff_type="dodge", target_type="t",
        fire_func="target_buff", fire_func_args=cast(["b-t-3000520"], 100, 0, 0), max_layer=1),
    row("b-t-3000520", "疾速：攻击速度+20%，持续5秒",
        effect_type="time", alive_time=5.0, buff_type="new_time",
        up_func="set_time_attr", up_func_args=attr("atk_speed", 20),
        down_func="clear_attr", down_func_args={}, max_layer=1),
    row("b-t-200020", "每秒对自己造成(1+近战伤害)的伤害",
        effect_type="time", cd=1.0,
        fire_func="buff_damage",
        fire_func_args={"const_damage": 1, "const_rate": 1, "damage_type": "melee_damage"},
        max_layer=1),
    row("b-t-300007", "每2秒失去1点生命，无视护甲",
        effect_type="time", cd=2.0,
        fire_func="buff_damage",
        fire_func_args={"const_damage": 1, "const_rate": 1, "damage_type": "pure_damage"},
        max_layer=0),
    row("b-t-3000110", "敌人移动速度+10%",
        buff_type="enemy",
        fire_func="set_attr_layer_count", fire_func_args=attr("speed", 10), max_layer=1),
    row("b-t-3000111", "敌人伤害+10%",
        buff_type="enemy",
        fire_func="set_attr_layer_count", fire_func_args=attr("damage_rate", 10), max_layer=1),
    row("b-t-200022", "身边环绕毒雾，接触的敌人会中毒",
        up_func="add_colli_buffs_host",
        up_func_args={"alive_time": 99999, "buff_ids": ["b_poison"], "scale": 1, "bind": 1},
        max_layer=0),
    row("b-t-400004", "每关开始时，全屏毒雾持续10秒，使敌人中毒",
        buff_type="start_stage",
        fire_func="add_room_buffs_host",
        fire_func_args={"alive_time": 10, "buff_ids": ["b_poison"], "scale": 100, "bind": 1},
        down_func="del_room_buffs_host", down_func_args={}, max_layer=0),

    # kill counters, run counters, stage settlement and shop triggers
    row("b-t-400001", "每击杀60个敌人，暴击率+1%", **kill_growth("crit_rate", 1)),
    row("b-t-400007", "每击杀60个敌人，攻击速度+1%", **kill_growth("atk_speed", 1)),
    row("b-t-400008", "每击杀60个敌人，最大生命+2", **kill_growth("max_hp", 2)),
    row("b-t-400009", "每击杀60个敌人，伤害+1%", **kill_growth("damage_rate", 1)),
    row("b-t-300002", "击杀敌人时有15%概率掉落1金币",
        effect_type="change_data_every", cd=1.0, attr_name="kill_normal",
        fire_func="add_round_data", fire_func_args=coins(15, 0, 1), max_layer=0),
    row("b-t-300010", "击杀敌人时有25%概率对随机敌人造成50%欧气的伤害",
        effect_type="change_data_every", cd=1.0, attr_name="kill_normal",
        fire_func="random_damage",
        fire_func_args={"damage_const_rate": 0.5, "damage_type": "lucky", "prob": 25,
                        "const_rate": 0, "base_attr": "lucky"},
        max_layer=0),
    row("b-t-300017", "金币增加时有20%+欧气×0.2%的概率额外掉落1金币，最多生效5件",
        effect_type="change_data_every", cd=1.0, attr_name="money",
        fire_func="add_round_data", fire_func_args=coins(20, 0.2, 1), max_layer=5),
    row("b-t-300036", "获得金币时有20%概率对随机敌人造成20%金币加成的伤害",
        effect_type="change_data_every", cd=1.0, attr_name="money_add",
        fire_func="random_damage",
        fire_func_args={"damage_const_rate": 0.2, "damage_type": "money_add", "prob": 20,
                        "const_rate": 0, "base_attr": "lucky"},
        max_layer=0),
    row("b-t-200035", "每刷新1次商店，欧气+1",
        effect_type="change_data_every_all", cd=1.0, attr_name="refresh_shop_c",
        fire_func="set_attr", fire_func_args=attr("lucky", 1), max_layer=0),
    row("b-t-300059", "每刷新1次商店，金币加成+5，最多生效2件",
        effect_type="change_data_every_all", cd=1.0, attr_name="refresh_shop_c",
        up_func="set_buff_attr_round", up_func_args={"attrName": "refresh_shop_c"},
        fire_func="set_attr", fire_func_args=attr("money_add", 5), max_layer=2),
    row("b-t-400020", "每消耗500金币，随机获得1项升级属性",
        effect_type="change_data_every_all", cd=500.0, attr_name="money_cost",
        up_func="set_buff_attr_round", up_func_args={"attrName": "money_cost"},
        fire_func="add_random_attr", fire_func_args={}, max_layer=1),
    row("b-t-300009", "每关结束时，伤害永久+3%",
        buff_type="end_stage",
        fire_func="set_attr_layer_count", fire_func_args=attr("damage_rate", 3), max_layer=1),
    row("b-t-300035", "每关结束时，金币加成永久+欧气×0.3",
        buff_type="end_stage",
        fire_func="set_attr_layer_count_base",
        fire_func_args={"attrName": "money_add", "attrType": "v", "attrValue": 0.3,
                        "baseAttrName": "lucky"},
        max_layer=1),
    row("b-t-200032", "每关结束时，获得等同于金币加成的经验",
        buff_type="end_stage",
        fire_func="add_round_data",
        fire_func_args=coins(100, 0, 1, data_type="exp", v_base="money_add"), max_layer=0),
    row("b-t-300053", "购买道具时有20%概率免费",
        buff_type="shop_buy", prob=20,
        fire_func="calc_cost_rate", fire_func_args={"const_rate": 0}, max_layer=1),
    row("b-t-400021", "购买宝物时有15%概率额外获得1件",
        buff_type="shop_buy_count", prob=15,
        fire_func="add_count", fire_func_args={"const_count": 1}, max_layer=1),
    row("b-t-300061", "完成悬赏获得道具时有25%概率额外获得1件",
        buff_type="reward_box_add", prob=25,
        fire_func="add_count", fire_func_args={"const_count": 1}, max_layer=1),
    row("b-t-300060", "打开箱子时，获得等同于金币加成的金币",
        buff_type="box_open",
        fire_func="add_round_data",
        fire_func_args=coins(100, 0, 1, v_base="money_add"), max_layer=1),

    # derived and conditional attribute grants
    row("b-t-300005", "每1点金币加成，射程+1", effect_type="change_attr", attr_name="money_add",
        max_layer=1, **conv("atk_range", 1)),
    row("b-t-300031", "每1%移动速度，伤害+0.5%", effect_type="change_attr", attr_name="speed",
        max_layer=1, **conv("damage_rate", 0.5)),
    row("b-t-300032", "每1%闪避，攻击速度+0.5%", effect_type="change_attr", attr_name="dodge",
        max_layer=1, **conv("atk_speed", 0.5)),
    row("b-t-300049", "每1%暴击率，移动速度+0.5%", effect_type="change_attr", attr_name="crit_rate",
        max_layer=1, **conv("speed", 0.5)),
    row("b-t-300051", "每1%命中，伤害-1%", effect_type="change_attr", attr_name="hit_rate",
        max_layer=1, **conv("damage_rate", -1)),
    row("b-t-400003", "每1点射程，远程伤害+0.03", effect_type="change_attr", attr_name="atk_range",
        up_func="change_set_attr_start", up_func_args=attr("ranged_damage", 0.05),
        fire_func="change_set_attr", fire_func_args=attr("ranged_damage", 0.03),
        down_func="clear_layer_count_attr", down_func_args=dict(COUNT1), max_layer=1),
    row("b-t-5000150", "每穿戴1种套装，最大生命+5", effect_type="diff_suit_count",
        max_layer=0, **conv("max_hp", 5)),
    row("b-t-5000151", "每穿戴1种套装，伤害+5%", effect_type="diff_suit_count",
        max_layer=0, **conv("damage_rate", 5)),
    row("b-t-5000152", "每穿戴1种套装，移动速度+5%", effect_type="diff_suit_count",
        max_layer=0, **conv("speed", 5)),
    row("b-t-5000153", "每穿戴1种套装，攻击速度+5%", effect_type="diff_suit_count",
        max_layer=0, **conv("atk_speed", 5)),
    row("b-t-5000154", "每穿戴1种套装，暴击率+5%", effect_type="diff_suit_count",
        max_layer=0, **conv("crit_rate", 5)),
    row("b-t-400014", "满血时闪避+20%，不满血时闪避-20%",
        buff_type="hp_condition", cd=0.0,
        up_func="set_attr", up_func_args=attr("dodge", 20),
        fire_func="choose_one_attr",
        fire_func_args={"attrNameFull": "dodge", "attrNameNoFull": "dodge", "attrType": "v",
                        "attrValueFull": 20, "attrValueNoFull": -20, "fire_type": 0},
        down_func="clear_layer_count_attr", down_func_args=dict(COUNT1), max_layer=1),
    row("b-t-4000130", "视野受限时，攻击必定命中", **blind("must_hit", 1)),
    row("b-t-4000131", "视野受限时，闪避+15%", **blind("dodge", 15)),
    row("b-t-4000132", "视野受限时，移动速度+15%", **blind("speed", 15)),
    row("b-t-4000133", "视野受限时，伤害+15%", **blind("damage_rate", 15)),
    row("b-t-300003", "站立不动时攻击速度+30%",
        effect_type="stand_time", cd=0.01,
        fire_func="fire_set_attr", fire_func_args=attr("atk_speed", 30),
        down_func="clear_fire_attr", down_func_args={}, max_layer=1),
    row("b-t-300034", "站立不动时闪避+30%",
        effect_type="stand_time", cd=0.1,
        fire_func="fire_set_attr", fire_func_args=attr("dodge", 30),
        down_func="clear_fire_attr", down_func_args={}, max_layer=1),
    row("b-t-500013", "每10秒随机获得一种加成：伤害+20%、护甲+10、移动速度+20%、闪避+20%或攻击速度+30%",
        effect_type="time", cd=10.0,
        fire_func="rand_set_attr",
        fire_func_args={"attrList": [["damage_rate", 20], ["def", 10], ["speed", 20],
                                     ["dodge", 20], ["atk_speed", 30]]},
        max_layer=1),

    # hero-skill bonuses
    row("b-t-500006", "无敌斩的斩击次数+5", **count_bonus("omnislash_cut_count", 5)),
    row("b-t-500007", "影子的数量上限+1", **count_bonus("shadowline_count", 1)),
    row("b-t-500008", "每次多种下1个毒菇", **count_bonus("fire_mushroom_count", 1)),
    row("b-t-500010", "香蕉枪技能多发射1颗子弹", **count_bonus("banana_gun_skill_count", 1)),
    row("b-t-300038", "毒菇的爆炸范围+25%", **skill_change("b-c-100400", "scale", 0.25)),
    row("b-t-300039", "影子连线的伤害+5%最大生命", **skill_change("b-c-100600", "dam_rate", 0.05)),
    row("b-t-300040", "无敌斩所需的攻击次数-2，最多生效3件",
        **skill_change("b-c-100500", "cd", -2, max_layer=3)),
    row("b-t-300043", "香蕉枪技能子弹的伤害+15%", **skill_change("b-c-100201", "dam_rate", 0.15)),
    row("b-t-500012", "标记敌人时，5秒内每秒掉落1金币",
        buff_type="banana_thief_skill",
        fire_func="target_buff", fire_func_args=cast(["b-t-5000120"], 100, 0, 1), max_layer=0),
    row("b-t-5000120", "招财：每秒掉落1金币，持续5秒",
        effect_type="time", alive_time=5.0, cd=1.0, target_type="f",
        fire_func="add_round_data", fire_func_args=coins(100, 0, 1), max_layer=1),
    row("b-t-300042", "每次升级商店道具，有25%+欧气×0.2%的概率获得等同于金币加成的金币",
        buff_type="shop_up_use",
        fire_func="add_round_data", fire_func_args=coins(25, 0.2, 1, v_base="money_add"),
        max_layer=0),
    row("b-t-500011", "商店升级道具的次数+2",
        hero_check="1008",
        up_func="set_attr", up_func_args=attr("shop_item_up_count", 2),
        down_func="clear_layer_count_attr", down_func_args=dict(COUNT1), max_layer=0),
    row("b-t-300041", "角色1007：每个悬赏任务结束时获得50金币",
        buff_type="end_reward", hero_check="1007",
        fire_func="add_round_data", fire_func_args=coins(100, 1, 50), max_layer=0),

    # followers
    row("b-t-300044", "获得一个减速宝宝，每3秒使周围的敌人减速",
        **baby("follower/slow_baby/slow_baby_follower", "follow", atk_cd=3.0)),
    row("b-t-300045", "获得一个环绕的坚果宝宝，可以阻挡敌人的子弹",
        **baby("follower/nut_baby/nut_baby_follower", "circle")),
    row("b-t-300046", "获得一个护士宝宝，每3秒随机恢复0至2点生命",
        **baby("follower/nurse_baby/nurse_baby_follower", "follow", atk_cd=3.0,
               heal_list=[0, 1, 2], heal_range=600)),
    row("b-t-300047", "获得一个近战宝宝，每秒攻击敌人，造成50%近战伤害",
        **baby("follower/melee_baby/melee_baby_follower", "follow", atk_cd=1.0, damage_rate=0.5)),
    row("b-t-400010", "获得一个远程宝宝，每秒射击敌人，造成50%远程伤害",
        **baby("follower/ranged_baby/ranged_baby_follower", "follow", atk_cd=1.0, damage_rate=0.5)),
    row("b-t-400011", "获得一个毒宝宝，每1.5秒投掷毒孢子，造成50%毒伤",
        **baby("follower/poison_baby/poison_baby_follower", "follow", atk_cd=1.5, damage_rate=0.5)),
    row("b-t-500014", "获得一个激光宝宝，每2秒发射激光，造成25%最大生命的伤害",
        **baby("follower/laser_baby/laser_baby_follower", "follow", atk_cd=2.0, damage_rate=0.25)),
    row("b-t-3000440", "减速：移动速度-30%，持续3秒",
        effect_type="time", alive_time=3.0,
        up_func="set_attr", up_func_args=attr("speed", -30),
        down_func="clear_attr", down_func_args={}, max_layer=1),
    row("b-t-4000120", "每有1个宝宝，伤害+3%", effect_type="baby_count",
        max_layer=0, **conv("damage_rate", 3)),
    row("b-t-4000121", "每有1个宝宝，移动速度+2%", effect_type="baby_count",
        max_layer=0, **conv("speed", 2)),
    row("b-t-4000122", "每有1个宝宝，攻击速度+2%", effect_type="baby_count",
        max_layer=0, **conv("atk_speed", 2)),
]

FRAGMENTS = [
    ("00-samples.json", SAMPLES, 9),
    ("01-hero.json", HERO, 13),
    ("02-monster.json", MONSTER, 8),
    ("03-treasure.json", TREASURE, 102),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, rows, expected in FRAGMENTS:
        table = {}
        for key, r in rows:
            if key in table:
                sys.exit(f"{name}: duplicate key {key}")
            table[key] = r
        if len(table) != expected:
            sys.exit(f"{name}: {len(table)} rows, expected {expected}")
        with open(os.path.join(here, name), "w", encoding="utf-8") as f:
            json.dump(table, f, ensure_ascii=False, indent=1)
            f.write("\n")
        print(f"{name}: {len(table)} rows")


if __name__ == "__main__":
    main()
