#!/usr/bin/env python3
"""Writes the monster tables: `monster`, `group`, `difficulty` and the 30 level tables
`levels<c><d>` (chapters 1 to 5) and `levels1i<d>` (the inner world of chapter 1).

Nothing here is typed row by row. The rows follow from a few rules, one section each:

- monster rows: an archetype per kind of monster (fodder, runner, thrower, tank, elite,
  mid boss, boss ...) gives the numbers at stage 1 and their growth per stage; a few
  monsters scale their archetype;
- rosters: which monsters a chapter sends, from which stage and difficulty on, in what
  share and pack size;
- milestones: the mid-boss levels, the boss levels and the elite appearances;
- hazards: which map hazards a chapter places, from which stage, how many and how hard;
- level shape: stage length and the number of monsters a stage sends, both growing with
  the stage, the density by difficulty, and the [hit-point, attack] factors of each
  (chapter, difficulty, stage).

The script checks what the design requires (the alive cap, every boss in its chapter, the
bestiary's `first` column, ...) and refuses to write anything when a rule breaks it.

    python3 tools/tables/content/monsters.py            # write the tables
    python3 tools/tables/content/monsters.py --check    # compare with the committed files
    python3 tools/tables/content/monsters.py --report   # balance figures per stage

Standard library only.
"""

import json
import math
import sys
from collections import OrderedDict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from tablefile import TABLES, table_text, write_or_check  # noqa: E402

STAGES = range(1, 21)
DIFFS = range(1, 6)
# Chapter keys in the order of the registry: the inner world of chapter 1 beside chapter 1.
CHAPTERS = [1, "1i", 2, 3, 4, 5]

ALIVE_CAP = 100        # the spawner's cap on living monsters
PIPE_SLOTS = 4         # a nuclear pipe takes one of four edge slots


class GenError(Exception):
    pass


def check(cond, what):
    """A failed rule stops the run: a wrong table is worse than none."""
    if not cond:
        raise GenError(what)


def chapter_number(ck):
    """The chapter a key belongs to: the inner world of chapter 1 is chapter 1."""
    return 1 if ck == "1i" else ck


def table_name(ck, d):
    return "levels%s%d" % (ck, d)


# ---------------------------------------------------------------------------------------
# Monster rows
# ---------------------------------------------------------------------------------------
# Numbers at stage 1 with the level factors at 1 (chapter 1, difficulty 1). The spawner
# adds bonus_hp, bonus_attack and bonus_speed per stage and multiplies hit points and
# attack by the level's rate. Contact, swing, projectile and blast damage all come from
# `attack` (a monster's projectiles hit with its attack). `tenacity` is the stagger pool
# (damage taken before a 0.2 s stagger); it does not grow with the stage.
#
#   hp, bonus_hp, attack, bonus_attack, speed, bonus_speed, max_speed, def, tenacity,
#   gold_drop, exp, behavior, rarity, monster_type, affix
ARCHETYPES = {
    # small monsters that come in big packs
    "swarm":   (3.5, 1.3, 1.0, 0.4, 210.0, 3.0, 330.0, 0.0, 8.0, [1], 0.5, "default", 1, "normal", 1),
    # the basic chaser: speeds up by 40 px/s every second up to its top speed
    "fodder":  (7.0, 2.5, 1.0, 0.6, 170.0, 3.0, 300.0, 0.0, 15.0, [1, 1, 2], 1.0, "increase", 1, "normal", 1),
    "runner":  (4.5, 1.7, 1.0, 0.5, 260.0, 4.0, 400.0, 0.0, 10.0, [1, 2], 1.0, "increase", 1, "normal", 1),
    # melee swing
    "brawler": (12.0, 4.2, 2.0, 0.9, 150.0, 2.0, 230.0, 1.0, 30.0, [2, 3, 4], 2.5, "default", 2, "normal", 1),
    # throws or shoots; walks slowly
    "thrower": (8.5, 3.0, 1.5, 0.6, 120.0, 1.5, 180.0, 0.0, 20.0, [2, 3, 4], 2.5, "default", 2, "normal", 1),
    # winds up and dashes
    "charger": (14.0, 4.7, 2.5, 1.0, 140.0, 2.0, 200.0, 1.0, 40.0, [3, 4, 5], 3.0, "default", 2, "normal", 1),
    # flame or cream spray: hits often, so each hit is lighter
    "sprayer": (15.0, 5.0, 1.2, 0.5, 130.0, 1.5, 190.0, 1.0, 30.0, [3, 4, 5], 3.0, "default", 2, "normal", 1),
    "tank":    (24.0, 8.5, 2.0, 1.0, 110.0, 1.0, 150.0, 3.0, 80.0, [5, 6, 8], 4.0, "default", 2, "normal", 1),
    # buff hosts and the healer: keep their distance
    "support": (12.0, 4.2, 1.0, 0.4, 130.0, 1.5, 200.0, 1.0, 30.0, [3, 4, 5], 3.0, "stand", 2, "normal", 1),
    # runs in and blows up: the blast carries the attack
    "bomber":  (8.0, 2.5, 3.0, 1.2, 200.0, 3.0, 320.0, 0.0, 10.0, [1, 2, 3], 1.5, "increase", 1, "normal", 1),
    # elites: weapons aim at them first, and each elite kill fills the elite drop box
    "elite":   (45.0, 19.0, 3.0, 1.3, 150.0, 2.0, 220.0, 2.0, 150.0, [20, 25, 30], 15.0, "default", 3, "elite", 1),
    # mid bosses fight beside the waves and do not end the stage; as elites they count
    # as elite kills. Their growth per stage is their whole hit points at stage 1.
    "midboss": (80.0, 80.0, 2.5, 0.6, 160.0, 1.0, 210.0, 4.0, 600.0, [60, 80, 100], 50.0, "default", 4, "elite", 0),
    # bosses end a boss stage; they grow by a tenth of their stage-1 hit points per stage
    "boss":    (2800.0, 280.0, 3.0, 0.6, 150.0, 1.0, 190.0, 5.0, 2000.0, [200, 300], 200.0, "default", 5, "boss", 0),
    # the machines of boss 3301 take their row unchanged (no stage growth, no level rate):
    # their numbers are those of the stage-20 fight
    "machine": (900.0, 0.0, 12.0, 0.0, 150.0, 0.0, 150.0, 6.0, 400.0, [0], 0.0, "default", 4, "elite", 0),
}
ARCH_COLUMNS = ["hp", "bonus_hp", "attack", "bonus_attack", "speed", "bonus_speed", "max_speed", "def",
                "tenacity", "gold_drop", "exp", "behavior", "rarity", "monster_type", "affix"]

