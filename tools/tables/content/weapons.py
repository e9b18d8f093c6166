#!/usr/bin/env python3
"""Writes the weapon tables: `weapon` (the thirteen hand weapons in five rarities, and the
snake towers), `enemy_weapon` (what monsters hold) and `weapon_detail` (the map hazards).

A hand weapon is described once, at rarity 1, with the few values that grow in steps of
their own; the rarity ladders below scale the rest. Prices, pools and preference tags follow
the rules of their sections. Run it by hand after changing a rule; it checks the rows
against the buff and hero tables and writes nothing when a check fails.

    python3 tools/tables/content/weapons.py            # write the three JSON files
    python3 tools/tables/content/weapons.py --check    # only compare with the committed files
    python3 tools/tables/content/weapons.py --summary  # print damage per hit and per second

Standard library only.
"""

import json
import math
import sys
from collections import OrderedDict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from tablefile import TABLES, table_text, write_or_check  # noqa: E402

RARITIES = (1, 2, 3, 4, 5)


class GenError(Exception):
    pass


def check(cond, what):
    if not cond:
        raise GenError(what)


# --- Rarity ladders --------------------------------------------------------------------
# Two rarity-r weapons merge into one of rarity r + 1, which frees a hand: the merged weapon
# is worth well over one of its parts and somewhat less than both (damage per second about
# 1.6x per step). Index 0 is rarity 1.
DAMAGE_STEP = (1.0, 1.5, 2.2, 3.2, 4.5)     # times the rarity-1 `weapon_damage`
RATE_STEP = (1.0, 1.1, 1.25, 1.4, 1.6)      # times each rarity-1 `atk_type_rate` factor
CD_STEP = (1.0, 0.95, 0.9, 0.85, 0.8)       # times the rarity-1 `cd`
CRIT_STEP = (0, 1, 2, 3, 5)                 # added to a rarity-1 `crit_rate` above 0

# Shop: base price by rarity (the offer is price x 1.07^(stage-1) x [0.8, 1.2]), on the
# equipment's scale: rarity 2 as the suits of rarities 2-5, rarities 3-5 as the other suits. A
# new run starts with 30 gold, so a rarity-1 weapon can be bought after the first stage. Selling
# pays half at rarity 1 and less higher up, as equipment does, so buying two equal offers,
# merging and selling never makes gold: sell(r+1) < 2 x 0.8 x price(r).
PRICE = (30, 55, 100, 180, 320)
SELL = (15, 28, 50, 75, 100)

# --- Pools -----------------------------------------------------------------------------
# "d-1" is the weapons' kill-drop group (rarities 1 to 5 at various stages); the elite boxes of
# stages 1 to 5 also ask "d-4" at rarity 2, which no equipment fills, so rarity-2 weapons join
# it; "d-up-buff" is the shop's one-rarity raise, which otherwise has nothing outside chapter 1.
WEAPON_DROP = "d-1"
ELITE_LOW_DROP = "d-4"
ELITE_LOW_RARITY = 2
UPGRADE_DROP = "d-up-buff"
CHAPTERS = [1, 2, 3, 4, 5]

# --- Preference tags ---------------------------------------------------------------------
# Hero preferences (`drop_w_type`, weighted by the heroes' `drop_w_cfg`): every weapon carries
# the generic weapon tag; a weapon that suits hero 1002 (ranged, crits), 1003 (melee, gold) or
# 1004 (poison) carries that hero's strong tag; hero 1001's three start weapons each stand for a
# suit that hero likes (gunslinger s-1003, holy sword s-1004, insecticide s-1002), and the
# weapons of those suits carry its matching tag.
PREF_WEAPON = "d-w-1021"
PREF_RANGED_HERO = "d-w-1012"   # hero 1002
PREF_MELEE_HERO = "d-w-1013"    # hero 1003
PREF_POISON_HERO = "d-w-1014"   # hero 1004
PREF_GUNSLINGER = "d-w-5012"    # hero 1001
PREF_BLUNT = "d-w-5013"         # hero 1001
PREF_INSECTICIDE = "d-w-5014"   # hero 1001

