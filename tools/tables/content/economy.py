#!/usr/bin/env python3
"""Writes the economy tables of a run and their schemas.

Tables: the experience curve `exp`, the level-up choices `choose_attr` and their rarity
weights per level `level_pool`, the shop `refresh`, the bounty offer pools `mission_pool` and
bounties `reward`, the gates `gate_info` with the gate draw `random_rule` and the gate box
rarities `base_gate_stage_drop_rule`, and the three gamble characters `begger`, `demon` and
`wheel`.

The rows are not typed in one by one: each table follows from a few curves (the gold a stage
brings, the rarity profile of the shop by stage, the kills of a stage) plus short lists, and
those are what this script holds, one section per table. It checks what the game's draws need
(rows for every stage, weights that can never ask a missing rarity, every bounty, gate and
gamble buff used) and refuses to write anything when a rule breaks.

    python3 tools/tables/content/economy.py           # write the JSON files
    python3 tools/tables/content/economy.py --check   # only compare with the committed files
    python3 tools/tables/content/economy.py --report  # print the gold and experience curves

Standard library only.
"""

import json
import math
import sys
from collections import OrderedDict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from tablefile import ROOT, SCHEMAS, TABLES, schema_text, table_text, write_or_check  # noqa: E402

STAGES = list(range(1, 21))      # a run has 20 stages; settlements happen after 1..19
LAST_SETTLED = 19                 # the 20th pass ends the run: no settlement, shop or gate
DIFFICULTIES = [1, 2, 3, 4, 5]


class GenError(Exception):
    pass


def check(cond, what):
    """A failed rule stops the run: a wrong table is worse than none."""
    if not cond:
        raise GenError(what)


def round_to(value, step):
    return int(step * math.floor(value / step + 0.5))


def lerp_table(anchors, s):
    """Piecewise-linear value at stage s between (stage, [values]) anchors."""
    if s <= anchors[0][0]:
        return list(anchors[0][1])
    for (s0, v0), (s1, v1) in zip(anchors, anchors[1:]):
        if s0 <= s <= s1:
            t = (s - s0) / (s1 - s0)
            return [a + (b - a) * t for a, b in zip(v0, v1)]
    return list(anchors[-1][1])


# ---------------------------------------------------------------------------------------
# The curves every price follows
# ---------------------------------------------------------------------------------------
# Gold that the kills of stage s bring (the monsters' `gold_drop` over the monsters a stage
# spawns, averaged over the 25 level tables of chapters 1..5 and difficulties 1..5): about 25
# after stage 1, rising by about 19 a stage to a plateau near 290 from stage 15 on
# (`--report` compares this with the level tables as they stand). Bounty costs, beggar pokes
# and wheel stakes are shares of it.
def stage_gold(s):
    return float(min(290, 25 + 19 * (s - 1)))


# Normal monsters that stage s spawns (nearly all are killed): 20 rising by 4 a stage. The
# kill bounties ask a share of it.
def stage_kills(s):
    return 20 + 4 * (s - 1)


# Experience that stage s brings (kills times the monsters' `exp`): 20 rising by 12 a stage
# to a plateau near 200.
def stage_exp(s):
    return float(min(200, 20 + 12 * (s - 1)))


# Rarity profile of the shop by stage: weights of rarities 1..6 out of 1000. Everything that
# hands out items by stage (shop, beggar, demon, gate boxes) reads it, shifted by a few stages
# where a character is meant to be better or worse than the shop.
RARITY_PROFILE = [
    (1,  [700, 250,  50,   0,   0,  0]),
    (4,  [450, 380, 150,  20,   0,  0]),
    (7,  [250, 380, 280,  80,  10,  0]),
    (10, [120, 300, 350, 180,  45,  5]),
    (13, [ 50, 200, 350, 280, 105, 15]),
    (16, [  0, 120, 330, 340, 180, 30]),
    (19, [  0,  80, 290, 360, 230, 40]),
]


def profile(s):
    return lerp_table(RARITY_PROFILE, max(1, min(s, 19)))


# Luck weights by rarity 1..6: luck (the hero's `lucky`, plus the gate's luck where the rules
# say so) times these is added to the rarity weights. Luck 50 adds about a third to a row of
# weight 1000, mostly at rarities 3 and 4.
RARITY_LUCK = [0.0, 0.5, 1.0, 1.0, 0.6, 0.15]

# The pools the tables name. Tables are keyed by stage, never by chapter, so only the four
# kill-drop pools are used: they are filled in every chapter (equipment fills chapter 1 only).
# Rarities each pool is asked for:
POOL_RARITIES = {
    "d-1": [1, 2, 3, 4, 5],      # weapons
    "d-2": [1, 2, 3, 4, 5],      # treasures
    "d-3": [1, 2, 3],            # common equipment (and cheap weapons/treasures)
    "d-4": [3, 4, 5, 6],         # good equipment (and good weapons/treasures)
}


def rarity_weights(pool, prof, luck=RARITY_LUCK):
    """The profile cut to the rarities the pool is asked for: the weight of any other rarity
    moves to the nearest rarity asked (the higher one on a tie). Gives the weights and the luck
    weights of rarities 1 up to the pool's highest; rarities not asked weigh 0 either way."""
    allowed = POOL_RARITIES[pool]
    top = max(allowed)
    w = [0.0] * top
    for r in range(1, 7):
        target = min(allowed, key=lambda a: (abs(a - r), -a))
        w[target - 1] += prof[r - 1]
    lw = [luck[r - 1] if r in allowed else 0.0 for r in range(1, top + 1)]
    return [round(x, 1) for x in w], lw


# ---------------------------------------------------------------------------------------
# Experience table
# ---------------------------------------------------------------------------------------
# Experience needed from level L to L + 1: 15 at level 1, 109 at level 10 and 309 at level 20.
# With the experience the level tables give (`--report`) the hero is level 4 after stage 3,
# 7 after stage 5, 13 after stage 10 and 20 at the end of the run: two level-ups a stage at
# first, one a stage from the middle of the run on.
MAX_LEVEL = 50


def exp_to_next(level):
    k = level - 1
    return 15 + 6 * k + (k * k) // 2


def build_exp():
    rows = OrderedDict()
    total = 0
    for level in range(1, MAX_LEVEL + 1):
        rows[str(level)] = OrderedDict([("level", level), ("exp", float(total))])
        total += exp_to_next(level)
    return rows