# id: (archetype, name, desc, overrides). Overrides scale ("*") or set the archetype's
# numbers. Table order is the bestiary's: chapter by chapter, regulars, then mid boss and
# bosses, the machines last.
MONSTERS = [
    # --- chapter 1: the gangs outside the factory ---
    (1101, "fodder", "面包小弟", "工厂外围最常见的混混，只会一股脑地冲上来。", {}),
    (1102, "brawler", "法棍打手", "挥舞着硬邦邦的法棍，靠近了就是一闷棍。", {}),
    (1103, "thrower", "砖头仔", "随手捡起砖头就往香蕉身上砸，每两秒扔一块。", {}),
    (1104, "thrower", "燃瓶哥", "扔出燃烧瓶，碎在地上会起火，还会点燃附近的油池。", {"attack*": 1.2}),
    (1105, "runner", "飞毛腿", "个子小跑得快，越追越快，专门堵你的退路。", {}),
    (1106, "charger", "冲撞吐司", "蓄力片刻后猛冲过来，撞到墙才停下。", {}),
    (1107, "sprayer", "喷火面包", "背着喷火器，火焰能扫过身前一大片。", {}),
    (1108, "elite", "流星锤", "甩动带刺的铁球转上一整圈，扫到就疼。精英。", {}),
    (1109, "tank", "胖面团", "又胖又慢，皮糙肉厚，堵在路上很烦人。", {}),
    (1110, "swarm", "面包屑", "成群结队的小不点，一碰就碎，但数量惊人。", {}),
    (1111, "elite", "面包大哥", "外围混混的头目，个头大、血又厚。精英。", {"hp*": 1.15, "speed*": 0.9}),
    (11061, "charger", "变异冲撞吐司",
     "泡过污水的冲撞吐司，会给身边的同伙打气，还会跑去砸开堵住的核污水管。",
     {"hp*": 1.25, "tenacity": 60.0}),
    (2101, "midboss", "拳王牛角", "外围的拳击手。冲撞、重拳、震地冲击波，半血后更快更狠。", {}),
    (3101, "boss", "油桶老大", "工厂外围的老大，扔砖头、喷火焰，还会召来油桶再冲锋。狂暴后改扔燃烧瓶。", {}),
    (31012, "boss", "污水老大",
     "被污水泡透的油桶老大，每隔几秒抛出污水弹，狂暴时会砸开所有核污水管。", {}),
    # --- chapter 2: the workshop ---
    (1201, "fodder", "车间学徒", "车间里打杂的学徒，见到香蕉就扑上来。", {"hp*": 1.1}),
    (1202, "brawler", "飞锯工", "挥刀近战，还会接住飞来的圆锯再甩向你。", {}),
    (1203, "thrower", "手枪面包", "拿着手枪一枪一枪地点射。", {}),
    (1204, "thrower", "霰弹三连", "一次打出三发子弹，呈扇形散开。", {"hp*": 1.2}),
    (1205, "support", "鼓舞者", "给身边的同伙加攻击、加速度。", {}),
    (1206, "thrower", "手雷兵", "站得远远的扔手雷。", {"attack*": 1.3}),
    (1207, "sprayer", "奶油喷枪手", "喷出的奶油会糊住你的视线，还会去给蒸汽管灌奶油。", {}),
    (1208, "elite", "冲锋屠夫", "挥刀砍人，隔一会儿还会蓄力冲锋。精英。", {"hp*": 0.9, "attack*": 1.15}),
    (1209, "runner", "跑腿小工", "跑得飞快的小工，总是第一个冲到你面前。", {}),
    (1210, "tank", "面包桶", "圆滚滚的面包桶，挨上几下也不倒。", {}),
    (1211, "elite", "车间主任", "车间的头头，块头大、脾气更大。精英。", {"hp*": 1.15, "speed*": 0.9}),
    (2201, "midboss", "跳跳面包", "连续冲刺、跳起砸地，还会让碎块从天而降。", {}),
    (3007, "boss", "骨头狂人", "双手连发骨头弹幕，冲刺撞墙时一圈圈甩出骨头。血量低于四成时狂暴。",
     {"hp": 700.0, "bonus_hp": 70.0, "gold_drop": [150, 200, 250], "exp": 150.0}),
    (3201, "boss", "骨头大王",
     "双臂喷射骨头、抛出会炸裂的重骨，还会召唤护盾机器。半血时连头都不要了。",
     {"hp": 3000.0, "bonus_hp": 300.0}),
    # --- chapter 3: the building site ---
    (1301, "fodder", "工地小工", "工地上干粗活的小工，只会埋头往前撞。", {"hp*": 1.15}),
    (1302, "brawler", "暴躁钢筋工", "一发火就抡起钢筋砸人，离它远点。", {"hp*": 1.1}),
    (1303, "thrower", "扳手工", "边走边扔扳手，每两秒一把。", {}),
    (1304, "thrower", "螺丝刀飞手", "一次甩出三把螺丝刀；被无人机吊起后会在空中继续扔。", {}),
    (1305, "bomber", "自爆面包", "冲到身边就引爆自己，被打死时也会炸。", {}),
    (1306, "support", "激光操作员", "给身边的同伙加攻击、加速度，还会去操作激光发射器。", {}),
    (1307, "support", "面包医生", "躲在后排，用治疗枪给受伤的同伴回血。", {}),
    (1308, "elite", "连环炸弹", "走到近处就引爆，死时还会朝你连炸三下。精英。", {"hp*": 0.8}),
    (1309, "runner", "搬砖工", "扛着砖一路小跑，撞上来可不轻。", {"attack*": 1.2}),
    (1310, "tank", "水泥墩", "浑身水泥，又硬又沉。", {"hp*": 1.1, "def": 4.0}),
    (1311, "elite", "包工头", "工地的包工头，没人比他更能扛。精英。", {"hp*": 1.15, "speed*": 0.9}),
    (2301, "midboss", "手雷教官", "左右手轮流扔手雷，还会抛出落地分裂的巨型手雷，死时连环爆炸。", {}),
    (3301, "boss", "机械总管",
     "站在场地中央指挥工程机械。机械全部被毁时会瘫痪一阵，只有这时才能伤到它。",
     {"hp": 2000.0, "bonus_hp": 200.0, "def": 10.0, "speed": 100.0, "bonus_speed": 0.0,
      "max_speed": 100.0, "behavior": "stand"}),
    (33011, "machine", "吊钩机", "机械总管召来的吊钩，锁定后一路冲到墙边，再把钩子溅射回来。", {}),
    (33012, "machine", "打桩机", "机械总管召来的打桩机，砸地时会有碎块落在你脚下。",
     {"hp": 1100.0, "attack": 14.0, "speed": 100.0, "max_speed": 100.0}),
    (33013, "machine", "挖掘斗", "机械总管召来的挖掘斗，靠近了就挥个不停。",
     {"hp": 1000.0, "speed": 100.0, "max_speed": 100.0}),
    (33014, "machine", "破碎球", "机械总管召来的破碎球，甩出的铁球会弹向你再荡回来。",
     {"hp": 800.0, "attack": 14.0, "speed": 100.0, "max_speed": 100.0}),
]