# Purchase tags (`item_type_array`): the style group shared with the suits (ranged 2, melee and
# gold 3, poison 4, worth 100 each) and a family tag shared by the five rarities of one weapon
# (worth 250, like a suit's tag), so that buying a weapon makes its twins likelier to come.
STYLE_RANGED = "i-t-10002"
STYLE_MELEE = "i-t-10003"
STYLE_POISON = "i-t-10004"
STYLE_GOLD = "i-t-10006"
STYLE_RAISE = 100
FAMILY_RAISE = 250
W_MAX = 2800


def family_tag(family):
    return "i-w-100%02d" % family


# --- The hand weapons ----------------------------------------------------------------------
# `attr` at rarity 1 in the order the item screens list them; `steps` are attributes that grow
# by their own values (one per rarity) instead of the ladders. `rate` is `atk_type_rate`.
# `range_change` 1: the hero's range adds to the weapon's (the fire cycle's range reaches it);
# 0: the weapon keeps a reach of its own.
WEAPONS = [
    dict(family=1, name="狙击步枪", path="weapons/rifle/rifle", damage_type="ranged_damage",
         weapon_type=["range", "pierce"], range_change=1,
         attr=dict(weapon_damage=15, cd=1.4, atk_range=800, crit_rate=15, crit_dam_rate=200, hit_rate=100,
                   bullet_count=1, backswing=0),
         rate=dict(ranged_damage=1.2, atk_range=0.02),
         style=[STYLE_RANGED], prefs=[PREF_RANGED_HERO]),
    dict(family=2, name="冲锋枪", path="weapons/ak_47/ak47", damage_type="ranged_damage",
         weapon_type=["range"], range_change=1,
         attr=dict(weapon_damage=4, cd=0.35, atk_range=600, crit_rate=3, crit_dam_rate=150, hit_rate=100,
                   bullet_count=1, backswing=0),
         rate=dict(ranged_damage=0.5),
         style=[STYLE_RANGED], prefs=[PREF_RANGED_HERO, PREF_GUNSLINGER]),
    dict(family=3, name="手枪", path="weapons/pistol/pistol", damage_type="ranged_damage",
         weapon_type=["range"], range_change=1,
         attr=dict(weapon_damage=8, cd=0.9, atk_range=650, crit_rate=5, crit_dam_rate=150, hit_rate=100,
                   bullet_count=1, division_count=2, division_prob=10, division_damage_rate=0.5,
                   division_distance=300, backswing=0),
         steps=dict(division_count=(2, 2, 3, 3, 4), division_prob=(10, 12, 15, 18, 20),
                    division_damage_rate=(0.5, 0.5, 0.6, 0.6, 0.7)),
         rate=dict(ranged_damage=1.0, lucky=0.1),
         style=[STYLE_RANGED, STYLE_GOLD], prefs=[PREF_MELEE_HERO, PREF_GUNSLINGER]),
    dict(family=4, name="铁棍", path="weapons/rod/rod", damage_type="melee_damage",
         weapon_type=["melee", "blunt"], range_change=0,
         attr=dict(weapon_damage=12, cd=1.1, atk_range=500, crit_rate=5, crit_dam_rate=150, hit_rate=100,
                   knockback_distance=40, alive_time=0.3, scale=1.0, backswing=0.1),
         steps=dict(knockback_distance=(40, 45, 50, 55, 60), scale=(1.0, 1.05, 1.1, 1.15, 1.25)),
         rate=dict(melee_damage=1.0),
         style=[STYLE_MELEE], prefs=[PREF_MELEE_HERO, PREF_BLUNT]),
    dict(family=5, name="杀虫喷雾", path="weapons/poison_spray/spray", damage_type="poison_damage",
         weapon_type=["poison", "overtime", "area"], range_change=0,
         attr=dict(weapon_damage=2, cd=2.0, atk_range=330, crit_rate=0, crit_dam_rate=150, hit_rate=100,
                   alive_time=1.2, effect_cd=0.25, effect_speed=1.0, bullet_scale=1.0, backswing=0),
         steps=dict(alive_time=(1.2, 1.3, 1.4, 1.5, 1.6), bullet_scale=(1.0, 1.0, 1.1, 1.1, 1.2)),
         rate=dict(poison_damage=0.5),
         style=[STYLE_POISON], prefs=[PREF_POISON_HERO, PREF_INSECTICIDE]),
    dict(family=6, name="吹箭", path="weapons/blow_arrow/blow_arrow", damage_type="poison_damage",
         weapon_type=["range", "pierce", "poison"], range_change=1,
         attr=dict(weapon_damage=6, cd=1.0, atk_range=700, crit_rate=5, crit_dam_rate=150, hit_rate=100,
                   bullet_count=1, backswing=0),
         steps=dict(bullet_count=(1, 1, 1, 2, 2)),
         rate=dict(poison_damage=1.0),
         style=[STYLE_POISON], prefs=[PREF_POISON_HERO]),
    dict(family=7, name="回旋镖", path="weapons/boomerang/boomerang", damage_type="ranged_damage",
         weapon_type=["range", "area"], range_change=1,
         attr=dict(weapon_damage=10, cd=1.5, atk_range=500, crit_rate=5, crit_dam_rate=150, hit_rate=100,
                   bullet_count=1, bullet_scale=1.0, backswing=0),
         steps=dict(bullet_count=(1, 1, 1, 2, 2), bullet_scale=(1.0, 1.0, 1.1, 1.1, 1.2)),
         rate=dict(ranged_damage=0.8),
         style=[STYLE_RANGED], prefs=[PREF_RANGED_HERO]),
    dict(family=8, name="溜溜球", path="weapons/yoyo/yoyo", damage_type="melee_damage",
         weapon_type=["melee", "area"], range_change=0,
         attr=dict(weapon_damage=8, cd=1.5, atk_range=300, crit_rate=3, crit_dam_rate=150, hit_rate=100,
                   alive_time=1.0, rotate_speed=0.15, bullet_scale=1.0, bullet_count=1, backswing=0),
         steps=dict(alive_time=(1.0, 1.1, 1.2, 1.3, 1.5), bullet_scale=(1.0, 1.0, 1.1, 1.1, 1.2),
                    bullet_count=(1, 1, 2, 2, 3)),
         rate=dict(melee_damage=0.7),
         style=[STYLE_MELEE], prefs=[PREF_MELEE_HERO]),
    dict(family=9, name="武士刀", path="weapons/katana/katana", damage_type="melee_damage",
         weapon_type=["melee"], range_change=0,
         attr=dict(weapon_damage=10, cd=1.0, atk_range=300, crit_rate=10, crit_dam_rate=175, hit_rate=100,
                   alive_time=0.2, scale=1.0, bullet_scale=1.0, backswing=0.1),
         steps=dict(bullet_scale=(1.0, 1.05, 1.1, 1.15, 1.25)),
         rate=dict(melee_damage=1.0, dodge=0.2),
         style=[STYLE_MELEE], prefs=[PREF_MELEE_HERO]),
    dict(family=10, name="针筒", path="weapons/syringe/syringe", damage_type="melee_damage",
         weapon_type=["melee", "pierce"], range_change=0,
         attr=dict(weapon_damage=7, cd=0.8, atk_range=200, crit_rate=5, crit_dam_rate=150, hit_rate=100,
                   alive_time=0.15, backswing=0),
         rate=dict(melee_damage=0.6, max_hp=0.2),
         style=[STYLE_MELEE], prefs=[PREF_MELEE_HERO]),
    dict(family=11, name="激光枪", path="weapons/light_gun/light_gun", damage_type="ranged_damage",
         weapon_type=["range", "overtime"], range_change=1,
         attr=dict(weapon_damage=3, cd=2.5, atk_range=550, crit_rate=5, crit_dam_rate=150, hit_rate=100,
                   bullet_count=1, alive_time=2.0, effect_cd=0.3, effect_speed=1.0, init_rate=0.5,
                   effect_incr=0.1, attached_count=0, init_attached_rate=0.3, effect_attached_incr=0.05,
                   backswing=0),
         steps=dict(alive_time=(2.0, 2.0, 2.5, 2.5, 3.0), attached_count=(0, 1, 1, 2, 3)),
         rate=dict(ranged_damage=0.5),
         style=[STYLE_RANGED], prefs=[PREF_RANGED_HERO]),
    dict(family=12, name="老虎钳", path="weapons/nipper/nipper", damage_type="melee_damage",
         weapon_type=["melee", "blunt"], range_change=0,
         attr=dict(weapon_damage=9, cd=0.9, atk_range=500, crit_rate=8, crit_dam_rate=150, hit_rate=100,
                   knockback_distance=20, alive_time=0.25, scale=1.0, backswing=0.1),
         steps=dict(knockback_distance=(20, 22, 25, 28, 30), scale=(1.0, 1.05, 1.1, 1.15, 1.25)),
         rate=dict(melee_damage=0.9),
         style=[STYLE_MELEE], prefs=[PREF_MELEE_HERO, PREF_BLUNT]),
    # The stick itself never hits: its towers do. Its own damage columns repeat the tower's so
    # that the item screens show what the snakes deal.
    dict(family=13, name="蛇杖", path="weapons/snake_stick/snake_stick", damage_type="poison_damage",
         weapon_type=["poison", "overtime"], range_change=0,
         attr=dict(weapon_damage=4, cd=4.0, atk_range=500, crit_rate=0, crit_dam_rate=150, hit_rate=100,
                   bullet_count=1, alive_time=6.0, effect_cd=1.0, effect_speed=1.0, backswing=0),
         steps=dict(alive_time=(6.0, 6.0, 6.5, 7.0, 7.5)),
         rate=dict(poison_damage=0.6),
         style=[STYLE_POISON], prefs=[PREF_POISON_HERO, PREF_INSECTICIDE]),
]

