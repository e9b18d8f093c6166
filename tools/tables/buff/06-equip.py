#!/usr/bin/env python3
"""Writes 06-equip.json: the unique-equipment rows of the buff table (keys "b-e-").

A unique piece names its main row by its own six digits; a main row that casts
further buffs names sub-rows of one more digit. Sub-rows cast on the wearer are
not removed with the piece: they run out by themselves. First the rows worn as
grants or fired by time, then the rows fired by combat events and run counters.
Run by hand: python3 tools/tables/buff/06-equip.py
"""
import json
import os

from buffrow import row  # noqa: E402  (the shared row builder)


def cast_self(buffs):
    # A cast that always succeeds and passes on the caster's layer count.
    return {"buffs": buffs, "const_prob_rate": 100, "base_attr": "lucky",
            "const_rate": 0, "extend_layer_count": 1}


def attr(name, value):
    return {"attrName": name, "attrType": "v", "attrValue": value}


def worn_and_timed_rows():
    return [
        row("b-e-300051",
            desc="剧毒蛙掌：每1秒在脚下留下毒池，持续9秒，进入的敌人会中毒",
            effect_type="time", cd=1.0,
            fire_func="fire_poison_pool",
            fire_func_args={"alive_time": 9, "buff_ids": ["b_poison"]},
            max_layer=1),
        row("b-e-300151",
            desc="爆反装甲：每3秒获得一层爆反护盾",
            effect_type="time", cd=3.0, target_type="f",
            fire_func="target_buff", fire_func_args=cast_self(["b-e-3001510"]),
            max_layer=1),
        row("b-e-3001510",
            desc="爆反护盾：受到伤害时发生冲击波，造成200%近战伤害，然后失去一层护盾",
            buff_type="be_hit", target_type="t",
            fire_func="body_shock_wave",
            fire_func_args={"const_rate": 2, "damage_type": "melee_damage",
                            "knockback": 1.0, "destroy": 1},
            max_layer=1),
        row("b-e-300351",
            desc="火箭靴：每5秒点燃火箭3秒，移动速度+100%、护甲+5，并撞伤接触的敌人",
            effect_type="time", cd=5.0, target_type="f",
            fire_func="target_buff",
            fire_func_args=cast_self(["b-e-3003510", "b-e-3003511", "b-e-3003512"]),
            max_layer=1),
        row("b-e-3003510",
            desc="火箭加速：移动速度+100%，持续3秒",
            effect_type="time", alive_time=3.0, param={"aura": "speed"},
            up_func="set_attr", up_func_args=attr("speed", 100),
            down_func="clear_attr", max_layer=1),
        row("b-e-3003511",
            desc="火箭加速：护甲+5，持续3秒",
            effect_type="time", alive_time=3.0,
            up_func="set_attr", up_func_args=attr("def", 5),
            down_func="clear_attr", max_layer=1),
        row("b-e-3003512",
            desc="火箭冲撞：3秒内接触的敌人受到生命上限50%的伤害",
            effect_type="time", alive_time=3.0,
            up_func="add_colli_dam",
            up_func_args={"damage_const_rate": 0.5, "damage_type": "max_hp",
                          "alive_time": 3},
            max_layer=0),
        row("b-e-300551",
            desc="黑洞腰带：每5秒在随机位置生成黑洞，吸引周围敌人，持续3秒",
            effect_type="time", cd=5.0,
            fire_func="black_hole",
            fire_func_args={"alive_time": 3.0, "instensity": 16},
            max_layer=0),
        row("b-e-300851",
            desc="子弹头眼镜：远程武器的子弹数+1",
            up_func="set_attr", up_func_args=attr("ranged_bullet_count", 1),
            down_func="clear_attr", max_layer=1),
        row("b-e-300951",
            desc="巨人腰带：范围攻击型武器的范围+50%",
            up_func="set_attr", up_func_args=attr("area_w_rate", 0.5),
            down_func="clear_attr", max_layer=1),
        row("b-e-301251",
            desc="小鸡头套：每4秒下一个蛋，敌人靠近时放出小鸡火焰，每0.4秒造成生命上限15%的伤害，持续4秒",
            effect_type="time", cd=4.0,
            fire_func="egg_bomb",
            fire_func_args={"alive_time": 4, "effect_cd": 0.4,
                            "damage_const_rate": 0.15, "damage_type": "max_hp"},
            max_layer=1),
        row("b-e-301751",
            desc="钻石甲：每持有1件稀有度不低于5的武器、装备或宝物，伤害+5%",
            effect_type="rarity_wear", param={"rarity": 5},
            up_func="change_set_attr_start",
            up_func_args=attr("damage_rate", 5),
            fire_func="change_set_attr",
            fire_func_args=attr("damage_rate", 5),
            down_func="clear_layer_count_attr", down_func_args={"count": 1},
            max_layer=0),
        row("b-e-302051",
            desc="橡胶服：子弹弹射次数+2",
            up_func="set_attr", up_func_args=attr("bounce_count", 2),
            down_func="clear_layer_count_attr", down_func_args={"count": 1},
            max_layer=5),
        row("b-e-302151",
            desc="疫医面具：每8秒释放瘟疫，2秒内全场敌人中毒",
            effect_type="time", cd=8.0,
            fire_func="add_room_buffs_host",
            fire_func_args={"alive_time": 2, "buff_ids": ["b_poison"],
                            "scale": 100, "bind": 1},
            max_layer=0),
        row("b-e-302251",
            desc="能源眼镜：持续攻击类武器的攻击频率+30%",
            up_func="set_attr", up_func_args=attr("effect_speed", 0.3),
            down_func="clear_layer_count_attr", down_func_args={"count": 1},
            max_layer=5),
    ]