# Monsters that never come from a wave: the machines are summoned by their boss.
SUMMONED_BY = {33011: 3301, 33012: 3301, 33013: 3301, 33014: 3301}

# The skeletal-animation data (and icon) of the chapter bosses that the difficulty panel
# shows; every other monster follows the same naming by its id.
RES = {
    3101: "moster_05/monster_05_data",
    3007: "moster_04/monster_04-data",
    3301: "moster_06/monster_06_data",
    31012: "moster_34/monster_34_data",
}


def res_of(mid):
    return RES.get(mid, "moster_%d/monster_%d_data" % (mid, mid))


def monster_stats(mid):
    """The row numbers of a monster: its archetype, then its overrides. A key ending in "*"
    scales the archetype's number together with its growth per stage ("speed*" also the
    top speed), rounded to a tenth; any other key sets the number."""
    for m, arch, name, desc, over in MONSTERS:
        if m != mid:
            continue
        stats = dict(zip(ARCH_COLUMNS, ARCHETYPES[arch]))
        for k, v in over.items():
            if k.endswith("*"):
                base = k[:-1]
                scaled = {"hp": ["hp", "bonus_hp"], "attack": ["attack", "bonus_attack"],
                          "speed": ["speed", "bonus_speed", "max_speed"]}[base]
                for col in scaled:
                    stats[col] = round(stats[col] * v, 1)
            else:
                check(k in stats, "monster %d: no column %s" % (mid, k))
                stats[k] = v
        return arch, name, desc, stats
    raise GenError("no monster %d" % mid)


MONSTER_IDS = [m[0] for m in MONSTERS]
ARCH_OF = {m[0]: m[1] for m in MONSTERS}


# ---------------------------------------------------------------------------------------
# Rosters
# ---------------------------------------------------------------------------------------
# A slot: what arrives (a monster id, or a squad id below), from which stage, from which
# difficulty, its share of the stage's monsters, and its pack kind (pack size by stage).
PACK = {
    "swarm":   lambda L: 5 + (L - 1) // 4,   # 5 .. 9
    "fodder":  lambda L: 3 + (L - 1) // 5,   # 3 .. 6
    "line":    lambda L: 2 + (L - 1) // 7,   # 2 .. 4
    "ranged":  lambda L: 1 + (L - 1) // 6,   # 1 .. 4
    "heavy":   lambda L: 1 + (L - 1) // 10,  # 1 .. 2
    "squad":   lambda L: 1,                  # a squad arrives whole
}

# Squads: monsters that work on those around them arrive with company.
SQUADS = OrderedDict([
    (9001, [11061, 1101, 1101, 1101]),   # a mutant with the thugs it rouses
    (9002, [1205, 1201, 1201, 1201]),    # a buff host with its apprentices
    (9003, [1306, 1301, 1301, 1301]),    # the laser operator with its crew
    (9004, [1307, 1302, 1301, 1301]),    # a healer with the workers it patches up
])