# ---------------------------------------------------------------------------------------
# Level-up choices
# ---------------------------------------------------------------------------------------
# (number in the key, attribute, values of rarities 1..5 (None: not offered), weight within
# its rarity). Values sit about one equipment rarity below the equipment rows of the same
# attribute: a level-up raises one attribute, a piece of equipment several. Only attributes
# that the level-up cards can display and that the game's weapons and rules use are offered
# (no fire, electric or water damage: no weapon of the hero scales with them).
LEVEL_ATTRS = [
    (1,  "max_hp",             [2, 4, 6, 9, 13],                 100),
    (2,  "damage_rate",        [3, 5, 8, 12, 16],                100),
    (3,  "atk_speed",          [3, 5, 8, 12, 16],                100),
    (4,  "crit_rate",          [1, 2, 3, 5, 7],                   80),
    (5,  "speed",              [2, 3, 5, 7, 10],                  80),
    (6,  "regeneration",       [0.1, 0.2, 0.3, 0.4, 0.6],         80),
    (7,  "hp_steal",           [0.01, 0.02, 0.03, 0.04, 0.06],    60),
    (8,  "def",                [1, 2, 3, 4, 5],                   80),
    (9,  "dodge",              [1, 2, 3, 4, 6],                   70),
    (10, "lucky",              [2, 4, 6, 9, 12],                  70),
    (11, "atk_range",          [8, 15, 25, 35, 50],               60),
    (12, "melee_damage",       [1, 2, 3, 5, 7],                   70),
    (13, "ranged_damage",      [None, 1, 2, 3, 4],                70),
    (14, "poison_damage",      [None, 1, 2, 3, 4],                50),
    (15, "crit_dam_rate",      [4, 8, 12, 18, 25],                50),
    (16, "knockback_distance", [5, 10, 15, 20, 30],               30),
    (17, "exp_rate",           [3, 5, 8, 12, 16],                 40),
    (18, "money_add",          [2, 3, 5, 7, 10],                  40),
    (19, "hit_rate",           [1, 2, 3, 5, 7],                   30),
]

# The attributes the level-up cards can show (the attribute display table of the cards).
DISPLAYABLE = {
    "hp", "max_hp", "regeneration", "hp_steal", "damage_rate", "atk_range", "speed", "atk_speed",
    "crit_rate", "crit_dam_rate", "melee_damage", "ranged_damage", "fire_damage", "eletric_damage",
    "poison_damage", "water_damage", "def", "lucky", "hit_rate", "dodge", "exp_rate", "money_add",
    "knockback_distance", "cd", "weapon_damage",
}
CARDS_PER_DRAW = 4


def build_choose_attr():
    rows = OrderedDict()
    for rarity in range(1, 6):
        for num, attr, values, weight in LEVEL_ATTRS:
            v = values[rarity - 1]
            if v is None:
                continue
            key = "l-%02d%d" % (num, rarity)
            rows[key] = OrderedDict([
                ("level_attr_id", key), ("attr_name", attr), ("v", float(v)),
                ("attr_rarity", rarity), ("attr_w", weight), ("icon_res", ""),
            ])
    for rarity in range(1, 6):
        names = {r["attr_name"] for r in rows.values() if r["attr_rarity"] == rarity}
        check(len(names) > CARDS_PER_DRAW, "rarity %d has %d attributes, a draw takes %d" % (
            rarity, len(names), CARDS_PER_DRAW))
    for r in rows.values():
        check(r["attr_name"] in DISPLAYABLE, "level-up attribute %s has no card" % r["attr_name"])
    return rows


# Rarity weights of the level-up choices by the level the point was earned at. Rarity 1 fades
# from 1000 to 150, rarity 3 joins at level 3, 4 at level 6, 5 at level 10; the last row
# (level 40) holds for every higher level.
LEVEL_POOL_LEVELS = 40


def level_pool_row(level):
    w1 = max(150, 1000 - 35 * (level - 1))
    w2 = min(500, 200 + 20 * (level - 1))
    w3 = 0 if level < 3 else min(300, 30 + 15 * (level - 3))
    w4 = 0 if level < 6 else min(160, 8 + 8 * (level - 6))
    w5 = 0 if level < 10 else min(60, 2 + 3 * (level - 10))
    lw = [0.0, 1.0, 0.8, 0.4 if level >= 4 else 0.0, 0.15 if level >= 8 else 0.0]
    return [float(w) for w in (w1, w2, w3, w4, w5)], lw


def build_level_pool():
    rows = OrderedDict()
    for level in range(1, LEVEL_POOL_LEVELS + 1):
        w, lw = level_pool_row(level)
        rows[str(level)] = OrderedDict([("level", level), ("w_list", w), ("lucky_w_list", lw)])
    return rows


# ---------------------------------------------------------------------------------------
# Shop
# ---------------------------------------------------------------------------------------
# Four groups: weapons, treasures, common and good equipment. Weapons and treasures keep their
# share; the equipment share moves from "d-3" to "d-4" as the profile moves up.
SHOP_GROUPS = ["d-1", "d-2", "d-3", "d-4"]
SHOP_SHARE = {"weapon": 25.0, "treasure": 30.0, "equip": 45.0}


def build_refresh():
    rows = OrderedDict()
    for s in STAGES:
        prof = profile(s)
        low = prof[0] + prof[1] + prof[2] / 2
        high = prof[2] / 2 + prof[3] + prof[4] + prof[5]
        w3, lw3 = rarity_weights("d-3", prof[:2] + [prof[2] / 2, 0, 0, 0])
        w4, lw4 = rarity_weights("d-4", [0, 0, prof[2] / 2] + prof[3:])
        w1, lw1 = rarity_weights("d-1", prof)
        w2, lw2 = rarity_weights("d-2", prof)
        rows[str(s)] = OrderedDict([
            ("stage_id", s),
            ("drop_id_list", list(SHOP_GROUPS)),
            ("w_list", [SHOP_SHARE["weapon"], SHOP_SHARE["treasure"],
                        round(SHOP_SHARE["equip"] * low / 1000, 2), round(SHOP_SHARE["equip"] * high / 1000, 2)]),
            ("base_lucky_w_list", [0.0, 0.0, 0.0, 0.1]),
            ("drop_w_list", [w1, w2, w3, w4]),
            ("lucky_w_list", [lw1, lw2, lw3, lw4]),
        ])
    return rows


# ---------------------------------------------------------------------------------------
# Gates
# ---------------------------------------------------------------------------------------
# A gate chosen at the settlement of stage s governs stage s + 1 and its settlement.
def gate(gid, desc, icon="", buff_type="", buffs=(), discount=(100,), npc="", drop_id="",
         counts=(), count_w=(), count_luck=(), rule=0, luck=0.0):
    return OrderedDict([
        ("id", gid), ("buff_type", buff_type), ("buffs", list(buffs)),
        ("shop_discount", [float(x) for x in discount]), ("npc", npc), ("drop_id", drop_id),
        ("count_w_list", [float(x) for x in count_w]), ("count_lucky_w_list", [float(x) for x in count_luck]),
        ("drop_count_array", list(counts)), ("drop_rule_idx", rule), ("gate_lucky", float(luck)),
        ("desc", desc), ("icon_res", icon),
    ])