# The snake stick plants towers: each is a weapon of its own, set up from the row keyed by the
# stick's id with "0" appended; the stick overwrites its `cd` with the stick's tick.
SNAKE_FAMILY = 13
TOWER = dict(name="蛇塔", path="weapons/snake_stick/snake_tower", damage_type="poison_damage",
             weapon_type=["poison", "overtime"], range_change=1,
             attr=dict(weapon_damage=4, cd=1.0, atk_range=450, crit_rate=0, crit_dam_rate=150, hit_rate=100,
                       bullet_count=1, backswing=0),
             rate=dict(poison_damage=0.6))

# Weapon buff families ("b-w-100" + two-digit family + rarity digit), each on the weapon whose
# digits it carries. The blow arrow's (pass through poisoned enemies) has no grades and only a
# rarity-1 row: every blow arrow carries that one.
BUFF_FAMILIES = {1: "graded", 3: "graded", 5: "graded", 6: "single", 9: "graded", 10: "graded"}

# Numbers of the buff rows, for the descriptions.
PIERCE_ON_CRIT = (1, 2, 3, 4, 5)
GOLD_CHANCE = (10, 12, 14, 16, 20)
POISON_CHANCE = (20, 30, 40, 50, 60)
SLASH_EVERY = (8, 7, 6, 5, 4)
HEAL_PER_ATTACK = (0.05, 0.1, 0.15, 0.2, 0.25)