#        (what, from stage, from difficulty, share, pack kind)
ROSTER_1 = [
    (1101, 1, 1, 6, "fodder"),
    (1110, 1, 1, 3, "swarm"),
    (1105, 2, 1, 3, "fodder"),
    (1103, 3, 1, 2, "ranged"),
    (1102, 4, 1, 3, "line"),
    (1104, 6, 1, 2, "ranged"),
    (1106, 7, 1, 2, "line"),
    (1109, 8, 1, 2, "heavy"),
    (1107, 9, 3, 2, "line"),
]
ROSTER_2 = [
    (1201, 1, 1, 6, "fodder"),
    (1209, 2, 1, 3, "fodder"),
    (1203, 2, 1, 2, "ranged"),
    (1202, 3, 1, 3, "line"),
    (1206, 5, 1, 2, "ranged"),
    (9002, 6, 1, 4, "squad"),
    (1204, 7, 1, 2, "ranged"),
    (1210, 8, 1, 2, "heavy"),
    (1207, 9, 3, 2, "line"),
]
ROSTER_3 = [
    (1301, 1, 1, 6, "fodder"),
    (1309, 2, 1, 3, "fodder"),
    (1303, 3, 1, 2, "ranged"),
    (1302, 4, 1, 3, "line"),
    (1305, 5, 1, 2, "line"),
    (1304, 6, 1, 2, "ranged"),
    (9003, 7, 1, 4, "squad"),
    (1310, 8, 1, 2, "heavy"),
    (9004, 9, 3, 4, "squad"),
]
# The inner world is chapter 1 with the mutants and their squads.
ROSTER_1I = ROSTER_1 + [(9001, 2, 1, 4, "squad")]


def merged(a, b):
    """Chapters 4 and 5 have no monsters of their own: they send two chapters at once,
    each slot at half its share, and everything a stage earlier (at least stage 1)."""
    return [(w, max(1, s - 1), d, share / 2.0, kind) for (w, s, d, share, kind) in a + b]


ROSTERS = {1: ROSTER_1, "1i": ROSTER_1I, 2: ROSTER_2, 3: ROSTER_3,
           4: merged(ROSTER_1, ROSTER_2), 5: merged(ROSTER_2, ROSTER_3)}

# Elites per chapter: (monster, from stage, from difficulty).
ELITES = {
    1: [(1111, 4, 1), (1108, 9, 2)],
    "1i": [(1111, 4, 1), (1108, 9, 2)],
    2: [(1211, 4, 1), (1208, 9, 2)],
    3: [(1311, 4, 1), (1308, 9, 2)],
    4: [(1111, 4, 1), (1211, 7, 1), (1108, 9, 2), (1208, 12, 2)],
    5: [(1211, 4, 1), (1311, 7, 1), (1208, 9, 2), (1308, 12, 2)],
}
# Stages with an elite appearance, and how many elites come by difficulty.
ELITE_STAGES = [4, 7, 9, 12, 14, 16, 18, 19]


def elite_count(L, d):
    n = 1
    if d >= 3 and L >= 9:
        n += 1
    if d >= 5 and L >= 14:
        n += 1
    return n


# ---------------------------------------------------------------------------------------
# Milestones: mid bosses beside the waves, boss stages
# ---------------------------------------------------------------------------------------
# Every boss in the chapter its own attacks belong to: 2101 and 3101 are the first chapter's (the
# oil-barrel boss throws the bricks and fire bottles of its thugs), 31012 the polluted inner
# world's (sewage bombs, nuclear pipes), 2201, 3007 and 3201 the second chapter's (the
# difficulty panel shows 3007 for chapter 2; 3007 and 3201 both throw bones), 2301 and 3301
# the third's (the machinery boss of the building site). Chapters 4 and 5 meet them again.
MID_BOSS_LEVELS = {
    1: {5: 2101, 10: 2101, 15: 2101},
    "1i": {5: 2101, 10: 2101, 15: 2101},
    2: {5: 2201, 15: 2201},
    3: {5: 2301, 10: 2301, 15: 2301},
    4: {5: 2101, 15: 2201},
    5: {5: 2201, 15: 2301},
}
BOSS_LEVELS = {
    1: {20: 3101},
    "1i": {20: 31012},
    2: {10: 3007, 20: 3201},
    3: {20: 3301},
    4: {10: 3007, 20: 3201},
    5: {10: 3007, 20: 3301},
}


def mid_boss_count(L, d):
    return 2 if (L >= 15 and d >= 4) else 1


MID_BOSS_ARRIVAL = 3.0   # s after the stage starts
BOSS_ARRIVAL = 2.0
# A boss stage has no timer; its escorts are sized for a fight of this length, which the
# level row keeps in its (otherwise unread) `time`.
BOSS_FIGHT_BUDGET = 150.0


# ---------------------------------------------------------------------------------------
# Map hazards
# ---------------------------------------------------------------------------------------
# By scene (the ids come from weapon_detail.json, looked up by path).
HAZARD_SCENES = {
    "bomb_barrel": "projectiles/map_atk/bomb_barrel/bomb_barrel",
    "disc_cutter": "projectiles/map_atk/disc_cutter/disc_cutter",
    "laser_emitter": "projectiles/map_atk/laser_emitter/laser_emitter",
    "nuclear_pipe": "projectiles/map_atk/nuclear_pipe/nuclear_pipe",
    "pipe_cover": "projectiles/map_atk/nuclear_pipe/pipe_cover",
    "oil_fire_pool": "projectiles/map_atk/oil_fire_pool/oil_fire_pool",
    "steam_pipe": "projectiles/map_atk/steam_pipe/steam_pipe",
    "uav": "projectiles/map_atk/uav/uav",
}
# Damage = factor x the typical monster attack of the level: halfway between a chaser's and
# a brawler's attack at that stage, times the level's attack factor (the spawner hands the
# hazard its damage unscaled, so the level table does the scaling). Barrels can be walked
# away from during their 2 s fuse and hit twice as hard; burning oil one and a half times.
HAZARD_FACTOR = {"bomb_barrel": 2.0, "disc_cutter": 1.0, "laser_emitter": 1.0, "nuclear_pipe": 1.0,
                 "pipe_cover": 0.0, "oil_fire_pool": 1.5, "steam_pipe": 1.0, "uav": 1.0}