STRONG = ["b-g-10040", "b-g-10041", "b-g-10042"]
# Gate box rules (`drop_rule_idx` N -> columns w_list<N> of the stage drop rule).
BOX_RULES = {1: "d-4", 2: "d-2", 3: "d-1"}

GATES = [
    gate(1001, "金币之门：结算时额外获得本关金币收入的50%", "jinbi", "r", ["b-g-10010"]),
    gate(1002, "折扣之门：结算时商店打7至9折", "zhekou", discount=(70, 80, 90)),
    gate(1003, "宝箱之门：结算时额外掉落一个装备宝箱", "baoxiang", drop_id="d-4",
         counts=(1, 2, 3), count_w=(60, 30, 10), count_luck=(0, 0.4, 0.2), rule=1),
    gate(1004, "强敌之门：敌人更强大，结算时掉落与商店的品质更好", "qiangdi", "t", STRONG, luck=40),
    gate(1005, "经验之门：本关获得的经验翻倍", "jingyan", "f", ["b-g-10050"]),
    gate(1006, "宝物之门：结算时额外掉落一个宝物宝箱", "baowu", drop_id="d-2",
         counts=(1, 2), count_w=(70, 30), count_luck=(0, 0.5), rule=2),
    gate(1007, "武器之门：结算时额外掉落一个武器宝箱", "wuqi", drop_id="d-1",
         counts=(1, 2), count_w=(75, 25), count_luck=(0, 0.5), rule=3),
    gate(1008, "幸运之门：结算时掉落与商店出现优质道具的概率提升", "xingyun", luck=60),
    gate(1009, "赌徒之门：结算时必定遇到赌徒", "", npc="gambler"),
    gate(1010, "乞丐之门：结算时必定遇到乞丐", "qigai", npc="begger"),
    gate(1011, "恶魔之门：结算时必定遇到恶魔", "emo", npc="demon"),
    gate(1012, "轮盘之门：结算时必定遇到小丑的轮盘", "lunpan", npc="wheel"),
    gate(1013, "精英之门：敌人更强大，结算时额外掉落一个装备宝箱", "jingying", "t", STRONG,
         drop_id="d-4", counts=(1, 2), count_w=(60, 40), count_luck=(0, 0.5), rule=1, luck=20),
]


def build_gate_info():
    rows = OrderedDict((str(g["id"]), g) for g in GATES)
    for g in GATES:
        check(g["shop_discount"], "gate %d has no discount to draw" % g["id"])
        if g["drop_id"]:
            check(BOX_RULES.get(g["drop_rule_idx"]) == g["drop_id"], "gate %d box rule" % g["id"])
            check(len(g["count_w_list"]) == len(g["drop_count_array"]) == len(g["count_lucky_w_list"]),
                  "gate %d count lists" % g["id"])
    return rows


# When each character can be met: settlement stages (all difficulties alike, so a gate that
# forces a character never leads to a settlement where that character is closed).
NPC_OPEN = {
    "gambler": range(1, 19),     # a bounty taken at 19 could never be paid: the run ends at 20
    "begger": range(1, 20),
    "demon": range(3, 20),       # his price is steep; he waits until the hero owns something
    "wheel": range(2, 20),       # a spin needs gold to stake
}


# Gates offered at the settlement of stage s: (gate id, weight at the first and at the last
# stage offered (linear between), luck weight, first s, last s). Experience matters most early,
# the strong-enemy gates pay best late.
GATE_ROLL = [
    (1001, (100, 100), 0.0, 1, 20),   # into the final stage only these three, which harm nothing
    (1002, (80, 80), 0.0, 1, 20),
    (1003, (70, 70), 0.5, 1, 20),
    (1004, (40, 80), 0.0, 3, 18),     # never into the final stage: its settlement never comes
    (1005, (100, 30), 0.0, 1, 17),
    (1006, (60, 60), 0.5, 2, 18),
    (1007, (60, 40), 0.3, 1, 18),
    (1008, (50, 70), 0.5, 4, 18),
    (1009, (40, 40), 0.0, 1, 18),
    (1010, (35, 35), 0.0, 1, 18),
    (1011, (35, 35), 0.0, 1, 18),
    (1012, (35, 35), 0.0, 1, 18),
    (1013, (30, 60), 0.3, 6, 18),
]
GATE_NPC = {g["id"]: g["npc"] for g in GATES}


def build_random_rule():
    rows = OrderedDict()
    for s in STAGES:
        ids, w, lw = [], [], []
        for gid, (w_first, w_last), luck, first, last in GATE_ROLL:
            if not first <= s <= last:
                continue
            weight = round(w_first + (w_last - w_first) * (min(s, last) - first) / max(1, last - first))
            npc = GATE_NPC[gid]
            if npc and (s + 1) not in NPC_OPEN[npc]:
                continue
            ids.append(gid)
            w.append(float(weight))
            lw.append(luck)
        check(len(ids) >= 3, "stage %d offers %d gates" % (s, len(ids)))
        rows[str(s)] = OrderedDict([("stage_id", s), ("gate_id_list", ids), ("w_list", w), ("lucky_w_list", lw)])
    return rows


# Gate boxes are a little better than the shop: the profile three stages on.
def build_gate_drop_rule():
    rows = OrderedDict()
    for s in STAGES:
        prof = profile(s + 3)
        row = OrderedDict([("stage_id", s)])
        for n, pool in BOX_RULES.items():
            w, lw = rarity_weights(pool, prof)
            w = w + [0.0] * (6 - len(w))
            lw = lw + [0.0] * (6 - len(lw))
            row["w_list%d" % n] = w
            row["lucky_w_list%d" % n] = lw
        rows[str(s)] = row
    return rows


# ---------------------------------------------------------------------------------------
# Bounties
# ---------------------------------------------------------------------------------------
# Stages are grouped in four bands; a band's bounties share costs and targets.
BANDS = {1: range(1, 6), 2: range(6, 11), 3: range(11, 16), 4: range(16, 21)}
# The longest deadline a band may use: a bounty must end by the settlement of stage 19.
BAND_MAX_RES = {1: 3, 2: 3, 3: 3, 4: 1}
TIERS = {1: "青铜", 2: "白银", 3: "黄金"}
TIER_COST = {1: 0.25, 2: 0.45, 3: 0.7}      # share of the band's stage gold