def weapon_id(family, rarity):
    return "w-100%02d%d" % (family, rarity)


def tower_id(family, rarity):
    return weapon_id(family, rarity) + "0"


def fmt(v):
    """A number as the descriptions print it: 0.5, 2, 1.25."""
    return ("%g" % v)


def desc_of(w, r, attr):
    i = r - 1
    f = w["family"]
    if f == 1:
        return "暴击时子弹额外穿透%d个敌人" % PIERCE_ON_CRIT[i]
    if f == 2:
        return "射速极快，子弹随机散射"
    if f == 3:
        return "命中时有%d%%的概率掉落1金币；子弹命中时有%d%%的概率分裂出%d颗子弹，造成%d%%的伤害" % (
            GOLD_CHANCE[i], attr["division_prob"], attr["division_count"], round(attr["division_damage_rate"] * 100))
    if f == 4:
        return "挥动铁棍重击周围的敌人并将其击退"
    if f == 5:
        return "喷出毒雾持续伤害范围内的敌人，命中时有%d%%的概率使敌人中毒" % POISON_CHANCE[i]
    if f == 6:
        text = "命中中毒的敌人时额外穿透1个敌人"
        if attr["bullet_count"] > 1:
            text += "；每次发射%d支吹箭" % attr["bullet_count"]
        return text
    if f == 7:
        text = "飞出后返回，往返途中穿过所有敌人；首次命中造成全额伤害，之后的命中造成25%的伤害"
        if attr["bullet_count"] > 1:
            text += "；每次掷出%d只回旋镖" % attr["bullet_count"]
        return text
    if f == 8:
        text = "甩出旋转的溜溜球，%s秒内伤害接触到的敌人" % fmt(attr["alive_time"])
        if attr["bullet_count"] > 1:
            text += "；同时额外甩出%d个溜溜球" % (attr["bullet_count"] - 1)
        return text
    if f == 9:
        return "每攻击%d次，在随机敌人处追加一次斩击，造成基于闪避100%%的伤害" % SLASH_EVERY[i]
    if f == 10:
        return "每次攻击恢复%s点生命值" % fmt(HEAL_PER_ATTACK[i])
    if f == 11:
        text = "发射锁定敌人的激光，每%s秒造成一次伤害，伤害逐次提升" % fmt(attr["effect_cd"])
        if attr["attached_count"] > 0:
            text += "；激光会连接附近的%d个敌人" % attr["attached_count"]
        return text
    if f == 12:
        return "用力夹击前方的敌人并将其击退"
    if f == 13:
        return "在身边召唤%d座蛇塔，持续%s秒；蛇塔每%s秒向附近的敌人吐出毒液" % (
            attr["bullet_count"], fmt(attr["alive_time"]), fmt(attr["effect_cd"]))
    raise GenError("no description for family %d" % f)