def typical_attack(L):
    return 1.5 + 0.75 * (L - 1)


#   (kind, from stage, delay, counts by stage [(from stage, least, greatest)])
HAZARDS_1 = [
    ("oil_fire_pool", 6, 0.0, [(6, 1, 2), (11, 2, 3), (16, 2, 4)]),
    ("bomb_barrel", 8, 0.0, [(8, 1, 2), (14, 2, 3)]),
    ("bomb_barrel", 13, 20.0, [(13, 1, 1)]),
]
HAZARDS_1I = [
    # one cover per pipe, so that every pipe can be plugged
    ("nuclear_pipe", 2, 0.0, [(2, 1, 1), (7, 2, 2), (13, 3, 3)]),
    ("pipe_cover", 2, 0.0, [(2, 1, 1), (7, 2, 2), (13, 3, 3)]),
    ("oil_fire_pool", 6, 0.0, [(6, 1, 2), (11, 2, 3)]),
]
HAZARDS_2 = [
    ("disc_cutter", 4, 0.0, [(4, 1, 1), (12, 1, 2)]),
    ("steam_pipe", 9, 0.0, [(9, 1, 1), (15, 1, 2)]),
]
HAZARDS_3 = [
    ("laser_emitter", 7, 0.0, [(7, 1, 1), (14, 1, 2)]),
    ("uav", 10, 25.0, [(10, 1, 1)]),
]
HAZARDS = {
    1: HAZARDS_1,
    "1i": HAZARDS_1I,
    2: HAZARDS_2,
    3: HAZARDS_3,
    # the mixed chapters take turns: odd stages the first chapter's set, even the second's
    4: (HAZARDS_1, HAZARDS_2),
    5: (HAZARDS_2, HAZARDS_3),
}
# Boss stages keep what their fight uses: oil pools that the fire bottles set alight, the
# pipes that 31012's rage breaks open.
BOSS_HAZARDS = {
    3101: [("oil_fire_pool", 1, 0.0, [(1, 2, 3)])],
    31012: [("nuclear_pipe", 1, 0.0, [(1, 3, 3)]), ("pipe_cover", 1, 0.0, [(1, 3, 3)])],
}
# Which monster works which hazard (its scene group); a hazard is placed only where its
# operator can come, except those that work alone as well.
HAZARD_OPERATOR = {"disc_cutter": 1202, "laser_emitter": 1306, "nuclear_pipe": 11061,
                   "steam_pipe": 1207, "uav": 1304}
WORKS_ALONE = {"disc_cutter", "steam_pipe", "uav", "laser_emitter"}


def hazard_ids():
    detail = json.loads((TABLES / "weapon_detail.json").read_text(encoding="utf-8"))
    by_path = {row["path"]: int(key) for key, row in detail.items()}
    return {kind: by_path.get(path) for kind, path in HAZARD_SCENES.items()}


# ---------------------------------------------------------------------------------------
# Level shape
# ---------------------------------------------------------------------------------------
def stage_time(L):
    """30 s for the first stage, 5 s more per stage, a minute from stage 7 on."""
    return float(min(60, 30 + 5 * (L - 1)))


# Monsters a normal stage sends at difficulty 1.
STAGE_MONSTERS = [18, 24, 30, 36, 40, 46, 52, 56, 60, 64, 68, 72, 75, 78, 80, 82, 84, 86, 88, 90]
DENSITY = {1: 1.00, 2: 1.04, 3: 1.08, 4: 1.11, 5: 1.13}
MID_BOSS_WAVE_SHARE = 0.8      # the waves beside a mid boss are thinner
BOSS_ESCORTS = {1: 36, 2: 40, 3: 44, 4: 48, 5: 52}   # over BOSS_FIGHT_BUDGET
BOSS_ESCORT_PACKS = 0.5        # escorts come in half-size packs, more often
BOSS_ESCORT_ARRIVALS = 3       # ... and each kind at least three times in the fight

# [hit-point factor, attack factor] = difficulty x chapter x late-stage ramp.
DIFF_HP = {1: 1.0, 2: 1.15, 3: 1.3, 4: 1.5, 5: 1.75}
DIFF_ATK = {1: 1.0, 2: 1.1, 3: 1.2, 4: 1.35, 5: 1.5}
CHAPTER_HP = {1: 1.0, "1i": 1.15, 2: 1.05, 3: 1.1, 4: 1.15, 5: 1.2}
CHAPTER_ATK = {1: 1.0, "1i": 1.1, 2: 1.05, 3: 1.05, 4: 1.1, 5: 1.15}


def ramp_hp(L):
    return 1.0 + 0.02 * max(0, L - 10)


def ramp_atk(L):
    return 1.0 + 0.015 * max(0, L - 10)


def rate(ck, d, L):
    return [round(DIFF_HP[d] * CHAPTER_HP[ck] * ramp_hp(L), 2),
            round(DIFF_ATK[d] * CHAPTER_ATK[ck] * ramp_atk(L), 2)]


# ---------------------------------------------------------------------------------------
# Difficulty rows
# ---------------------------------------------------------------------------------------
DIFF_LABEL = {1: "(我还年轻)", 2: "(用力打我)", 3: "(来点对手)", 4: "(超级暴力)", 5: "(复仇者)"}