# Handicap sets: the light enemy set (groups 4..6) at difficulties 1..3, the heavy set
# (groups 1..3) at 4 and 5; heroes whose bounties are made easier get the lighter series 2
# twins of the matching set and milder start-of-stage cuts.
SETS = [("l", 1), ("h", 2), ("el", 3), ("eh", 4)]
SET_OF_DIFF = {1: "l", 2: "l", 3: "l", 4: "h", 5: "h"}
HERO_SET_OF_DIFF = {1: "el", 2: "el", 3: "el", 4: "eh", 5: "eh"}
SET_REWARD = {"l": 1.0, "h": 1.25, "el": 0.8, "eh": 0.9}
# How hard a condition is, for its gold: surviving is the easiest, taking few hits the hardest.
CONDITION_REWARD = {
    "pass_stage": 0.8, "kill_normal": 1.0, "range_kill_normal": 1.0, "melee_kill_normal": 1.0,
    "poison_kill_normal": 1.1, "refresh_shop": 0.9, "less_hurt_count": 1.2, "begger_award": 1.0,
    "demon_award": 1.0, "wheel_award": 1.0,
}

ENEMY_TEXT = {"max_hp": ("敌人最大生命", "+%d"), "damage_rate": ("敌人伤害", "+%d%%"), "speed": ("敌人移动速度", "+%d%%")}
PLAYER_TEXT = {"max_hp": ("自身最大生命", "%d"), "damage_rate": ("自身伤害", "%d%%"), "speed": ("自身移动速度", "%d%%")}
GROUP_ATTR = {1: "max_hp", 2: "damage_rate", 3: "speed", 4: "max_hp", 5: "damage_rate", 6: "speed"}


def enemy_mod(series, group, level):
    return "b-r-%d001%d%d" % (series, group, level)


def player_mod(group, level):
    return "b-r-1002%d%d" % (group, level)


CUT_TEXT = {"b-r-100040": "50%", "b-r-100041": "30%", "b-r-10005": "1", "b-r-200040": "80%", "b-r-200041": "60%"}
BLIND = "b-r-10003"


def handicap_options(set_name, tier):
    """The handicaps a bounty of this set and tier may carry, as (buffs_f, buffs_t) pairs; the
    bounties of a pool take them in turn, so the first ones cover every group of the set."""
    E, P = enemy_mod, player_mod
    if set_name in ("l", "h"):
        G = [4, 5, 6] if set_name == "l" else [1, 2, 3]
        nxt = lambda i: G[(i + 1) % 3]
        if set_name == "l":
            if tier == 1:
                return [([], [E(1, g, 1)]) for g in G]
            if tier == 2:
                return ([([P(i + 1, 1)], [E(1, g, 2)]) for i, g in enumerate(G)] +
                        [(["b-r-100040"], [E(1, g, 1)]) for g in G])
            return ([([P(i + 1, 2)], [E(1, g, 3)]) for i, g in enumerate(G)] +
                    [(["b-r-100041"], [E(1, G[0], 2), E(1, G[1], 1)]), ([BLIND], [E(1, G[1], 2)]),
                     (["b-r-100041"], [E(1, G[2], 2), E(1, G[0], 1)])])
        if tier == 1:
            return [([P(i + 1, 1)], [E(1, g, 1)]) for i, g in enumerate(G)]
        if tier == 2:
            return ([([P(i + 1, 2)], [E(1, g, 2)]) for i, g in enumerate(G)] +
                    [(["b-r-100040"], [E(1, g, 2)]) for g in G])
        return ([([P(i + 1, 3)], [E(1, g, 3), E(1, nxt(i), 2)]) for i, g in enumerate(G)] +
                [(["b-r-10005"], [E(1, G[0], 3)]), ([BLIND], [E(1, G[1], 3)]), (["b-r-10005"], [E(1, G[2], 3)])])
    G = [5, 6] if set_name == "el" else [2, 3]
    if tier == 1:
        return [([], [E(2, g, 1)]) for g in G]
    if tier == 2:
        return [([], [E(2, g, 2)]) for g in G] + [(["b-r-200040"], [E(2, g, 1)]) for g in G]
    return [(["b-r-200040"], [E(2, g, 3)]) for g in G] + [(["b-r-200041"], [E(2, g, 2)]) for g in G]


# Conditions by tier: (condition, stages to the deadline, target rule, award). The target rule
# turns the band's first stage into the condition value; the award is "money" or an item pool.
def kills(share):
    return lambda s, res: round_to(stage_kills(s + 1) * share * res, 5)


CONDITIONS = {
    1: [
        ("pass_stage",         1, lambda s, res: res,        "money"),
        ("kill_normal",        1, kills(0.7),                "money"),
        ("refresh_shop",       1, lambda s, res: 3,          "money"),
        ("less_hurt_count",    1, lambda s, res: 12,         "money"),
    ],
    2: [
        ("pass_stage",         2, lambda s, res: res,        "d-2"),
        ("kill_normal",        2, kills(0.75),               "money"),
        ("range_kill_normal",  2, kills(0.5),                "d-1"),
        ("melee_kill_normal",  2, kills(0.5),                "d-1"),
        ("begger_award",       3, lambda s, res: 1,          "d-2"),
        ("wheel_award",        3, lambda s, res: round_to(stage_gold(s + 1), 10), "money"),
    ],
    3: [
        ("pass_stage",         3, lambda s, res: res,        "equip"),
        ("less_hurt_count",    1, lambda s, res: 5,          "equip"),
        ("poison_kill_normal", 3, kills(0.4),                "equip"),
        ("demon_award",        3, lambda s, res: 2 if res > 1 else 1, "d-2"),
        ("kill_normal",        3, kills(0.8),                "money"),
        ("refresh_shop",       2, lambda s, res: 8 if res > 1 else 5, "equip"),
    ],
}
KIND_TEXT = {
    "pass_stage": "顺利通关", "kill_normal": "击杀敌人", "refresh_shop": "商店刷新", "less_hurt_count": "避免受伤",
    "range_kill_normal": "远程击杀", "melee_kill_normal": "近战击杀", "poison_kill_normal": "毒击杀",
    "begger_award": "乞丐奖励", "demon_award": "恶魔奖励", "wheel_award": "轮盘奖励",
}
AWARD_TEXT = {"d-1": "奖励随机武器", "d-2": "奖励随机宝物", "d-3": "奖励随机装备", "d-4": "奖励随机装备"}


def award_pool(award, band):
    """An item prize is drawn uniformly over every item of its pool, whatever the rarity; in the
    first band an equipment prize comes from the common pool, later from the good one."""
    if award == "equip":
        return "d-3" if band == 1 else "d-4"
    return award


def condition_text(cond, res, v):
    within = "接下来%d关内" % res
    return {
        "pass_stage": "顺利通过接下来的%d关" % res,
        "kill_normal": within + "击杀%d名敌人" % v,
        "range_kill_normal": within + "用远程武器击杀%d名敌人" % v,
        "melee_kill_normal": within + "用近战武器击杀%d名敌人" % v,
        "poison_kill_normal": within + "毒杀%d名敌人" % v,
        "refresh_shop": within + "刷新商店%d次" % v,
        "less_hurt_count": within + "受到攻击不超过%d次" % v,
        "begger_award": within + "从乞丐处获得%d件道具" % v,
        "demon_award": within + "从恶魔处获得%d件道具" % v,
        "wheel_award": within + "在轮盘上赢得%d金币" % v,
    }[cond]


