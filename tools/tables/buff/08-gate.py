#!/usr/bin/env python3
"""Writes 08-gate.json: the gate rows of the buff table (keys "b-g-").

The gold gate's row fires once at the stage settlement; the strong-enemy rows go
on every enemy of the stage; the experience row lives on the player for one stage
and its removal takes the whole grant back.
Run by hand: python3 tools/tables/buff/08-gate.py
"""

from buffrow import keyed, row, write_fragment  # shared by the fragments



def strong_enemy(key, attr, desc):
    return row(
        key,
        desc=desc,
        up_func="set_attr",
        up_func_args={"attrName": attr, "attrType": "%", "attrValue": 25},
        down_func="clear_layer_count_attr",
        down_func_args={"count": 1},
        max_layer=5,
    )


def build():
    rows = {}
    rows["b-g-10010"] = row(
        "b-g-10010",
        desc="金币门：关卡结算时额外获得本关所得金币的50%",
        buff_type="end_stage",
        fire_func="stage_money_add",
        fire_func_args={"const_rate": [0.5, 0.5]},
        max_layer=0,
    )
    rows["b-g-10040"] = strong_enemy("b-g-10040", "max_hp", "强敌门：敌人最大生命+25%")
    rows["b-g-10041"] = strong_enemy("b-g-10041", "melee_damage", "强敌门：敌人近战伤害+25%")
    rows["b-g-10042"] = strong_enemy("b-g-10042", "ranged_damage", "强敌门：敌人远程伤害+25%")
    rows["b-g-10050"] = row(
        "b-g-10050",
        desc="经验门：本关经验获取+100%",
        up_func="set_attr",
        up_func_args={"attrName": "exp_rate", "attrType": "v", "attrValue": 100},
        down_func="clear_attr",
        max_layer=1,
    )
    return rows


def main():
    write_fragment(__file__, build(), 5)


if __name__ == "__main__":
    main()