def pct(x):
    return int(round((x - 1.0) * 100))


def difficulty_rows():
    rows = OrderedDict()
    for d in DIFFS:
        lines = ["难度%d %s" % (d, DIFF_LABEL[d])]
        if d == 1:
            lines.append("适合第一次闯进工厂的香蕉")
        else:
            lines.append("敌人生命+%d%%，伤害+%d%%，数量+%d%%" % (pct(DIFF_HP[d]), pct(DIFF_ATK[d]), pct(DENSITY[d])))
        if d == 2:
            lines.append("更凶的精英开始登场")
        if d == 3:
            lines.append("新的敌人加入，精英成群出现")
        if d == 4:
            lines.append("第11关起敌人可能带有精英词缀")
            lines.append("第15关的首领成对出现")
        if d == 5:
            lines.append("第11关起敌人可能带有两条精英词缀")
            lines.append("第15关的首领成对出现，只有真正的复仇者才能活下来")
        rows[str(d)] = OrderedDict([("id", d), ("desc", lines)])
    return rows


# ---------------------------------------------------------------------------------------
# Groups
# ---------------------------------------------------------------------------------------
class Groups:
    """Group ids say what arrives: a pack of n of monster m is m * 100 + n, arriving again
    and again; m * 100 + 50 + n arrives once per level; squads keep their own ids."""

    def __init__(self):
        self.rows = {}

    def _add(self, gid, members, once):
        row = OrderedDict([("id", gid), ("list", members), ("once", 1 if once else 0)])
        if gid in self.rows:
            check(self.rows[gid] == row, "group %d defined twice differently" % gid)
        self.rows[gid] = row
        return gid

    def pack(self, mid, n, once=False):
        check(1 <= n <= 49, "pack size %d of %d" % (n, mid))
        return self._add(mid * 100 + (50 if once else 0) + n, [mid] * n, once)

    def squad(self, sid):
        return self._add(sid, list(SQUADS[sid]), False)

    def sorted_rows(self):
        return OrderedDict((str(g), self.rows[g]) for g in sorted(self.rows))


def members(groups, gid):
    return groups.rows[gid]["list"]


def arrivals(interval, time):
    """How often a repeating wave arrives within `time`: at interval, 2 x interval, ..."""
    return int(math.floor(time / interval + 1e-9))


def wave_interval(k, time, phase=0.5):
    """An interval at which a repeating wave arrives exactly k times within `time`: any
    value in (time / (k + 1), time / k] does; `phase` (0..1) picks where in that range, so
    that waves of one stage do not all arrive together. Tenths of a second."""
    lo, hi = time / (k + 1), time / k
    i = math.floor((lo + (hi - lo) * (0.15 + 0.7 * phase)) * 10) / 10.0
    check(arrivals(i, time) == k, "no interval for %d arrivals in %s s" % (k, time))
    return i


def phase_of(j):
    """Spreads the j-th wave of a stage over the range of its interval (golden ratio)."""
    return (j * 0.618034) % 1.0


# ---------------------------------------------------------------------------------------
# Levels
# ---------------------------------------------------------------------------------------
def escort_slots(ck, d, L):
    """A boss comes with the chapter's chasers, its squads and its first ranged monster, in
    small packs that keep coming through the fight."""
    slots = active_slots(ck, d, L, kinds={"fodder", "swarm", "squad"})
    ranged = active_slots(ck, d, L, kinds={"ranged"})
    return slots + ranged[:1]


def active_slots(ck, d, L, kinds=None):
    out = []
    for what, start, dmin, share, kind in ROSTERS[ck]:
        if L >= start and d >= dmin and (kinds is None or kind in kinds):
            out.append((what, share, kind))
    return out


def slot_waves(groups, slots, total, time, L, pack_scale=1.0, min_arrivals=1):
    """Spreads `total` monsters over the slots by share: each slot arrives in packs (sized
    by the stage L, times pack_scale) at its own interval. Returns [[group, interval], ...]."""
    weight = sum(s for _, s, _ in slots)
    waves = []
    for j, (what, share, kind) in enumerate(slots):
        n = total * share / weight
        if what in SQUADS:
            size = len(SQUADS[what])
            gid = groups.squad(what)
        else:
            size = max(1, int(PACK[kind](L) * pack_scale))
            size = max(1, min(size, int(round(n))))
            gid = groups.pack(what, size)
        k = max(min_arrivals, int(round(n / size)))
        waves.append([gid, wave_interval(k, time, phase_of(j))])
    return waves



def count_spawned(groups, config, time):
    total = 0
    for gid, interval in config:
        row = groups.rows[gid]
        n = 1 if row["once"] == 1 else arrivals(interval, time)
        if row["once"] == 1 and interval > time:
            n = 0
        total += n * len(row["list"])
    return total


def trim_to_cap(groups, config, time):
    """Lowers the most frequent repeating wave until the level sends at most the cap."""
    while count_spawned(groups, config, time) > ALIVE_CAP:
        best = None
        for i, (gid, interval) in enumerate(config):
            if groups.rows[gid]["once"] == 1:
                continue
            k = arrivals(interval, time)
            if k > 1 and (best is None or k > best[1]):
                best = (i, k)
        check(best is not None, "cannot bring a level under the cap")
        i, k = best
        config[i][1] = wave_interval(k - 1, time, phase_of(i))


def hazard_plan(ck, L):
    plan = HAZARDS[ck]
    if isinstance(plan, tuple):
        plan = plan[0] if L % 2 == 1 else plan[1]
    return plan