def buff_lines(buffs_f, buffs_t, buff_rows):
    lines = []
    for b in buffs_t:
        args = buff_rows[b]["up_func_args"]
        label, fmt = ENEMY_TEXT[args["attrName"]]
        lines.append((label, fmt % args["attrValue"]))
    for b in buffs_f:
        if b == BLIND:
            lines.append(("视野受限", "0"))
        elif b in CUT_TEXT:
            lines.append(("每关开始时生命降至", CUT_TEXT[b]))
        else:
            args = buff_rows[b]["up_func_args"]
            label, fmt = PLAYER_TEXT[args["attrName"]]
            lines.append((label, fmt % args["attrValue"]))
    return lines


def pool_id(band, tier, set_name):
    return "rp-%d%d-%s" % (band, tier, set_name)


def build_reward(buff_rows):
    rows = OrderedDict()
    for band, stages in BANDS.items():
        first = stages[0]
        gold = stage_gold(first + 1)
        for tier in (1, 2, 3):
            cost = max(5, round_to(gold * TIER_COST[tier], 5))
            for set_name, set_idx in SETS:
                opts = handicap_options(set_name, tier)
                for n, (cond, res, target, award) in enumerate(CONDITIONS[tier], start=1):
                    res = min(res, BAND_MAX_RES[band])
                    award = award_pool(award, band)
                    v = int(target(first, res))
                    buffs_f, buffs_t = opts[(n - 1) % len(opts)]
                    mid = band * 10000 + tier * 1000 + set_idx * 100 + n
                    money = 0
                    if award == "money":
                        money = round_to(cost * (1.5 + 0.5 * res) * CONDITION_REWARD[cond] * SET_REWARD[set_name], 5)
                        desc = [("奖励金币", "%d" % money)]
                    else:
                        desc = [(AWARD_TEXT[award], "0")]
                    desc += buff_lines(buffs_f, buffs_t, buff_rows)
                    check(len(desc) <= 4, "bounty %d shows %d lines" % (mid, len(desc)))
                    rows[str(mid)] = OrderedDict([
                        ("mission_id", mid), ("pool", [pool_id(band, tier, set_name)]), ("cost", cost),
                        ("award_type", "money" if award == "money" else "item"), ("money_add", money),
                        ("item_pool", "" if award == "money" else award),
                        ("buffs_f", list(buffs_f)), ("buffs_t", list(buffs_t)),
                        ("condition_name", cond), ("condition_v", v), ("res_stage", res), ("rarity", tier),
                        ("brief_desc", KIND_TEXT[cond]), ("sub_desc", condition_text(cond, res, v)),
                        ("desc", [d for d, _ in desc]), ("desc_v_array", [x for _, x in desc]),
                    ])
    return rows


def band_of(s):
    for band, stages in BANDS.items():
        if s in stages:
            return band
    raise GenError("stage %d in no band" % s)


# Tier weights of the offers: bronze-heavy early, gold-heavy late; luck favours silver and gold.
TIER_WEIGHTS = [(1, [70, 25, 5]), (10, [45, 38, 17]), (18, [25, 45, 30])]


def build_mission_pool():
    rows = OrderedDict()
    for s in STAGES:
        band = band_of(s)
        w = [float(round(x)) for x in lerp_table(TIER_WEIGHTS, s)]
        row = OrderedDict([("stage_id", s), ("w_list", w), ("lucky_w_list", [0.0, 0.3, 0.3])])
        for d in DIFFICULTIES:
            row["pool_id_list%d" % d] = [pool_id(band, t, SET_OF_DIFF[d]) for t in (1, 2, 3)]
        for d in DIFFICULTIES:
            row["pool_id_hero_list%d" % d] = [pool_id(band, t, HERO_SET_OF_DIFF[d]) for t in (1, 2, 3)]
        row["diffc_stage"] = [s in NPC_OPEN["gambler"]] * 5
        rows[str(s)] = row
    return rows


# ---------------------------------------------------------------------------------------
# Beggar
# ---------------------------------------------------------------------------------------
# A poke (choice 2; the other two choices do nothing) costs about a fifth of a stage's gold;
# about one poke in three throws an item, a little below the shop's rarities; the pity luck
# after a bottle or a shrug makes the next item likelier. Prices of choices 1 and 3 are only
# shown on their tags.
BEGGER_GROUPS = [("d-1", 30.0), ("d-2", 40.0), ("d-3", 30.0)]
BEGGER_BAD = ["b-b-100001", "b-b-100002", "b-b-100003", "b-b-100004", "b-b-100005", "b-b-100006", "b-b-100007"]
BEGGER_GOOD = ["b-b-101001", "b-b-101002", "b-b-101003", "b-b-101004", "b-b-101005", "b-b-101006", "b-b-101007"]
BEGGER_BLIND = "b-b-101008"
BEGGER_TALK = ["滚开！别碰我！", "今天没什么好东西给你。", "拿去吧，这可是我的宝贝！"]