def combat_and_counter_rows():
    return [
        row("b-e-300251",
            desc="炸弹眼镜：每获得1金币有20%+（欧气/5）%的概率引发爆炸，造成金币加成25%的伤害，冷却1秒",
            effect_type="change_data_every", cd=1.0, attr_name="money_add",
            inner_cd=1.0,
            fire_func="fire_bomb",
            fire_func_args={"const_prob_rate": 20, "base_attr": "lucky",
                            "const_rate": 0.2, "damage_const_rate": 0.25,
                            "damage_type": "money_add"},
            max_layer=1),
        row("b-e-300451",
            desc="忍者护额：每损失20点生命值，闪避+25%、移动速度+50%，持续5秒",
            effect_type="change_data_every", cd=20.0, attr_name="hp_lose",
            fire_func="target_buff",
            fire_func_args=cast_self(["b-e-3004510", "b-e-3004511"]),
            max_layer=1),
        row("b-e-3004510",
            desc="忍者：闪避+25%，持续5秒",
            effect_type="time", alive_time=5.0, param={"aura": "dodge"},
            up_func="set_time_attr", up_func_args=attr("dodge", 25),
            down_func="clear_attr", max_layer=1),
        row("b-e-3004511",
            desc="忍者：移动速度+50%，持续5秒",
            effect_type="time", alive_time=5.0,
            up_func="set_time_attr", up_func_args=attr("speed", 50),
            down_func="clear_attr", max_layer=1),
        row("b-e-300651",
            desc="蕉巴达护胫：武器命中时有25%的概率发射飞踢，造成100%近战伤害",
            buff_type="hit", target_type="f",
            effect_type="inner_cd", cd=1.0, prob=25,
            fire_func="foot_bullet",
            fire_func_args={"damage_type": "melee_damage", "damage_const_rate": 1,
                            "distance": 400},
            max_layer=1),
        row("b-e-300751",
            desc="双鹰护额：武器命中时有25%的概率扔出2把回旋手枪，造成50%远程伤害，冷却1秒",
            buff_type="hit", target_type="f",
            effect_type="inner_cd", cd=1.0, prob=25,
            fire_func="pistol_is_bullet",
            fire_func_args={"damage_type": "ranged_damage", "damage_const_rate": 0.5,
                            "distance": 1000, "speed": 800, "bullet_count": 2},
            max_layer=1),
        row("b-e-301051",
            desc="毅力头带：受到致命伤害时保留1点生命，并在2秒内回复20点生命，每关限1次，第1关无效",
            buff_type="dead",
            fire_func="one_room_target_buff",
            fire_func_args=cast_self(["b-e-3010510"]),
            max_layer=1),
        row("b-e-3010510",
            desc="毅力：每0.2秒回复2点生命值，持续2秒",
            effect_type="time", cd=0.2, alive_time=2.0,
            fire_func="prob_heal",
            fire_func_args={"base_attr": "lucky", "const_rate": 0, "get_v": 2},
            max_layer=0),
        row("b-e-301151",
            desc="魔女翅膀：闪避时引发爆炸，造成50%近战伤害",
            buff_type="dodge", target_type="t",
            fire_func="fire_bomb",
            fire_func_args={"const_prob_rate": 100, "base_attr": "lucky",
                            "const_rate": 0, "damage_const_rate": 0.5,
                            "damage_type": "melee_damage"},
            max_layer=1),
        row("b-e-301351",
            desc="尖刺靴：受到伤害时对攻击者造成护甲200%的反伤",
            buff_type="be_hit", target_type="t",
            fire_func="anti_buff_damage",
            fire_func_args={"const_damage": 0, "const_rate": 2, "damage_type": "def"},
            max_layer=1),
        row("b-e-301451",
            desc="废料腰带：每获得1金币有30%的概率触发剧毒新星，发射10枚毒弹，造成50%毒伤并使敌人中毒",
            effect_type="change_data_every", cd=1.0, attr_name="money_add",
            fire_func="poison_nova",
            fire_func_args={"const_prob_rate": 30, "base_attr": "lucky",
                            "const_rate": 0, "damage_const_rate": 0.5,
                            "distance": 1000, "damage_type": "poison_damage",
                            "bullet_count": 10, "buffs": ["b_poison"]},
            max_layer=1),
        row("b-e-301551",
            desc="不稳定瓦斯罐：受到伤害时释放毒气3秒，每0.4秒造成50%毒伤，有25%的概率使敌人中毒，冷却6秒",
            buff_type="be_hit", target_type="t",
            effect_type="inner_cd", cd=6.0,
            fire_func="poison_jacket",
            fire_func_args={"alive_time": 3.0, "damage_type": "poison_damage",
                            "buffs": ["b_poison"], "effect_cd": 0.4,
                            "damage_const_rate": 0.5, "buff_prob": 0.25},
            max_layer=1),
        row("b-e-301951",
            desc="弹簧腰带：武器命中时给敌人叠加一层弹簧标记",
            buff_type="hit", target_type="t",
            fire_func="target_buff", fire_func_args=cast_self(["b-e-3019511"]),
            max_layer=0),
        row("b-e-3019511",
            desc="弹簧标记：被击退撞到墙壁或敌人时爆炸，每层造成100%近战伤害",
            buff_type="collision", alive_time=0.4,
            fire_func="invisible_bomb",
            fire_func_args={"const_rate": 1, "damage_type": "melee_damage"},
            max_layer=0),
    ]


def build():
    rows = {}
    for r in worn_and_timed_rows() + combat_and_counter_rows():
        key = r["buff_id"]
        assert key not in rows, key
        rows[key] = r
    return rows


def main():
    rows = build()
    assert len(rows) == 29, len(rows)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "06-equip.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(rows, f, ensure_ascii=False, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