def round_damage(v):
    # Whole numbers from 4 up; smaller damage in half points.
    return float(math.floor(v + 0.5)) if v >= 4 else math.floor(v * 2 + 0.5) / 2.0


def scaled_attr(base, steps, r):
    """The weapon attributes at rarity r: ladders for damage, interval and crit, own steps for
    the attributes that name them, the rarity-1 value for the rest."""
    i = r - 1
    out = OrderedDict()
    for name, v in base.items():
        if name in steps:
            v = steps[name][i]
        elif name == "weapon_damage":
            v = round_damage(v * DAMAGE_STEP[i])
        elif name == "cd":
            v = round(v * CD_STEP[i], 2)
        elif name == "crit_rate" and v > 0:
            v = v + CRIT_STEP[i]
        out[name] = float(v)
    return out


def scaled_rate(rate, r):
    return OrderedDict((k, round(v * RATE_STEP[r - 1], 3)) for k, v in rate.items())


def buffs_of(family, r):
    kind = BUFF_FAMILIES.get(family)
    if kind == "graded":
        return ["b-w-100%02d%d" % (family, r)]
    if kind == "single":
        return ["b-w-100%02d1" % family]
    return []


def drop_pools(r):
    pools = [WEAPON_DROP]
    if r == ELITE_LOW_RARITY:
        pools.append(ELITE_LOW_DROP)
    if r > RARITIES[0]:
        pools.append(UPGRADE_DROP)  # the raise always asks one rarity above the offer
    return pools


def weapon_row(key, name, desc, rarity, attr, damage_type, rate, weapon_type, range_change, buffs, path,
               price, sell, hide, drop_pool, next_id, prefs, tags, raises, w_max, chapters):
    return OrderedDict([
        ("id", '"%s"' % key), ("name", name), ("desc", desc), ("weapon_id", key), ("rarity", rarity),
        ("attr", attr), ("damage_type", damage_type), ("atk_type_rate", rate), ("weapon_type", list(weapon_type)),
        ("range_change", range_change), ("buffs", buffs), ("path", path), ("offset", [0.0, 0.0]),
        ("price", price), ("sell_price", float(sell)), ("hide", hide), ("icon_res", key), ("drop_pool", drop_pool),
        ("next_item_id", next_id), ("drop_w_type", prefs), ("item_type_array", tags),
        ("item_type_array_w", raises), ("w_max", w_max), ("chapter", chapters),
    ])