def build_begger():
    rows = OrderedDict()
    for s in STAGES:
        cost2 = max(5, round_to(0.22 * stage_gold(s), 5))
        prof = profile(max(1, s - 1))
        bad_n, good_n = (1, 2) if s < 10 else (2, 3)
        buffs = [[b, bad_n] for b in BEGGER_BAD] + [[b, good_n] for b in BEGGER_GOOD] + [[BEGGER_BLIND, 1]]
        buffs_w = [8.0] * len(BEGGER_BAD) + [12.0] * len(BEGGER_GOOD) + [4.0]
        drop_w, drop_lw = [], []
        for pool, _ in BEGGER_GROUPS:
            w, lw = rarity_weights(pool, prof)
            drop_w.append(w)
            drop_lw.append(lw)
        rows[str(s)] = OrderedDict([
            ("stage_id", s),
            ("money_cost1", max(1, cost2 // 2)), ("money_cost2", cost2), ("money_cost3", cost2 * 2),
            ("event_w_list1", [40.0, 45.0, 15.0]), ("event_w_list2", [30.0, 45.0, 25.0]),
            ("event_w_list3", [20.0, 40.0, 40.0]), ("event_w_lucky", [0.0, 0.0, 0.5]),
            ("lottery_sum1", [8.0, 5.0, 0.0]), ("lottery_sum2", [12.0, 8.0, 0.0]), ("lottery_sum3", [15.0, 10.0, 0.0]),
            ("lucky_max1", 30.0), ("lucky_max2", 40.0), ("lucky_max3", 50.0),
            ("hit_hp", float(3 + s // 2)),
            ("drop_pool_w_list", [w for _, w in BEGGER_GROUPS]), ("drop_id_list", [p for p, _ in BEGGER_GROUPS]),
            ("drop_w_list", drop_w), ("lucky_w_list", drop_lw),
            ("buffs", buffs), ("buffs_w_list", buffs_w),
            ("disppear_w_list", [40.0, 40.0, 20.0]),
            ("diffc_stage", [s in NPC_OPEN["begger"]] * 5),
            ("appear_prob", 30.0),
            ("npc_talk", list(BEGGER_TALK)),
        ])
    return rows


# ---------------------------------------------------------------------------------------
# Demon
# ---------------------------------------------------------------------------------------
# Free items four stages above the shop's rarities, paid with a lasting curse: mostly the
# mild prices, the strong ones growing with the stage, now and then a mercy.
DEMON_GROUPS = [("d-4", 50.0), ("d-1", 25.0), ("d-2", 25.0)]
DEMON_MILD = ["b-d-10000%d" % i for i in range(1, 10)]
DEMON_STRONG = ["b-d-10100%d" % i for i in range(1, 10)]
DEMON_MERCY = ["b-d-10200%d" % i for i in range(1, 10)]


def build_demon():
    rows = OrderedDict()
    for s in STAGES:
        prof = profile(s + 4)
        drop_w, drop_lw = [], []
        for pool, _ in DEMON_GROUPS:
            w, lw = rarity_weights(pool, prof)
            drop_w.append(w)
            drop_lw.append(lw)
        strong = round(2.0 + s / 4.0, 2)
        rows[str(s)] = OrderedDict([
            ("stage_id", s),
            ("count_w_list", [25.0, 50.0, 25.0]),
            ("drop_pool_w_list", [w for _, w in DEMON_GROUPS]), ("drop_id_list", [p for p, _ in DEMON_GROUPS]),
            ("drop_w_list", drop_w), ("lucky_w_list", drop_lw),
            ("buffs", DEMON_MILD + DEMON_STRONG + DEMON_MERCY),
            ("buffs_w_list", [10.0] * 9 + [strong] * 9 + [3.0] * 9),
            ("diffc_stage", [s in NPC_OPEN["demon"]] * 5),
            ("appear_prob", 20.0),
        ])
    return rows


# ---------------------------------------------------------------------------------------
# Wheel
# ---------------------------------------------------------------------------------------
# Six sectors paying 0, 0.5, 1, 1.5, 2 and 5 times the stake; without luck a spin returns 88 %
# of its stake on average, luck 50 brings it to about 100 %, the lucky trinket (luck + 100) to
# about 110 %. Every spin also gives one small lasting gift: sectors 0-1 the weakest, 2-3 the
# middle, 4-5 the strongest. Stakes are multiples of 10 so that the coins of 5 pay out whole.
WHEEL_W = [30.0, 25.0, 20.0, 13.0, 8.0, 4.0]
WHEEL_LUCK = [0.0, 0.0, 0.1, 0.1, 0.1, 0.05]
WHEEL_BACK = [0.0, 0.5, 1.0, 1.5, 2.0, 5.0]
WHEEL_GIFTS = [
    ["b-wh-10000%d" % i for i in range(1, 7)],
    ["b-wh-1000%02d" % i for i in range(7, 16)],
    ["b-wh-1000%02d" % i for i in range(16, 25)],
]
WHEEL_SECTOR_GIFT = [0, 0, 1, 1, 2, 2]


def build_wheel():
    rows = OrderedDict()
    for s in STAGES:
        g = stage_gold(s)
        c1 = max(10, round_to(0.15 * g, 10))
        c2 = max(c1 + 10, round_to(0.35 * g, 10))
        c3 = max(c2 + 10, round_to(0.7 * g, 10))
        row = OrderedDict([
            ("stage_id", s), ("money_cost1", c1), ("money_cost2", c2), ("money_cost3", c3),
            ("roll_w_list", list(WHEEL_W)), ("roll_luck_list", list(WHEEL_LUCK)), ("money_back_list", list(WHEEL_BACK)),
        ])
        for sector in range(6):
            gifts = WHEEL_GIFTS[WHEEL_SECTOR_GIFT[sector]]
            row["buffs%d" % sector] = list(gifts)
            row["buffs_w_list%d" % sector] = [100.0] * len(gifts)
        row["max_count"] = [2, 4]
        row["diffc_stage"] = [s in NPC_OPEN["wheel"]] * 5
        row["appear_prob"] = 25.0
        rows[str(s)] = row
    return rows


# ---------------------------------------------------------------------------------------
# Whole-set checks
# ---------------------------------------------------------------------------------------
def check_buff_families(tables, buff_rows):
    used = set()
    for r in tables["reward"].values():
        used.update(r["buffs_f"] + r["buffs_t"])
    for r in tables["gate_info"].values():
        used.update(r["buffs"])
    for r in tables["begger"].values():
        used.update(b for b, _ in r["buffs"])
    for r in tables["demon"].values():
        used.update(r["buffs"])
    for r in tables["wheel"].values():
        for sector in range(6):
            used.update(r["buffs%d" % sector])
    for b in used:
        check(b in buff_rows, "unknown buff %s" % b)
    for prefix in ("b-r-", "b-g-", "b-b-", "b-d-", "b-wh-"):
        family = {k for k in buff_rows if k.startswith(prefix)}
        missing = sorted(family - used)
        check(not missing, "buffs of %s never used: %s" % (prefix, missing))


def check_stage_rows(tables):
    for name in ("refresh", "mission_pool", "random_rule", "base_gate_stage_drop_rule", "begger", "demon", "wheel"):
        keys = [int(k) for k in tables[name]]
        check(keys == STAGES, "%s rows %s" % (name, keys))


def check_weights(tables):
    """Lists that the draws walk in step have the same length, weights are never negative, and
    every weighted list can draw something."""
    def same(a, b, what):
        check(len(a) == len(b), what)
    for s, r in tables["refresh"].items():
        same(r["drop_id_list"], r["w_list"], "refresh %s groups" % s)
        for i, pool in enumerate(r["drop_id_list"]):
            same(r["drop_w_list"][i], r["lucky_w_list"][i], "refresh %s rarity lists" % s)
            for j, w in enumerate(r["drop_w_list"][i]):
                if w > 0 or r["lucky_w_list"][i][j] > 0:
                    check(j + 1 in POOL_RARITIES[pool], "refresh %s asks %s at rarity %d" % (s, pool, j + 1))
    for name in ("begger", "demon"):
        for s, r in tables[name].items():
            same(r["drop_id_list"], r["drop_pool_w_list"], "%s %s groups" % (name, s))
            same(r["buffs"], r["buffs_w_list"], "%s %s buffs" % (name, s))
            for i, pool in enumerate(r["drop_id_list"]):
                for j, w in enumerate(r["drop_w_list"][i]):
                    if w > 0 or r["lucky_w_list"][i][j] > 0 or (name == "begger" and j == 0):
                        check(j + 1 in POOL_RARITIES[pool], "%s %s asks %s at rarity %d" % (name, s, pool, j + 1))
    for s, r in tables["random_rule"].items():
        same(r["gate_id_list"], r["w_list"], "random_rule %s" % s)
        same(r["gate_id_list"], r["lucky_w_list"], "random_rule %s luck" % s)
        check(sum(1 for w in r["w_list"] if w > 0) >= 3, "random_rule %s: fewer than three gates of weight" % s)
    for lvl, r in tables["level_pool"].items():
        same(r["w_list"], r["lucky_w_list"], "level_pool %s" % lvl)
        check(len(r["w_list"]) == 5 and r["w_list"][0] > 0, "level_pool %s" % lvl)


def check_bounties(tables):
    pools = {}
    for mid, r in tables["reward"].items():
        for p in r["pool"]:
            pools.setdefault(p, []).append(mid)
        check(r["condition_name"] in KIND_TEXT, "bounty %s: condition %s" % (mid, r["condition_name"]))
        check(r["cost"] > 0 and r["res_stage"] >= 1, "bounty %s" % mid)
        check((r["award_type"] == "money") == (r["item_pool"] == "") == (r["money_add"] > 0), "bounty %s award" % mid)
        check(len(r["desc"]) == len(r["desc_v_array"]), "bounty %s texts" % mid)
    for s, r in tables["mission_pool"].items():
        s = int(s)
        for d in DIFFICULTIES:
            for col in ("pool_id_list%d" % d, "pool_id_hero_list%d" % d):
                check(len(r[col]) == len(r["w_list"]), "mission_pool %d %s" % (s, col))
                for p in r[col]:
                    check(p in pools, "mission_pool %d: empty pool %s" % (s, p))
                    if r["diffc_stage"][d - 1]:
                        for mid in pools[p]:
                            res = tables["reward"][mid]["res_stage"]
                            check(s + res <= LAST_SETTLED, "bounty %s taken at %d ends after the run" % (mid, s))


def check_npc_gates(tables):
    npc_table = {"gambler": ("mission_pool", "diffc_stage"), "begger": ("begger", "diffc_stage"),
                 "demon": ("demon", "diffc_stage"), "wheel": ("wheel", "diffc_stage")}
    for s, r in tables["random_rule"].items():
        for gid in r["gate_id_list"]:
            npc = tables["gate_info"][str(gid)]["npc"]
            if not npc:
                continue
            name, col = npc_table[npc]
            nxt = tables[name].get(str(int(s) + 1))
            check(nxt is not None and all(nxt[col]), "gate %d offered at %s leads to a closed %s" % (gid, s, npc))


# ---------------------------------------------------------------------------------------
# Schemas and output
# ---------------------------------------------------------------------------------------
def col(name, type_, **extra):
    c = OrderedDict([("name", name), ("type", type_)])
    c.update(extra)
    return c


def real_list(name):
    return col(name, "list", of="real")


def build_schemas():
    sch = OrderedDict()
    sch["exp"] = ("int", [col("level", "int"), col("exp", "real")])
    sch["choose_attr"] = ("text", [
        col("level_attr_id", "text", ref="choose_attr"), col("attr_name", "text", ref="attr"), col("v", "real"),
        col("attr_rarity", "int"), col("attr_w", "int"), col("icon_res", "text")])
    sch["level_pool"] = ("int", [col("level", "int"), real_list("w_list"), real_list("lucky_w_list")])
    sch["refresh"] = ("int", [
        col("stage_id", "int"), col("drop_id_list", "list", of="text", ref="drop"), real_list("w_list"),
        real_list("base_lucky_w_list"), col("drop_w_list", "list", of="list"), col("lucky_w_list", "list", of="list")])
    mp = [col("stage_id", "int"), real_list("w_list"), real_list("lucky_w_list")]
    mp += [col("pool_id_list%d" % d, "list", of="text") for d in DIFFICULTIES]
    mp += [col("pool_id_hero_list%d" % d, "list", of="text") for d in DIFFICULTIES]
    mp += [col("diffc_stage", "list", of="bool")]
    sch["mission_pool"] = ("int", mp)
    sch["reward"] = ("int", [
        col("mission_id", "int"), col("pool", "list", of="text"), col("cost", "int"), col("award_type", "text"),
        col("money_add", "int"), col("item_pool", "text", ref="drop", optional=True),
        col("buffs_f", "list", of="text", ref="buff"), col("buffs_t", "list", of="text", ref="buff"),
        col("condition_name", "text"), col("condition_v", "int"), col("res_stage", "int"), col("rarity", "int"),
        col("brief_desc", "text"), col("sub_desc", "text"), col("desc", "list", of="text"),
        col("desc_v_array", "list", of="text")])
    sch["gate_info"] = ("int", [
        col("id", "int"), col("buff_type", "text"), col("buffs", "list", of="text", ref="buff"),
        real_list("shop_discount"), col("npc", "text"), col("drop_id", "text", ref="drop", optional=True),
        real_list("count_w_list"), real_list("count_lucky_w_list"), col("drop_count_array", "list", of="int"),
        col("drop_rule_idx", "int"), col("gate_lucky", "real"), col("desc", "text"), col("icon_res", "text")])
    sch["random_rule"] = ("int", [
        col("stage_id", "int"), col("gate_id_list", "list", of="int", ref="gate_info"), real_list("w_list"),
        real_list("lucky_w_list")])
    gd = [col("stage_id", "int")]
    for n in BOX_RULES:
        gd += [real_list("w_list%d" % n), real_list("lucky_w_list%d" % n)]
    sch["base_gate_stage_drop_rule"] = ("int", gd)
    bg = [col("stage_id", "int")] + [col("money_cost%d" % i, "int") for i in (1, 2, 3)]
    bg += [real_list("event_w_list%d" % i) for i in (1, 2, 3)] + [real_list("event_w_lucky")]
    bg += [real_list("lottery_sum%d" % i) for i in (1, 2, 3)] + [col("lucky_max%d" % i, "real") for i in (1, 2, 3)]
    bg += [col("hit_hp", "real"), real_list("drop_pool_w_list"), col("drop_id_list", "list", of="text", ref="drop"),
           col("drop_w_list", "list", of="list"), col("lucky_w_list", "list", of="list"),
           col("buffs", "list", of="list"), real_list("buffs_w_list"), real_list("disppear_w_list"),
           col("diffc_stage", "list", of="bool"), col("appear_prob", "real"), col("npc_talk", "list", of="text")]
    sch["begger"] = ("int", bg)
    sch["demon"] = ("int", [
        col("stage_id", "int"), real_list("count_w_list"), real_list("drop_pool_w_list"),
        col("drop_id_list", "list", of="text", ref="drop"), col("drop_w_list", "list", of="list"),
        col("lucky_w_list", "list", of="list"), col("buffs", "list", of="text", ref="buff"), real_list("buffs_w_list"),
        col("diffc_stage", "list", of="bool"), col("appear_prob", "real")])
    wh = [col("stage_id", "int")] + [col("money_cost%d" % i, "int") for i in (1, 2, 3)]
    wh += [real_list("roll_w_list"), real_list("roll_luck_list"), real_list("money_back_list")]
    for sector in range(6):
        wh += [col("buffs%d" % sector, "list", of="text", ref="buff"), real_list("buffs_w_list%d" % sector)]
    wh += [col("max_count", "list", of="int"), col("diffc_stage", "list", of="bool"), col("appear_prob", "real")]
    sch["wheel"] = ("int", wh)
    return sch


def coerce(rows, schema):
    """Reals are written with a decimal point: every number in a real column (or a list of
    reals, or the nested weight lists) becomes a float; columns come in the schema's order."""
    key_type, cols = schema
    out = OrderedDict()
    for key, row in rows.items():
        check(list(row) == [c["name"] for c in cols], "row %s columns %s" % (key, list(row)))
        fixed = OrderedDict()
        for c in cols:
            v = row[c["name"]]
            if c["type"] == "real":
                v = float(v)
            elif c["type"] == "list" and c.get("of") == "real":
                v = [float(x) for x in v]
            elif c["type"] == "list" and c.get("of") == "list" and c["name"] != "buffs":
                v = [[float(x) for x in inner] for inner in v]
            fixed[c["name"]] = v
        out[key] = fixed
    return out


def build_all():
    buff_rows = json.loads((TABLES / "buff.json").read_text(encoding="utf-8"), object_pairs_hook=OrderedDict)
    tables = OrderedDict()
    tables["exp"] = build_exp()
    tables["choose_attr"] = build_choose_attr()
    tables["level_pool"] = build_level_pool()
    tables["refresh"] = build_refresh()
    tables["mission_pool"] = build_mission_pool()
    tables["reward"] = build_reward(buff_rows)
    tables["gate_info"] = build_gate_info()
    tables["random_rule"] = build_random_rule()
    tables["base_gate_stage_drop_rule"] = build_gate_drop_rule()
    tables["begger"] = build_begger()
    tables["demon"] = build_demon()
    tables["wheel"] = build_wheel()
    check_stage_rows(tables)
    check_weights(tables)
    check_bounties(tables)
    check_npc_gates(tables)
    check_buff_families(tables, buff_rows)
    schemas = build_schemas()
    for name in tables:
        tables[name] = coerce(tables[name], schemas[name])
    return tables, schemas


def level_table_flow():
    """Gold, experience and normal monsters that each stage spawns, averaged over the level
    tables of chapters 1..5 and difficulties 1..5 (every spawned monster counted as killed)."""
    try:
        monsters = json.loads((TABLES / "monster.json").read_text(encoding="utf-8"))
        groups = json.loads((TABLES / "group.json").read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return {}
    sums = {}
    for c in range(1, 6):
        for d in DIFFICULTIES:
            try:
                levels = json.loads((TABLES / ("levels%d%d.json" % (c, d))).read_text(encoding="utf-8"))
            except (OSError, ValueError):
                continue
            for key, row in levels.items():
                gold = exp = kills = 0.0
                for gid, interval in row["config"]:
                    grp = groups.get(str(gid))
                    if not grp or interval <= 0:
                        continue
                    times = (1 if interval <= row["time"] else 0) if grp.get("once") == 1 else row["time"] // interval
                    for mid in grp["list"]:
                        m = monsters.get(str(mid), {})
                        drops = m.get("gold_drop") or [0]
                        gold += times * sum(drops) / len(drops)
                        exp += times * m.get("exp", 0)
                        kills += times if m.get("monster_type") == "normal" else 0
                acc = sums.setdefault(int(key), [0, 0.0, 0.0, 0.0])
                acc[0] += 1
                acc[1] += gold
                acc[2] += exp
                acc[3] += kills
    return {s: (g / n, e / n, k / n) for s, (n, g, e, k) in sums.items()}


def offer_prices(chapter=1):
    """Average price of a shop offer by stage (discount 100, price factor 1 on average), from
    the item rows that a run of the chapter pools with nothing unlocked."""
    by_pool = {}
    for t in ("weapon", "equip", "treasure"):
        try:
            rows = json.loads((TABLES / (t + ".json")).read_text(encoding="utf-8"))
        except (OSError, ValueError):
            continue
        for r in rows.values():
            if r.get("hide") or chapter not in r.get("chapter", []):
                continue
            for pool in r.get("drop_pool", []):
                by_pool.setdefault((pool, r["rarity"]), []).append(r.get("price", 0))
    out = {}
    for key, row in build_refresh().items():
        stage, total, price = int(key), sum(row["w_list"]), 0.0
        for i, pool in enumerate(row["drop_id_list"]):
            weights = row["drop_w_list"][i]
            for j, w in enumerate(weights):
                prices = by_pool.get((pool, j + 1))
                if w > 0 and prices:
                    price += row["w_list"][i] / total * w / sum(weights) * sum(prices) / len(prices)
        out[stage] = price * 1.07 ** (stage - 1)
    return out


def report():
    flow = level_table_flow()
    offers = offer_prices()
    thresholds = [float(r["exp"]) for r in build_exp().values()]
    print("stage   gold: curve tables   exp: curve tables   kills: curve tables   level   offer price")
    total = 0.0
    for s in range(1, LAST_SETTLED + 1):
        g, e, k = flow.get(s, (0, 0, 0))
        total += e
        level = sum(1 for t in thresholds if t <= total)
        print("%5d   %11.0f %6.0f   %10.0f %6.0f   %12d %6.0f   %5d   %11.0f" % (
            s, stage_gold(s), g, stage_exp(s), e, stage_kills(s), k, level, offers.get(s, 0)))


def main(argv):
    if "--report" in argv[1:]:
        report()
        return 0
    only_check = "--check" in argv[1:]
    try:
        tables, schemas = build_all()
    except GenError as e:
        print("economy: rule check failed: %s" % e, file=sys.stderr)
        return 1
    outputs = OrderedDict()
    for name, rows in tables.items():
        outputs[TABLES / (name + ".json")] = table_text(rows)
        key_type, columns = schemas[name]
        outputs[SCHEMAS / (name + ".json")] = schema_text(name, key_type, columns)
    if not write_or_check("economy", outputs, only_check):
        return 1
    print("economy: %s %s" % (", ".join("%s %d" % (n, len(r)) for n, r in tables.items()),
                              "match" if only_check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