def hazard_entries(plan, L, ck, d, ids, present):
    out = []
    for kind, start, delay, counts in plan:
        if L < start:
            continue
        hid = ids.get(kind)
        if hid is None:
            continue        # the scene has no weapon_detail row yet
        op = HAZARD_OPERATOR.get(kind)
        if op is not None and op not in present and kind not in WORKS_ALONE:
            continue
        if kind == "pipe_cover" and ids.get("nuclear_pipe") is None:
            continue
        least, greatest = None, None
        for s, lo, hi in counts:
            if L >= s:
                least, greatest = lo, hi
        dmg = HAZARD_FACTOR[kind] * typical_attack(L) * rate(ck, d, L)[1]
        dmg = float(max(1, int(round(dmg)))) if HAZARD_FACTOR[kind] > 0 else 0.0
        out.append([hid, delay, [least, greatest], dmg])
    return out


def level_row(groups, ids, ck, d, L):
    boss = BOSS_LEVELS[ck].get(L)
    mid = MID_BOSS_LEVELS[ck].get(L)
    config = []
    if boss is not None:
        time = BOSS_FIGHT_BUDGET
        config.append([groups.pack(boss, 1, once=True), BOSS_ARRIVAL])
        config += slot_waves(groups, escort_slots(ck, d, L), BOSS_ESCORTS[d], time, L, BOSS_ESCORT_PACKS,
                              BOSS_ESCORT_ARRIVALS)
    else:
        time = stage_time(L)
        total = STAGE_MONSTERS[L - 1] * DENSITY[d]
        if mid is not None:
            config.append([groups.pack(mid, mid_boss_count(L, d), once=True), MID_BOSS_ARRIVAL])
            total *= MID_BOSS_WAVE_SHARE
        if L in ELITE_STAGES:
            elites = [m for m, s, dm in ELITES[ck] if L >= s and d >= dm]
            n = elite_count(L, d)
            # the newest elite comes first, the others take turns
            for j in range(n):
                e = elites[(len(elites) - 1 - j) % len(elites)]
                at = round(time * (0.35 + 0.3 * j), 1)
                config.append([groups.pack(e, 1, once=True), at])
        config += slot_waves(groups, active_slots(ck, d, L), total, time, L)
    trim_to_cap(groups, config, time)
    present = set()
    for gid, _ in config:
        present.update(members(groups, gid))
    plan = BOSS_HAZARDS.get(boss, []) if boss is not None else hazard_plan(ck, L)
    map_weapon = hazard_entries(plan, L, ck, d, ids, present)
    return OrderedDict([("level", L), ("time", time), ("config", config), ("map_weapon", map_weapon),
                        ("rate", rate(ck, d, L))])


def build_levels(groups, ids):
    levels = OrderedDict()
    for ck in CHAPTERS:
        for d in DIFFS:
            rows = OrderedDict()
            for L in STAGES:
                rows[str(L)] = level_row(groups, ids, ck, d, L)
            levels[table_name(ck, d)] = rows
    return levels


# ---------------------------------------------------------------------------------------
# Monster table, with `first` from the level tables
# ---------------------------------------------------------------------------------------
def first_seen(levels, groups):
    """Where each monster first shows up: the lowest (chapter, difficulty), the inner world
    counting as its chapter."""
    seen = {}
    for ck in CHAPTERS:
        for d in DIFFS:
            for row in levels[table_name(ck, d)].values():
                for gid, _ in row["config"]:
                    for m in members(groups, gid):
                        key = (chapter_number(ck), d)
                        if m not in seen or key < seen[m]:
                            seen[m] = key
    for m, boss in SUMMONED_BY.items():
        if boss in seen:
            seen[m] = seen[boss]
    return seen


def build_monsters(seen):
    rows = OrderedDict()
    for mid in MONSTER_IDS:
        arch, name, desc, s = monster_stats(mid)
        check(mid in seen, "monster %d never shows up" % mid)
        c, d = seen[mid]
        rows[str(mid)] = OrderedDict([
            ("id", mid), ("name", name), ("desc", desc), ("res", res_of(mid)), ("first", "%d-%d" % (c, d)),
            ("rarity", s["rarity"]),
            ("hp", float(s["hp"])), ("bonus_hp", float(s["bonus_hp"])),
            ("attack", float(s["attack"])), ("bonus_attack", float(s["bonus_attack"])),
            ("speed", float(s["speed"])), ("bonus_speed", float(s["bonus_speed"])),
            ("max_speed", float(s["max_speed"])), ("def", float(s["def"])), ("hit_rate", 0.0),
            ("tenacity", float(s["tenacity"])), ("gold_drop", list(s["gold_drop"])), ("exp", float(s["exp"])),
            ("behavior", s["behavior"]), ("monster_type", s["monster_type"]), ("affix", s["affix"]),
        ])
    return rows