def build_weapon_rows():
    rows = OrderedDict()
    for w in WEAPONS:
        f = w["family"]
        steps = w.get("steps", {})
        tags = list(w["style"]) + [family_tag(f)]
        raises = [STYLE_RAISE] * len(w["style"]) + [FAMILY_RAISE]
        prefs = [PREF_WEAPON] + list(w["prefs"])
        for r in RARITIES:
            key = weapon_id(f, r)
            attr = scaled_attr(w["attr"], steps, r)
            rate = scaled_rate(w["rate"], r)
            if f == SNAKE_FAMILY:
                # The stick shows its towers' damage.
                attr["weapon_damage"] = scaled_attr(TOWER["attr"], {}, r)["weapon_damage"]
                rate = scaled_rate(TOWER["rate"], r)
            next_id = weapon_id(f, r + 1) if r < RARITIES[-1] else ""
            rows[key] = weapon_row(key, w["name"], desc_of(w, r, attr), r, attr, w["damage_type"], rate,
                                   w["weapon_type"], w["range_change"], buffs_of(f, r), w["path"],
                                   PRICE[r - 1], SELL[r - 1], 0, drop_pools(r), next_id, prefs, tags, raises,
                                   W_MAX, list(CHAPTERS))
        if f == SNAKE_FAMILY:
            for r in RARITIES:
                key = tower_id(f, r)
                # Towers are no items: hidden, in no pool, never offered or merged.
                rows[key] = weapon_row(key, TOWER["name"], "", r, scaled_attr(TOWER["attr"], {}, r),
                                       TOWER["damage_type"], scaled_rate(TOWER["rate"], r), TOWER["weapon_type"],
                                       TOWER["range_change"], [], TOWER["path"], 0, 0, 1, [], "", [], [], [], 0,
                                       [])
    return rows


# --- Enemy weapons -------------------------------------------------------------------------
# The healer's heal gun is a real weapon entity (its fire cycle interval, search radius and the
# reach of its heal bullets come from here); the enemy pistol is a weapon entity that no monster
# carries; the two aim sprites have no entity and keep only their art here.
ENEMY_WEAPONS = [
    ("w-e-100001", "手枪", "weapons/enemy/pistol/pistol",
     dict(weapon_damage=0, cd=2.0, atk_range=700, hit_rate=100, crit_dam_rate=150, bullet_count=1),
     dict(melee_damage=1.0)),
    ("w-e-100002", "治疗枪", "weapons/enemy/heal_gun/heal_gun",
     dict(cd=2.0, atk_range=600, backswing=0.5), {}),
    ("w-e-100003", "喷火枪", "weapons/enemy/flame_gun/flame_gun", {}, {}),
    ("w-e-100004", "奶油枪", "weapons/enemy/cream_gun/cream_gun", {}, {}),
]


def build_enemy_weapon_rows():
    rows = OrderedDict()
    for key, name, path, attr, rate in ENEMY_WEAPONS:
        rows[key] = OrderedDict([
            ("id", '"%s"' % key), ("name", name), ("weapon_id", key), ("rarity", 1),
            ("attr", OrderedDict((k, float(v)) for k, v in attr.items())), ("damage_type", "melee_damage"),
            ("atk_type_rate", OrderedDict((k, float(v)) for k, v in rate.items())), ("weapon_type", []),
            ("buffs", []), ("path", path), ("offset", [0.0, 0.0]),
        ])
    return rows


# --- Map hazards ---------------------------------------------------------------------------
# id, scene, pos_type (placement bounds inset by 200 px per step: 1 keeps standing hazards off
# the walls; 0 for those that move to an edge or fly across), layer index (0 under the
# fighters: pools and the cover on the floor; 1 above them).
HAZARDS = [
    (1, "projectiles/map_atk/bomb_barrel/bomb_barrel", 1, 1),
    (2, "projectiles/map_atk/disc_cutter/disc_cutter", 1, 1),
    (3, "projectiles/map_atk/laser_emitter/laser_emitter", 1, 1),
    (4, "projectiles/map_atk/nuclear_pipe/nuclear_pipe", 0, 1),
    (5, "projectiles/map_atk/oil_fire_pool/oil_fire_pool", 1, 0),
    (6, "projectiles/map_atk/steam_pipe/steam_pipe", 0, 1),
    (7, "projectiles/map_atk/uav/uav", 0, 1),
    (8, "projectiles/map_atk/nuclear_pipe/pipe_cover", 1, 0),
]


def build_weapon_detail_rows():
    rows = OrderedDict()
    for hid, path, pos_type, index in HAZARDS:
        rows[str(hid)] = OrderedDict([("id", hid), ("path", path), ("pos_type", pos_type), ("index", index)])
    return rows


# --- Checks against the neighbouring tables ------------------------------------------------
def load(name):
    return json.loads((TABLES / (name + ".json")).read_text(encoding="utf-8"), object_pairs_hook=OrderedDict)


def check_rows(weapons, enemy_weapons):
    check(len(WEAPONS) == 13, "thirteen hand weapons")
    buff = load("buff")
    named = set()
    for key, row in weapons.items():
        for b in row["buffs"]:
            check(b in buff, "%s names unknown buff %s" % (key, b))
            named.add(b)
        nxt = row["next_item_id"]
        if nxt:
            check(nxt in weapons, "%s merges into unknown %s" % (key, nxt))
            check(weapons[nxt]["rarity"] == row["rarity"] + 1, "%s merges one rarity up" % key)
            check(weapons[nxt]["name"] == row["name"], "%s merges into the same weapon" % key)
        check(len(row["item_type_array"]) == len(row["item_type_array_w"]), "%s tag raises" % key)
        if row["path"].endswith("snake_stick"):
            check(key + "0" in weapons, "%s has its tower row" % key)
    weapon_buffs = [k for k in buff if k.startswith("b-w-")]
    for b in weapon_buffs:
        check(b in named, "weapon buff %s is carried by no weapon" % b)
    hero = load("character")
    for hk, h in hero.items():
        for wid in h["weapon"]:
            check(wid in weapons and weapons[wid]["rarity"] == 1 and weapons[wid]["hide"] == 0,
                  "hero %s start weapon %s is a visible rarity-1 weapon" % (hk, wid))
    check("w-e-100002" in enemy_weapons, "the healer's heal gun")


# --- Output ---------------------------------------------------------------------------------
def summary(weapons):
    """Damage per hit (weapon part, hero bonuses 0) and a rough single-target figure per second."""
    lines = ["weapon             r  hit   interval  per second"]
    for key, row in weapons.items():
        if row["hide"]:
            continue
        a = row["attr"]
        hit = a.get("weapon_damage", 0.0)
        interval = a.get("cd", 1.0)
        per_s = hit / interval
        if "effect_cd" in a and "alive_time" in a and not row["path"].endswith("snake_stick"):
            ticks = max(1.0, a["alive_time"] / a["effect_cd"])
            per_s = hit * ticks / interval
        if row["path"].endswith("snake_stick"):
            towers_alive = a["bullet_count"] * a["alive_time"] / interval
            per_s = hit / a["effect_cd"] * towers_alive
        lines.append("%-18s %d %5.1f %8.2f %10.1f" % (row["name"], row["rarity"], hit, interval, per_s))
    return "\n".join(lines)


def main(argv):
    try:
        weapons = build_weapon_rows()
        enemy_weapons = build_enemy_weapon_rows()
        hazards = build_weapon_detail_rows()
        check_rows(weapons, enemy_weapons)
    except GenError as e:
        print("weapons: rule check failed: %s" % e, file=sys.stderr)
        return 1
    if "--summary" in argv[1:]:
        print(summary(weapons))
        return 0
    outputs = {
        TABLES / "weapon.json": table_text(weapons),
        TABLES / "enemy_weapon.json": table_text(enemy_weapons),
        TABLES / "weapon_detail.json": table_text(hazards),
    }
    if "--check" in argv[1:]:
        return 0 if write_or_check("weapons", outputs, True) else 1
    write_or_check("weapons", outputs, False)
    print("weapons: wrote %d weapon, %d enemy weapon and %d hazard rows" % (len(weapons), len(enemy_weapons),
                                                                          len(hazards)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