# ---------------------------------------------------------------------------------------
# Checks of the design
# ---------------------------------------------------------------------------------------
def check_design(monsters, groups, levels, ids):
    mtype = {int(k): r["monster_type"] for k, r in monsters.items()}
    for name, rows in levels.items():
        check(list(rows) == [str(L) for L in STAGES], name + ": levels 1..20")
        for key, row in rows.items():
            where = "%s level %s" % (name, key)
            spawned = count_spawned(groups, row["config"], row["time"])
            check(spawned <= ALIVE_CAP, "%s sends %d monsters" % (where, spawned))
            bosses = [m for gid, _ in row["config"] for m in members(groups, gid) if mtype[m] == "boss"]
            check(len(bosses) <= 1, where + ": more than one boss")
            for gid, interval in row["config"]:
                check(interval > 0, where + ": interval")
                if groups.rows[gid]["once"] == 1:
                    check(interval < row["time"], where + ": a once wave that never comes")
                elif any(mtype[m] == "boss" for m in members(groups, gid)):
                    raise GenError(where + ": a boss in a repeating wave")
            pipes = sum(e[2][1] for e in row["map_weapon"] if e[0] == ids.get("nuclear_pipe"))
            check(pipes <= PIPE_SLOTS, where + ": more pipes than slots")
            for e in row["map_weapon"]:
                check(1 <= e[2][0] <= e[2][1], where + ": hazard counts")
    for ck in CHAPTERS:
        for d in DIFFS:
            rows = levels[table_name(ck, d)]
            for L, boss in BOSS_LEVELS[ck].items():
                check(groups.rows[rows[str(L)]["config"][0][0]]["list"] == [boss], "%s %d boss" % (ck, L))
    for mid, row in monsters.items():
        m = int(mid)
        if row["monster_type"] != "boss" and m not in SUMMONED_BY:
            top = row["speed"] + row["bonus_speed"] * 19
            check(top <= row["max_speed"], "monster %s outruns its top speed at stage 20" % mid)


# ---------------------------------------------------------------------------------------
# Balance report (a model of the hero, used for reading the numbers only)
# ---------------------------------------------------------------------------------------
def hero_dps(L):
    """One starting weapon at stage 1 (about 10 damage per second), growing about 18% a
    stage with items, level-up choices and the second hand."""
    return 10.0 * 1.18 ** (L - 1)


def hero_hp(L):
    return 15.0 + 3.0 * (L - 1)


def hero_def(L):
    return 0.5 * (L - 1)


def stage_yield(mrow, groups, row, L):
    """What a stage sends if every monster is killed: (monsters, hit points of all but the
    boss, boss hit points, gold, experience). Boss stages count their escorts over the
    fight budget."""
    hp_rate = row["rate"][0]
    sent, hp_sum, boss_hp, gold, exp = 0, 0.0, 0.0, 0.0, 0.0
    for gid, interval in row["config"]:
        g = groups.rows[gid]
        n = 1 if g["once"] == 1 else arrivals(interval, row["time"])
        for m in g["list"]:
            r = mrow[m]
            hp = (r["hp"] + r["bonus_hp"] * (L - 1)) * hp_rate
            gold += n * sum(r["gold_drop"]) / len(r["gold_drop"])
            exp += n * r["exp"]
            if r["monster_type"] == "boss":
                boss_hp += hp
            else:
                hp_sum += hp * n
                sent += n
    return sent, hp_sum, boss_hp, gold, exp


def report(monsters, groups, levels):
    mrow = {int(k): r for k, r in monsters.items()}
    print("load = hit points sent / (model hero dps x stage time); ttk = seconds to kill a 1101;"
          " hits = 1101 hits the model hero takes")
    print("stage  time  sent  load  kills/s   ttk   hits   gold    exp")
    for ck in CHAPTERS:
        for d in (1, 3, 5):
            print("-- %s" % table_name(ck, d))
            run_gold, run_exp, run_kills = 0.0, 0.0, 0
            for key, row in levels[table_name(ck, d)].items():
                L = int(key)
                hp_rate, atk_rate = row["rate"]
                sent, hp_sum, boss_hp, gold, exp = stage_yield(mrow, groups, row, L)
                fod = mrow[1101]
                ttk = (fod["hp"] + fod["bonus_hp"] * (L - 1)) * hp_rate / hero_dps(L)
                hit = (fod["attack"] + fod["bonus_attack"] * (L - 1)) * atk_rate
                hit *= 1 - hero_def(L) / (hero_def(L) + 15)
                load = hp_sum / (hero_dps(L) * row["time"])
                extra = "  boss %6.0f hp = %4.0f s of fire" % (boss_hp, boss_hp / hero_dps(L)) if boss_hp else ""
                print("%5d %5.0f %5d %5.2f %8.2f %5.2f %6.1f %6.0f %6.0f%s" % (
                    L, row["time"], sent, load, sent / row["time"], ttk, hero_hp(L) / max(hit, 1), gold, exp,
                    extra))
                if L < 20:
                    run_gold, run_exp, run_kills = run_gold + gold, run_exp + exp, run_kills + sent
            print("   stages 1..19: %d monsters, %.0f gold, %.0f experience" % (run_kills, run_gold, run_exp))


# ---------------------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------------------
def build():
    ids = hazard_ids()
    groups = Groups()
    levels = build_levels(groups, ids)
    monsters = build_monsters(first_seen(levels, groups))
    check_design(monsters, groups, levels, ids)
    return monsters, groups, levels, ids


def main(argv):
    only_check = "--check" in argv[1:]
    try:
        monsters, groups, levels, ids = build()
    except GenError as e:
        print("monsters: rule check failed: %s" % e, file=sys.stderr)
        return 1
    if "--report" in argv[1:]:
        report(monsters, groups, levels)
        return 0
    outputs = {TABLES / "monster.json": table_text(monsters),
               TABLES / "group.json": table_text(groups.sorted_rows()),
               TABLES / "difficulty.json": table_text(difficulty_rows())}
    for name, rows in levels.items():
        outputs[TABLES / (name + ".json")] = table_text(rows)
    if not write_or_check("monsters", outputs, only_check):
        return 1
    missing = sorted(k for k, v in ids.items() if v is None)
    if missing:
        print("monsters: no weapon_detail row for %s; those hazards are left out" % ", ".join(missing))
    print("monsters: %d monsters, %d groups, %d level tables %s" % (
        len(monsters), len(groups.rows), len(levels), "match" if only_check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
