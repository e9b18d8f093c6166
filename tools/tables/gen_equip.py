#!/usr/bin/env python3
"""Writes the equipment table `equip` and the suit set-bonus table `suit`.

The 438 equipment rows are not typed in one by one: they follow from a few rules (key
families, prices by family and rarity, drop pools by family, looks and icons by suit) plus
short exception lists, and those rules are what this script holds, one section per topic.
Run it by hand after changing a rule; it checks the counts the design fixes and refuses to
write anything when a rule yields something else.

    python3 tools/tables/gen_equip.py           # write the four JSON files
    python3 tools/tables/gen_equip.py --check   # only compare with the committed files

Standard library only.
"""

import json
import re
import sys
from collections import Counter, OrderedDict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from tablefile import SCHEMAS, TABLES, schema_text, table_text, write_or_check  # noqa: E402

# Slot digit of the key (1 body, 2 hat, 3 glass, 4 waist, 5 shoe).
SLOT_OF_DIGIT = {1: "body", 2: "hat", 3: "glass", 4: "waist", 5: "shoe"}
SLOTS = [SLOT_OF_DIGIT[d] for d in sorted(SLOT_OF_DIGIT)]
DIGIT_OF_SLOT = {s: d for d, s in SLOT_OF_DIGIT.items()}


class GenError(Exception):
    pass


def check(cond, what):
    """A failed rule stops the run: a wrong table is worse than none."""
    if not cond:
        raise GenError(what)


def check_eq(got, want, what):
    if got != want:
        raise GenError("%s: got %r, want %r" % (what, got, want))


# ---------------------------------------------------------------------------------------
# Suit set-bonus table
# ---------------------------------------------------------------------------------------
# Per suit: (suit id, suit name, tiers). A tier is (pieces worn, kind, buffs, shown text);
# kind "f" puts the buffs on the wearer, "weapon <type>" on every mounted weapon of that
# type. The texts are shown as written, even where the buff numbers say otherwise.

SUITS = [
    ("s-1000", "战术", [
        (2, "f",              ["b-s-10002"], "暴击率+10%"),
        (3, "weapon range",   ["b-s-10003"], "远程类武器的子弹数+2"),
        (4, "f",              ["b-s-10004"], "远程类武器的射程+200"),
        (5, "weapon range",   ["b-s-10005"], "远程类武器的暴击伤害+30%"),
    ]),
    ("s-1001", "招财", [
        (2, "f",              ["b-s-10012"], "金币加成+20"),
        (3, "f",              ["b-s-10013"], "每获得1金币，有（欧气/2）%的概率将金币扔出去造成金币加成50%的伤害"),
        (4, "weapon melee",   ["b-s-10014"], "近战类武器攻速提高20%"),
        (5, "f",              ["b-s-10015"], "金币加成+50"),
    ]),
    ("s-1002", "杀虫", [
        (2, "f",              ["b-s-10022"], "攻击速度+10%"),
        (3, "weapon area",    ["b-s-10023"], "范围攻击型的武器的范围+100%"),
        (4, "f",              ["b-s-10024"], "中毒伤害+20%"),
        (5, "f",              ["b-s-10025"], "欧气+50"),
    ]),
    ("s-1003", "快枪手", [
        (2, "f",              ["b-s-10032"], "攻击速度+10%"),
        (3, "weapon range",   ["b-s-10033"], "远程武器的子弹数+2"),
        (4, "f",              ["b-s-10034"], "远程伤害+6"),
        (5, "f",              ["b-s-10035"], "攻击速度+30%"),
    ]),
    ("s-1004", "圣剑", [
        (2, "f",              ["b-s-10042"], "击退+30"),
        (3, "f",              ["b-s-10043", "b-s-100431"], "钝器击退的敌人有30%（+（欧气/2）%）的概率发生冲击波，造成100%的近战伤害和100%的击退效果"),
        (4, "weapon blunt",   ["b-s-10044"], "钝器攻击速度+20%"),
        (5, "weapon blunt",   ["b-s-100450", "b-s-100451"], "钝器大小+25%"),
    ]),
    ("s-1005", "酋长", [
        (2, "f",              ["b-s-10052"], "毒伤+3"),
        (3, "f",              ["b-s-10053"], "处于中毒状态的敌人死亡时，中毒效果传染别的敌人"),
        (4, "weapon pierce",  ["b-s-10054"], "穿刺类武器的子弹数+1"),
        (5, "weapon pierce",  ["b-s-10055"], "穿刺类武器的攻击速度+30%"),
    ]),
    ("s-1006", "远射", [
        (2, "f",              ["b-s-10062"], "远程伤害+1"),
        (3, "weapon range",   ["b-s-10063"], "远程类武器的子弹数+1"),
        (4, "f",              ["b-s-10064"], "远程武器伤害+1"),
        (5, "f",              ["b-s-10065"], "远程武器伤害+1"),
    ]),
    ("s-1007", "狂人", [
        (2, "f",              ["b-s-10072"], "近战伤害+2"),
        (3, "weapon melee",   ["b-s-10073"], "近战武器的攻击速度+20%"),
        (4, "f",              ["b-s-10074"], "近战伤害+2"),
        (5, "f",              ["b-s-10075"], "近战伤害+2"),
    ]),
    ("s-1008", "毒菌", [
        (2, "f",              ["b-s-10082"], "毒属性伤害+1"),
        (3, "f",              ["b-s-10083"], "中毒效果的伤害提高20%"),
        (4, "f",              ["b-s-10084"], "毒属性伤害+1"),
        (5, "f",              ["b-s-10085"], "毒属性伤害+1"),
    ]),
    ("s-1009", "板甲", [
        (2, "f",              ["b-s-10092"], "生命值+2"),
        (3, "f",              ["b-s-10093"], "生命值低于20，自动恢复+1"),
        (4, "f",              ["b-s-10094"], "生命值+2"),
        (5, "f",              ["b-s-10095"], "生命值+2"),
    ]),
    ("s-1010", "巫蛊", [
        (2, "weapon overtime", ["b-s-10102"], "持续攻击类的武器攻击速度+10%"),
        (3, "weapon overtime", ["b-s-10103"], "持续攻击类的武器攻击频率提高50%"),
        (4, "f",              ["b-s-10104"], "欧气+40"),
        (5, "weapon overtime", ["b-s-10105"], "持续攻击类的武器攻击速度+30%"),
    ]),
    ("s-1011", "武士", [
        (2, "f",              ["b-s-10112"], "闪避+7"),
        (3, "f",              ["b-s-10113"], "闪避时触发剑气，造成100%近战伤害"),
        (4, "f",              ["b-s-10114"], "生命值+8"),
        (5, "f",              ["b-s-10115"], "欧气+20"),
    ]),
    ("s-1012", "黑豹", [
        (2, "f",              ["b-s-10122"], "生命值+6"),
        (3, "f",              ["b-s-10123"], "自身受到伤害时有50%+（欧气/5）的概率向距离自己最近的敌人发动动能冲击，对路径上的敌人造成自身生命值上限50%的伤害"),
        (4, "f",              ["b-s-10124"], "护甲+3"),
        (5, "f",              ["b-s-10125"], "生命值+10"),
    ]),
    ("s-1013", "弹射", [
        (2, "f",              ["b-s-10132"], "远程伤害+3"),
        (3, "f",              ["b-s-10133"], "远程武器每次攻击有25%+（欧气/5）%的概率触发弹跳子弹，对距离目标最近的4个目标发生弹射，造成50%远程伤害"),
        (4, "weapon range",   ["b-s-10134"], "远程类武器的射程+200"),
        (5, "f",              ["b-s-10135"], "攻击速度+10%"),
    ]),
    ("s-1014", "蛇牙", [
        (2, "f",              ["b-s-10142"], "毒伤+3"),
        (3, "f",              ["b-s-10143"], "毒属性武器攻击时有25%+（欧气/5）%的概率触发剧毒新星，对命中的敌人造成50%的毒伤，并使其中毒"),
        (4, "f",              ["b-s-10144"], "中毒伤害+20%"),
        (5, "f",              ["b-s-10145"], "攻击速度+10%"),
    ]),
    ("s-1015", "漫游者", [
        (2, "weapon range",   ["b-s-10152"], "远程类武器的攻击速度+6%"),
        (3, "f",              ["b-s-10153"], "程类武器每次攻击时有25%+（欧气/5）%的概率触发。以自身为中心向四周乱射，造成100%的远程伤害"),
        (4, "f",              ["b-s-10154"], "远程伤害+4"),
        (5, "f",              ["b-s-10155"], "攻击速度+10%"),
    ]),
    ("s-1016", "护士", [
        (2, "f",              ["b-s-10162"], "自动恢复+0.3"),
        (3, "f",              ["b-s-10163"], "每恢复2点生命值有25%+（欧气/5）%的概率触发，发射6枚针头弹，对命中的敌人造成生命值X%的伤害"),
        (4, "f",              ["b-s-10164"], "生命值+8"),
        (5, "f",              ["b-s-10165"], "护甲+5"),
    ]),
    ("s-1017", "黄金", [
        (2, "f",              ["b-s-10172"], "额外金币加成+15"),
        (3, "f",              ["b-s-10173"], "每获得1枚金币有25%+（欧气/5）%的概率触发，召唤一个大型金币从天而降，对范围造成50%额外金币加成的伤害"),
        (4, "weapon melee",   ["b-s-10174"], "近战类武器攻速提高8%"),
        (5, "f",              ["b-s-10175"], "额外金币加成+30"),
    ]),
    ("s-1018", "雷达", [
        (2, "weapon overtime", ["b-s-10182"], "持续攻击型的武器攻击速度+6%"),
        (3, "f",              ["b-s-10183"], "持续攻击型的武器每造成1次伤害，都有25%+（欧气/5)%的概率触发一次导弹空袭，对范围敌人造成X%的远程伤害"),
        (4, "f",              ["b-s-10184"], "远程伤害+4"),
        (5, "f",              ["b-s-10185"], "欧气+20"),
    ]),
    ("s-1019", "蘑菇", [
        (2, "f",              ["b-s-10192"], "生命值+6"),
        (3, "f",              ["b-s-101930", "b-s-101931", "b-s-101932"], "自身体积增大1.5倍，移动速度-20%。移动时，每秒踩出地震，对命中的敌人造成自身生命上限50%的伤害"),
        (4, "f",              ["b-s-10194"], "护甲+4"),
        (5, "f",              ["b-s-10195"], "生命值+10"),
    ]),
    ("s-1020", "疾风", [
        (2, "f",              ["b-s-10202"], "闪避+7%"),
        (3, "f",              ["b-s-10203"], "每6次普通攻击触发，向距离自己最近的敌人发射剑气，对沿途敌人造成基于闪避100%的伤害"),
        (4, "f",              ["b-s-10204"], "生命值+8"),
        (5, "weapon melee",   ["b-s-10205"], "近战类武器攻击速度+10%"),
    ]),
    ("s-1021", "玩具", [
        (2, "f",              ["b-s-10212"], "移动速度+4%"),
        (3, "weapon area",    ["b-s-10213"], "范围攻击型的武器弹道+1"),
        (4, "weapon area",    ["b-s-10214"], "范围攻击型的武器的范围+50%"),
        (5, "f",              ["b-s-10215"], "伤害+15%"),
    ]),
    ("s-1022", "爆弹", [
        (2, "f",              ["b-s-10222"], "远程伤害+3"),
        (3, "f",              ["b-s-10223"], "远程武器每次伤害有10%的概率触发一次爆炸，对范围内的敌人造成100%的远程伤害"),
        (4, "weapon range",   ["b-s-10224"], "远程类武器的射程+200"),
        (5, "weapon range",   ["b-s-10225"], "远程类武器的攻击速度+10%"),
    ]),
    ("s-1023", "医生", [
        (2, "f",              ["b-s-10232"], "生命恢复+0.3"),
        (3, "f",              ["b-s-10233"], "每秒生成血包，5秒后爆炸，对范围的敌人造成累计5秒内回复量300%的伤害"),
        (4, "f",              ["b-s-10234"], "生命值+8"),
        (5, "weapon melee",   ["b-s-10235"], "近战类武器攻击速度+10%"),
    ]),
    ("s-1024", "孢子", [
        (2, "weapon area",    ["b-s-10242"], "范围攻击型的武器的范围+30%"),
        (3, "f",              ["b-s-10243"], "中毒状态下死亡的敌人会引发毒爆，对范围造成100%的毒伤"),
        (4, "f",              ["b-s-10244"], "中毒伤害+20%"),
        (5, "f",              ["b-s-10245"], "毒属性伤害+5"),
    ]),
]

SUIT_MAX_COUNT = 5
SUIT_TIERS = (2, 3, 4, 5)

SUIT_COLUMNS = ["id", "desc", "suit_id", "max_count", "suit_buff_count"]
for _n in SUIT_TIERS:
    SUIT_COLUMNS += ["need_count_%d" % _n, "buffs_%d" % _n, "buff_type_%d" % _n,
                     "weapon_type_%d" % _n, "desc_%d" % _n]

SUIT_NAME = {sid: name for sid, name, _ in SUITS}


def suit_number(suit_id):
    """"s-1007" -> 7."""
    return int(suit_id[2:]) - 1000


def build_suit_rows():
    rows = OrderedDict()
    for sid, name, tiers in SUITS:
        row = OrderedDict()
        row["id"] = '"%s"' % sid
        row["desc"] = name
        row["suit_id"] = sid
        row["max_count"] = SUIT_MAX_COUNT
        row["suit_buff_count"] = len(tiers)
        for n, kind, buffs, text in tiers:
            parts = kind.split()
            row["need_count_%d" % n] = n
            row["buffs_%d" % n] = list(buffs)
            row["buff_type_%d" % n] = parts[0]
            row["weapon_type_%d" % n] = parts[1:]
            row["desc_%d" % n] = text
        rows[sid] = OrderedDict((c, row[c]) for c in SUIT_COLUMNS)
    return rows


def check_suits(rows):
    check_eq(list(rows), ["s-%d" % (1000 + i) for i in range(25)], "suit keys")
    kinds = Counter()
    per_tier_buffs = Counter()
    for sid, row in rows.items():
        check_eq(row["max_count"], 5, sid + " max_count")
        check_eq(row["suit_buff_count"], 4, sid + " suit_buff_count")
        for n in SUIT_TIERS:
            check_eq(row["need_count_%d" % n], n, "%s need_count_%d" % (sid, n))
            kind = row["buff_type_%d" % n]
            wt = row["weapon_type_%d" % n]
            check(kind in ("f", "weapon"), "%s tier %d kind %r" % (sid, n, kind))
            if kind == "f":
                check_eq(wt, [], "%s tier %d weapon types" % (sid, n))
                kinds["f"] += 1
            else:
                check(len(wt) == 1, "%s tier %d names one weapon type" % (sid, n))
                kinds[wt[0]] += 1
            buffs = row["buffs_%d" % n]
            per_tier_buffs[len(buffs)] += 1
            # Tier buffs are named after their suit and tier, sometimes with a trailing digit.
            for b in buffs:
                check(re.fullmatch(r"b-s-%s%d\d?" % (sid[2:], n), b) is not None,
                      "%s tier %d buff id %s" % (sid, n, b))
            check(row["desc_%d" % n] != "", "%s tier %d text" % (sid, n))
    check_eq(dict(kinds), {"f": 75, "range": 8, "melee": 5, "area": 4, "overtime": 4,
                           "blunt": 2, "pierce": 2}, "tier kinds")
    check_eq(dict(per_tier_buffs), {1: 97, 2: 2, 3: 1}, "buffs per tier")
    check_eq(len(rows["s-1004"]["buffs_3"]), 2, "s-1004 tier 3 buffs")
    check_eq(len(rows["s-1004"]["buffs_5"]), 2, "s-1004 tier 5 buffs")
    check_eq(len(rows["s-1019"]["buffs_3"]), 3, "s-1019 tier 3 buffs")


# ---------------------------------------------------------------------------------------
# Equipment table: key families, identity and economy columns
# ---------------------------------------------------------------------------------------

EQUIP_COLUMNS = [
    "id", "name", "desc", "equip_id", "rarity", "attr", "slot", "suit_id", "buffs", "price",
    "res", "drop_pool", "hide", "icon_res", "sell_price", "next_item_id", "item_group_id",
    "drop_w_type", "item_type_array", "item_type_array_w", "w_max", "chapter",
]

# The four suits that start at rarity 2; every other suit has rarities 3 to 5.
LOW_SUITS = ["s-1006", "s-1007", "s-1008", "s-1009"]


def suit_rarities(suit_id):
    return (2, 3, 4, 5) if suit_id in LOW_SUITS else (3, 4, 5)


# Row family -> rarity -> (price, sell price, weight cap of purchase raises).
ECONOMY = {
    "basic":    {1: (10, 5, 200), 2: (20, 10, 200)},
    "low_suit": {2: (55, 28, 1500), 3: (85, 38, 1500), 4: (130, 53, 1500), 5: (205, 58, 1500)},
    "suit":     {3: (100, 50, 2800), 4: (180, 75, 2800), 5: (320, 100, 2800)},
    "unique":   {6: (320, 60, 2800)},
}

# Only these pieces reach the pools of a chapter-1 run; the later suits stand in the
# catalogue alone.
CHAPTER_ONE_SUITS = ["s-%d" % (1000 + i) for i in range(9)]

# equip_id is the key itself, but for two rows of the first suit whose ids are swapped.
EQUIP_ID_EXCEPTIONS = {"e-100034": "e-100035", "e-100035": "e-100034"}

# Hidden pieces and the career unlock rule (career id) that grants each.
HIDDEN_PIECES = {
    "e-300051": 10, "e-300151": 11, "e-300251": 12, "e-300351": 13, "e-300751": 23,
    "e-301051": 21, "e-301751": 25, "e-301851": 22, "e-302051": 6, "e-302151": 24,
}


def suit_key(suit_id, rarity, slot):
    return "e-1%03d%d%d" % (suit_number(suit_id), rarity, DIGIT_OF_SLOT[slot])


def basic_key(group, rarity, slot):
    return "e-200%d%d%d" % (group, rarity, DIGIT_OF_SLOT[slot])


def with_rarity_digit(key, digit):
    """Suit and basic keys carry the rarity in their fifth digit: e-1SSS R P, e-200G R P."""
    return key[:-2] + str(digit) + key[-1]


# ---------------------------------------------------------------------------------------
# Suit pieces: names and attribute lines
# ---------------------------------------------------------------------------------------
# A line is one attribute of one slot with its values at the suit's rarities, lowest first;
# "-" where a rarity lacks the entry. The entries keep the written order: it is the order in
# which wearing applies them and the item screens list them.

# The first ten suits name each slot in their own words.
EARLY_SUIT_PIECE_NAMES = {
    #          body          hat           glass          waist         shoe
    "s-1000": ("战术夹克", "战术头盔", "战术眼镜", "战术腰带", "战术皮鞋"),
    "s-1001": ("招财大衣", "招财护额", "招财护目镜", "招财腰带", "招财草鞋"),
    "s-1002": ("杀虫防护服", "杀虫护额", "杀虫护目镜", "杀虫腰带", "杀虫鞋"),
    "s-1003": ("快枪手夹克", "快枪手护额", "快枪手护目镜", "快枪手腰带", "快枪手战靴"),
    "s-1004": ("圣剑衬衫", "圣剑护额", "圣剑护目镜", "圣剑腰带", "圣剑跑鞋"),
    "s-1005": ("酋长大衣", "酋长护额", "酋长护目镜", "酋长腰带", "酋长草鞋"),
    "s-1006": ("远射胸甲", "远射头盔", "远射眼镜", "远射腰带", "远射护腿"),
    "s-1007": ("狂人护铠甲", "狂人护头盔", "狂人护面罩", "狂人护腰带", "狂人护战靴"),
    "s-1008": ("毒菌防护服", "毒菌头套", "毒菌护目镜", "毒菌腰带", "毒菌靴子"),
    "s-1009": ("板甲衣服", "板甲头盔", "板甲眼镜", "板甲腰带", "板甲鞋子"),
}

# The later suits put the suit name before a common slot word.
LATE_SLOT_WORDS = {"body": "衣服", "hat": "头盔", "glass": "眼镜", "waist": "腰带", "shoe": "鞋子"}

# Line sets of their own. Suits that repeat another suit's lines exactly point to it below.
SUIT_LINES = {
    "s-1000": {  # 战术
        "body":  "atk_range 15/27/48; ranged_damage 1/2/3; crit_rate 1/3/6",
        "hat":   "ranged_damage 1/2/3; crit_rate 1/3/5; max_hp 3/5/10",
        "glass": "crit_rate 1/3/5; max_hp 3/5/9; speed 3/5/10",
        "waist": "max_hp 3/5/10; atk_range 15/27/48; speed 3/5/9",
        "shoe":  "speed 3/5/10; atk_range 15/27/48; ranged_damage 1/1/3",
    },
    "s-1001": {  # 招财
        "body":  "lucky 3/5/8; max_hp 3/5/9; dodge 3/5/9",
        "hat":   "max_hp 5/9/16; lucky 3/4/7",
        "glass": "lucky 2/5/8; max_hp 3/5/9; atk_speed 3/5/8",
        "waist": "max_hp 3/5/8; dodge 3/5/8; atk_speed 2/4/8",
        "shoe":  "atk_speed 2/4/7; dodge 2/4/8; max_hp 2/4/8",
    },
    "s-1002": {  # 杀虫
        "body":  "dodge 3/5/9; def 1/2/3; damage_rate 5/9/16",
        "hat":   "def 1/2/3; damage_rate 5/9/16; max_hp 3/6/10",
        "glass": "damage_rate 5/9/16; max_hp 3/5/10; speed 3/5/10",
        "waist": "max_hp 3/5/9; dodge 3/5/8; speed 3/5/10",
        "shoe":  "speed 3/6/9; dodge 2/4/8; def 1/1/3",
    },
    "s-1003": {  # 快枪手
        "body":  "atk_speed 5/9/17; ranged_damage 1/2/3; dodge 3/5/9",
        "hat":   "ranged_damage 1/2/3; dodge 3/5/8; max_hp 3/6/10",
        "glass": "dodge 2/4/8; max_hp 3/5/10; speed 3/6/10",
        "waist": "max_hp 3/5/9; atk_speed 5/9/16; speed 3/5/10",
        "shoe":  "speed 3/5/9; atk_speed 5/9/16; ranged_damage 1/1/3",
    },
    "s-1004": {  # 圣剑
        "body":  "atk_speed 5/9/17; max_hp 3/6/10; def 1/2/3",
        "hat":   "max_hp 6/10/19; def 1/2/3",
        "glass": "def 1/1/3; max_hp 3/6/10; knockback_distance 10/18/32",
        "waist": "max_hp 3/5/10; atk_speed 5/9/16; knockback_distance 10/18/32",
        "shoe":  "knockback_distance 10/18/32; atk_speed 5/9/16; max_hp 3/5/9",
    },
    "s-1005": {  # 酋长
        "body":  "atk_speed 5/9/17; poison_damage 1/2/3; atk_range 10/18/32",
        "hat":   "poison_damage 1/2/3; atk_range 10/18/32; max_hp 3/6/10",
        "glass": "atk_range 10/18/32; max_hp 3/5/10; speed 3/6/10",
        "waist": "max_hp 3/5/9; atk_speed 5/9/16; speed 3/5/10",
        "shoe":  "speed 3/5/9; atk_speed 5/9/16; poison_damage 1/1/3",
    },
    "s-1006": {  # 远射
        "body":  "money_add 3/5/8/14; max_hp 1/2/5/8; ranged_damage -/1/2/3",
        "hat":   "max_hp 2/3/4/8; ranged_damage -/-/1/2; dodge 2/3/5/8",
        "glass": "ranged_damage 1/1/1/2; dodge 1/2/4/8; damage_rate 2/4/7/12",
        "waist": "dodge 1/2/4/7; money_add 2/4/8/14; damage_rate 2/3/7/12",
        "shoe":  "damage_rate 2/4/6/12; money_add 2/4/7/13; max_hp 1/2/4/7",
    },
    "s-1007": {  # 狂人
        "body":  "def -/2/3/5; melee_damage 2/3/6/10; damage_rate 2/3/6/10",
        "hat":   "melee_damage 2/3/5/10; damage_rate 2/3/5/10; max_hp 2/3/6/10",
        "glass": "damage_rate 1/3/5/9; max_hp 1/3/5/9",
        "waist": "max_hp 2/3/5/10; def 1/1/2/4",
        "shoe":  "max_hp 1/3/5/9; def 1/1/2/4; melee_damage 1/3/5/9",
    },
    "s-1008": {  # 毒菌
        "body":  "lucky 2/3/6/10; poison_damage -/2/3/5; damage_rate 2/3/6/10",
        "hat":   "poison_damage 1/1/2/4; damage_rate 2/3/5/10; max_hp 2/3/6/10",
        "glass": "damage_rate 1/3/5/10; max_hp 2/3/5/10; speed 2/3/6/10",
        "waist": "max_hp 1/3/5/9; lucky 2/3/5/10; speed 2/3/5/10",
        "shoe":  "speed 1/3/5/9; lucky 1/3/5/9; poison_damage 1/1/2/4",
    },
    "s-1009": {  # 板甲
        "body":  "def -/1/1/2; max_hp 4/6/10/20",
        "hat":   "max_hp 4/6/10/20; regeneration -/0.1/0.2/0.4",
        "glass": "max_hp 2/3/5/10; regeneration 0.1/0.1/0.2/0.4; def -/1/2/3",
        "waist": "regeneration 0.1/0.2/0.3/0.5; def 1/1/2/4",
        "shoe":  "def 1/1/3/5; max_hp 2/3/5/10",
    },
    "s-1011": {  # 武士
        "body":  "dodge 3/6/11; max_hp 3/10/10; regeneration 0.1/0.2/0.4",
        "hat":   "max_hp 3/10/10; regeneration 0.1/0.2/0.4; melee_damage 3/6/11",
        "glass": "regeneration 0.1/0.2/0.4; melee_damage 3/6/11; lucky 3/5/10",
        "waist": "melee_damage 3/6/11; dodge 3/6/11; lucky 3/5/10",
        "shoe":  "lucky 3/5/10; dodge 3/6/11; max_hp 3/10/10",
    },
    "s-1012": {  # 黑豹
        "body":  "max_hp 6/10/20; def 1/2/3",
        "hat":   "max_hp 3/5/10; def 2/4/6",
        "glass": "def 2/4/6; regeneration 0.1/0.2/0.4",
        "waist": "def 1/2/3; max_hp 3/5/10; regeneration 0.1/0.2/0.4",
        "shoe":  "regeneration 0.1/0.2/0.4; max_hp 6/10/20",
    },
    "s-1016": {  # 护士
        "body":  "max_hp 6/10/20; regeneration 0.1/0.2/0.4",
        "hat":   "max_hp 3/5/10; regeneration 0.1/0.2/0.4; hp_steal 0.01/0.02/0.04",
        "glass": "regeneration 0.1/0.2/0.4; hp_steal 0.01/0.02/0.04; lucky 3/5/10",
        "waist": "hp_steal 0.01/0.02/0.04; max_hp 3/10/10; lucky 3/-/10",
        "shoe":  "lucky 3/5/10; max_hp 6/10/20",
    },
    "s-1018": {  # 雷达
        "body":  "damage_rate 10/18/32; max_hp 3/5/10",
        "hat":   "max_hp 3/5/10; damage_rate 5/9/16; lucky 3/5/10",
        "glass": "damage_rate 5/9/16; lucky 3/5/10; speed 2/3/5",
        "waist": "lucky 3/5/10; damage_rate 5/9/16; speed 2/3/5",
        "shoe":  "speed 2/3/5; damage_rate 5/9/16; max_hp 3/5/10",
    },
}

# Suits whose attribute lines are those of another suit (each still counts for itself).
SAME_LINES_AS = {
    "s-1010": "s-1002", "s-1013": "s-1003", "s-1014": "s-1005", "s-1015": "s-1003",
    "s-1017": "s-1001", "s-1021": "s-1004", "s-1022": "s-1000", "s-1024": "s-1002",
    "s-1019": "s-1012", "s-1020": "s-1011", "s-1023": "s-1016",
}


def parse_lines(text, rarities):
    """'max_hp 3/5/9; def -/1/2' -> [(attr, {rarity: value})], absent rarities left out."""
    lines = []
    for part in text.split(";"):
        attr, values = part.split()
        cells = values.split("/")
        check_eq(len(cells), len(rarities), "values of line %r" % part.strip())
        by_rarity = {}
        for r, cell in zip(rarities, cells):
            if cell != "-":
                by_rarity[r] = float(cell)
        lines.append((attr, by_rarity))
    return lines


def suit_lines(suit_id):
    source = SAME_LINES_AS.get(suit_id, suit_id)
    check(source in SUIT_LINES, "no attribute lines for " + suit_id)
    rarities = suit_rarities(source)
    check_eq(rarities, suit_rarities(suit_id), suit_id + " shares lines of a suit with other rarities")
    return {slot: parse_lines(SUIT_LINES[source][slot], rarities) for slot in SLOTS}


def suit_piece_name(suit_id, slot):
    if suit_id in EARLY_SUIT_PIECE_NAMES:
        return EARLY_SUIT_PIECE_NAMES[suit_id][SLOTS.index(slot)]
    return SUIT_NAME[suit_id] + LATE_SLOT_WORDS[slot]


# ---------------------------------------------------------------------------------------
# Basic and unique pieces
# ---------------------------------------------------------------------------------------

# Slot -> (group 0 name, attribute, rarity-1 value), (group 1 ...); rarity 2 doubles the value.
BASIC_PIECES = {
    "body":  (("衬衫", "def", 1), ("贝壳护胸", "money_add", 5)),
    "hat":   (("布头巾", "money_add", 5), ("滑板帽", "lucky", 5)),
    "glass": (("沙滩眼镜", "atk_speed", 6), ("时尚眼镜", "max_hp", 3)),
    "waist": (("皮带", "max_hp", 3), ("草裙", "regeneration", 0.1)),
    "shoe":  (("休闲拖鞋", "lucky", 3), ("高跟鞋", "max_hp", 3)),
}

ALL_STYLES = "10001-10004"

# (key, name, slot, attributes, buff, unlock rule or None, purchase tags, effect text).
# Purchase tags are "i-t-" style tags given by number; "10001-10004" means all four.
UNIQUE_PIECES = [
    ("e-300051", "剧毒蛙掌", "shoe", "poison_damage 15", "b-e-300051", 10, "10004",
     "每1秒在自己脚下留下毒池使敌人中毒"),
    ("e-300151", "爆反装甲", "body", "def 4, melee_damage 10", "b-e-300151", 11, "10003",
     "受到伤害时，爆返护盾破裂，对范围内的敌人造成200%的近战属性伤害和100%的击退效果。冷却3秒"),
    ("e-300251", "炸弹眼镜", "glass", "money_add 50", "b-e-300251", 12, "10001-10004",
     "每增加1金币时，有20%+（欧气/5）%的概率产生爆炸。对范围内的敌人造成25%额外金币加成的伤害。冷却1秒"),
    ("e-300351", "火箭靴", "shoe", "max_hp 15", "b-e-300351", 13, "10001-10004",
     "每5秒让自己进入超级加速，移动速度增加100%。加速期间，护甲+5，自身碰撞到敌人时对目标造成50%生命值的伤害"),
    ("e-300451", "忍者护额", "hat", "max_hp 15", "b-e-300451", None, "10001-10004",
     "每受到20点伤害时触发，自身闪避增加25%，自身移动速度增加50%，持续5秒"),
    ("e-300551", "黑洞腰带", "waist", "def 6", "b-e-300551", None, "10001-10004",
     "在房间中的随机位置生成一个黑洞，黑洞对附近的敌人形成牵引。持续3秒，冷却6秒"),
    ("e-300651", "蕉巴达护胫", "shoe", "atk_speed 15, knockback_distance 80", "b-e-300651", None, "10003",
     "攻击时有25%的概率触发一次蕉巴达愤怒飞踢，对沿途的敌人造成100%的近战伤害"),
    ("e-300751", "双鹰护额", "hat", "atk_speed 25", "b-e-300751", 23, "10002",
     "攻击时有25%的概率触发一次回旋枪击，发射两把旋转的手枪，对沿途的敌人造成50%的远程伤害。"),
    ("e-300851", "子弹头眼镜", "glass", "ranged_damage 10", "b-e-300851", None, "10002",
     "远程武器子弹数+1"),
    ("e-300951", "巨人腰带", "waist", "damage_rate 25", "b-e-300951", None, "10001-10004",
     "范围型武器的范围+50%"),
    ("e-301051", "毅力头带", "hat", "def 4", "b-e-301051", 21, "10001-10004",
     "受到致命伤害时不会死亡，并在2秒内恢复至多20点血量。这个效果每个房间只会触发一次"),
    ("e-301151", "魔女翅膀", "body", "dodge 10, melee_damage 10", "b-e-301151", None, "10003",
     "闪避时触发一次爆炸，对范围内的敌人造成50%的近战伤害"),
    ("e-301251", "小鸡头套", "hat", "max_hp 15", "b-e-301251", None, "10001-10004",
     "每4秒在地面上放置一个鸡蛋，敌人触碰到鸡蛋时触发小鸡轰炸，对轰炸区域的敌人每秒造成你的生命值上限15%的伤害，持续3秒"),
    ("e-301351", "尖刺靴", "shoe", "def 10", "b-e-301351", None, "10001-10004",
     "被敌人造成近身伤害时，反弹200%护甲值的伤害"),
    ("e-301451", "废料腰带", "waist", "money_add 35, poison_damage 10", "b-e-301451", None, "10004",
     "每增加1金币时，有25%的概率触发剧毒新星，对命中的敌人造成50%的毒伤，并使其中毒"),
    ("e-301551", "不稳定瓦斯罐", "shoe", "poison_damage 15", "b-e-301551", None, "10004",
     "受到伤害时，以自身为中心向随机4个方向喷射毒气，造成每秒50%的毒伤，持续3秒，并有25%的概率使目标中毒。冷却6秒"),
    ("e-301651", "鹰眼夹克", "body", "crit_rate 100, damage_rate -30", "", None, "10001-10004",
     ""),
    ("e-301751", "钻石甲", "body", "damage_rate 10", "b-e-301751", 25, "10001-10004",
     "每有一件品质为红或暗金的武器装备或饰品，伤害+5%"),
    ("e-301851", "蒙眼黑布", "glass", "damage_rate 60, hit_rate -20", "b-r-10003", 22, "10001-10004",
     "你会持续处于视野受限状态"),
    ("e-301951", "弹簧腰带", "waist", "melee_damage 10, knockback_distance 150", "b-e-301951", None, "10003",
     "被击退的敌人碰撞到别的敌人或墙时，造成100%的近战伤害"),
    ("e-302051", "橡胶服", "body", "damage_rate 10, atk_range 400", "b-e-302051", 6, "10002",
     "远程攻击触碰到墙面后进行弹射"),
    ("e-302151", "疫医面具", "glass", "poison_damage 8", "b-e-302151", 24, "10004",
     "每8秒，使所有敌人中毒"),
    ("e-302251", "能源眼镜", "glass", "atk_speed 15", "b-e-302251", None, "10001-10004",
     "持续型武器的攻击频率+30%"),
]

# Hero preference tag of the unique pieces; "d-w-1001" unless listed.
UNIQUE_DROP_W_TYPE = {"e-300051": ["d-w-1004"], "e-300151": ["d-w-1003"]}


def parse_attrs(text):
    """'def 4, melee_damage 10' -> ordered map."""
    attrs = OrderedDict()
    for part in filter(None, (p.strip() for p in text.split(","))):
        name, value = part.split()
        attrs[name] = float(value)
    return attrs


def style_tags(numbers):
    if numbers == ALL_STYLES:
        return ["i-t-10001", "i-t-10002", "i-t-10003", "i-t-10004"]
    return ["i-t-" + numbers]


# ---------------------------------------------------------------------------------------
# Drop pools
# ---------------------------------------------------------------------------------------

# The slot digit of a slot pool is not that of the key: shoe 4 and waist 5 in pool ids.
SMALL_SLOT_POOL = {"body": "d-11", "hat": "d-12", "glass": "d-13", "shoe": "d-14", "waist": "d-15"}
LARGE_SLOT_POOL = {"body": "d-111", "hat": "d-121", "glass": "d-131", "shoe": "d-141", "waist": "d-151"}

# Style pool of each suit of rarity 3 to 5 (the four suits from rarity 2 join none).
STYLE_POOL_SUITS = {
    "d-211": ["s-1001", "s-1004", "s-1011", "s-1012", "s-1016", "s-1017", "s-1019", "s-1020",
              "s-1021", "s-1023"],
    "d-221": ["s-1000", "s-1003", "s-1013", "s-1015", "s-1018", "s-1022"],
    "d-261": ["s-1002", "s-1005", "s-1010", "s-1014", "s-1024"],
}
STYLE_POOL_GROUP = {"d-211": 3, "d-221": 2, "d-261": 4}

STYLE, LARGE_SLOT, SMALL_SLOT = "<style pool>", "<large slot pool>", "<small slot pool>"

# (family, rarity) -> the pools the row joins, in this order.
DROP_POOLS = {
    ("suit", 3): ["d-s-10030", "d-4", "d-161", STYLE, LARGE_SLOT, "d-41", "d-42", "d-43",
                  "d-94", "d-95", "d-200", "d-up-buff"],
    ("suit", 4): ["d-s-10030", "d-4", "d-161", STYLE, LARGE_SLOT, "d-43", "d-97", "d-200",
                  "d-up-buff"],
    ("suit", 5): ["d-s-10030", "d-4", "d-161", STYLE, LARGE_SLOT, "d-200", "d-up-buff"],
    ("low_suit", 2): ["d-s-1003", "d-3", "d-16", SMALL_SLOT, "d-41", "d-45", "d-200", "d-up-buff"],
    ("low_suit", 3): ["d-s-1003", "d-3", "d-16", "d-41", "d-42", "d-43", "d-94", "d-95",
                      "d-up-buff"],
    ("low_suit", 4): ["d-3", "d-up-buff"],
    ("low_suit", 5): ["d-3", "d-up-buff"],
    ("basic", 1): ["d-s-1003", "d-3", "d-16", "d-up-buff"],
    ("basic", 2): ["d-up-buff"],
    ("unique", 6): ["d-s-10030", "d-4", "d-16", SMALL_SLOT, "d-300", "d-up-buff"],
}


def style_pool_of(suit_id):
    for pool, suits in STYLE_POOL_SUITS.items():
        if suit_id in suits:
            return pool
    raise GenError("no style pool for " + suit_id)


def drop_pools(family, rarity, slot, suit_id):
    pools = []
    for p in DROP_POOLS[(family, rarity)]:
        if p == STYLE:
            p = style_pool_of(suit_id)
        elif p == LARGE_SLOT:
            p = LARGE_SLOT_POOL[slot]
        elif p == SMALL_SLOT:
            p = SMALL_SLOT_POOL[slot]
        pools.append(p)
    return pools


# Pool contents the rules must give: pool -> (whole table, chapter-1 run with nothing
# unlocked, hidden pieces a chapter-1 run adds once unlocked), each as rarity -> entries.
EXPECTED_POOLS = {
    "d-3":       ({1: 10, 2: 20, 3: 20, 4: 20, 5: 20}, {1: 10, 2: 15, 3: 15, 4: 15, 5: 15}, {}),
    "d-4":       ({3: 105, 4: 105, 5: 105, 6: 23}, {3: 30, 4: 30, 5: 30, 6: 13}, {6: 10}),
    "d-s-1003":  ({1: 10, 2: 20, 3: 20}, {1: 10, 2: 15, 3: 15}, {}),
    "d-s-10030": ({3: 105, 4: 105, 5: 105, 6: 23}, {3: 30, 4: 30, 5: 30, 6: 13}, {6: 10}),
    "d-16":      ({1: 10, 2: 20, 3: 20, 6: 23}, {1: 10, 2: 15, 3: 15, 6: 13}, {6: 10}),
    "d-161":     ({3: 105, 4: 105, 5: 105}, {3: 30, 4: 30, 5: 30}, {}),
    "d-200":     ({2: 20, 3: 105, 4: 105, 5: 105}, {2: 15, 3: 30, 4: 30, 5: 30}, {}),
    "d-300":     ({6: 23}, {6: 13}, {6: 10}),
    "d-11":      ({2: 4, 6: 5}, {2: 3, 6: 2}, {6: 3}),
    "d-12":      ({2: 4, 6: 4}, {2: 3, 6: 2}, {6: 2}),
    "d-13":      ({2: 4, 6: 5}, {2: 3, 6: 2}, {6: 3}),
    "d-14":      ({2: 4, 6: 5}, {2: 3, 6: 3}, {6: 2}),
    "d-15":      ({2: 4, 6: 4}, {2: 3, 6: 4}, {}),
    "d-211":     ({3: 50, 4: 50, 5: 50}, {3: 10, 4: 10, 5: 10}, {}),
    "d-221":     ({3: 30, 4: 30, 5: 30}, {3: 10, 4: 10, 5: 10}, {}),
    "d-261":     ({3: 25, 4: 25, 5: 25}, {3: 10, 4: 10, 5: 10}, {}),
    "d-41":      ({2: 20, 3: 125}, {2: 15, 3: 45}, {}),
    "d-43":      ({3: 125, 4: 105}, {3: 45, 4: 30}, {}),
    "d-45":      ({2: 20}, {2: 15}, {}),
    "d-97":      ({4: 105}, {4: 30}, {}),
    "d-up-buff": ({1: 10, 2: 30, 3: 125, 4: 125, 5: 125, 6: 23},
                  {1: 10, 2: 25, 3: 45, 4: 45, 5: 45, 6: 13}, {6: 10}),
}
for _p in LARGE_SLOT_POOL.values():
    EXPECTED_POOLS[_p] = ({3: 21, 4: 21, 5: 21}, {3: 6, 4: 6, 5: 6}, {})
for _p in ("d-42", "d-94", "d-95"):
    EXPECTED_POOLS[_p] = ({3: 125}, {3: 45}, {})


# ---------------------------------------------------------------------------------------
# Preference weights
# ---------------------------------------------------------------------------------------

STYLE_TAG_RAISE = 100
SUIT_TAG_RAISE = 250

# Style group -> its style tag and suits. The group digit N also ends the hero preference
# tag of its suits: d-w-100N (rarity 3 to 5) and d-w-600N (rarity 2 to 5).
STYLE_GROUPS = {
    1: ("i-t-10001", ["s-1009"]),
    2: ("i-t-10002", ["s-1000", "s-1003", "s-1006", "s-1013", "s-1015", "s-1018", "s-1022"]),
    3: ("i-t-10003", ["s-1001", "s-1004", "s-1007", "s-1011", "s-1012", "s-1016", "s-1017",
                      "s-1019", "s-1020", "s-1021", "s-1023"]),
    4: ("i-t-10004", ["s-1002", "s-1005", "s-1008", "s-1010", "s-1014", "s-1024"]),
}

# Suit -> (hero preference tags, purchase tags). Style tags raise by 100, suit tags by 250.
SUIT_WEIGHTS = {
    "s-1000": (["d-w-1002"], ["i-t-10002", "i-e-1000"]),
    "s-1001": (["d-w-1003"], ["i-t-10003", "i-t-10006", "i-e-1001"]),
    "s-1002": (["d-w-1004", "d-w-5004"], ["i-t-10004", "i-e-1002"]),
    "s-1003": (["d-w-1002", "d-w-5002"], ["i-t-10002", "i-e-1003"]),
    "s-1004": (["d-w-1003", "d-w-5003"], ["i-t-10003", "i-e-1004"]),
    "s-1005": (["d-w-1004"], ["i-t-10004", "i-e-1005"]),
    "s-1006": (["d-w-6002"], ["i-t-10002"]),
    "s-1007": (["d-w-6003"], ["i-t-10003"]),
    "s-1008": (["d-w-6004"], ["i-t-10004"]),
    "s-1009": (["d-w-6001"], ["i-t-10001"]),
    "s-1010": (["d-w-1004"], ["i-t-10004", "i-e-1006"]),
    "s-1011": (["d-w-1003"], ["i-t-10003"]),
    "s-1012": (["d-w-1003"], ["i-t-10003"]),
    "s-1013": (["d-w-1002"], ["i-t-10002"]),
    "s-1014": (["d-w-1004"], ["i-t-10004"]),
    "s-1015": (["d-w-1002"], ["i-t-10002"]),
    "s-1016": (["d-w-1003"], ["i-t-10003"]),
    "s-1017": (["d-w-1003"], ["i-t-10003"]),
    "s-1018": (["d-w-1002"], ["i-t-10002"]),
    "s-1019": (["d-w-1003"], ["i-t-10003"]),
    "s-1020": (["d-w-1003"], ["i-t-10003"]),
    "s-1021": (["d-w-1003"], ["i-t-10003"]),
    "s-1022": (["d-w-1002"], ["i-t-10002"]),
    "s-1023": (["d-w-1003"], ["i-t-10003"]),
    "s-1024": (["d-w-1004"], ["i-t-10004"]),
}

BASIC_DROP_W_TYPE = ["d-w-1001"]


def tag_raises(tags):
    return [SUIT_TAG_RAISE if t.startswith("i-e-") else STYLE_TAG_RAISE for t in tags]


# The heroes' drop preferences (they live in the hero table); used here only to check that
# the tags above give the start weights the design expects.
HERO_DROP_W_CFG = {
    "1001": {"d-w-1001": 100, "d-w-5002": 600, "d-w-5003": 600, "d-w-5004": 600,
             "d-w-6002": 400, "d-w-6003": 400, "d-w-6004": 400, "d-w-5012": 800,
             "d-w-5013": 800, "d-w-5014": 800, "d-w-1021": 200, "d-w-1022": 300,
             "d-w-1023": 300, "d-w-1024": 300, "d-w-1025": 300},
    "1002": {"d-w-1001": 100, "d-w-1002": 600, "d-w-6002": 400, "d-w-1012": 1000,
             "d-w-1021": 300, "d-w-1022": 300, "d-w-1025": 300},
    "1003": {"d-w-1001": 100, "d-w-1003": 600, "d-w-6003": 400, "d-w-1013": 1000,
             "d-w-1021": 300, "d-w-1023": 300, "d-w-1025": 300},
    "1004": {"d-w-1001": 100, "d-w-1004": 600, "d-w-6004": 400, "d-w-1014": 1000,
             "d-w-1021": 300, "d-w-1042": 300, "d-w-1025": 300},
}

# Start weight of the chapter-1 pieces per hero: weight -> suits, plus which basic and
# unique pieces; everything else stays at the base 100.
BASIC, UNIQUE_1001 = "<basic pieces>", "<unique pieces with d-w-1001>"
EXPECTED_START_WEIGHTS = {
    "1001": {700: ["s-1002", "s-1003", "s-1004"], 500: ["s-1006", "s-1007", "s-1008"],
             200: [BASIC, UNIQUE_1001]},
    "1002": {700: ["s-1000", "s-1003"], 500: ["s-1006"], 200: [BASIC, UNIQUE_1001]},
    "1003": {700: ["s-1001", "s-1004", "e-300151"], 500: ["s-1007"], 200: [BASIC, UNIQUE_1001]},
    "1004": {700: ["s-1002", "s-1005", "e-300051"], 500: ["s-1008"], 200: [BASIC, UNIQUE_1001]},
}


# ---------------------------------------------------------------------------------------
# Skins and icons
# ---------------------------------------------------------------------------------------

ATTACHMENT_WORD = {"body": "cloth", "hat": "cap", "glass": "glass", "waist": "waist", "shoe": "shoe"}

LOOK_LETTER = {
    "suit":   {2: "a", 3: "b", 4: "b", 5: "c"},
    "basic":  {1: "a", 2: "b"},
    "unique": {6: "c"},
}

SKIN_NUMBER = {
    "s-1000": "02", "s-1001": "09", "s-1002": "03", "s-1003": "01", "s-1004": "04",
    "s-1005": "05", "s-1006": "06", "s-1007": "07", "s-1008": "08", "s-1009": "27",
    "s-1010": "14", "s-1011": "12", "s-1012": "17", "s-1013": "25", "s-1014": "19",
    "s-1015": "24", "s-1016": "13", "s-1017": "21", "s-1018": "18", "s-1019": "26",
    "s-1020": "22", "s-1021": "15", "s-1022": "16", "s-1023": "23", "s-1024": "20",
    "basic 0": "10", "basic 1": "11",
}

# s-1011 wears its body on the flag node and its glasses on the beard node.
RES_EXCEPTIONS = {
    "e-101131": "flag/flag_12_b", "e-101141": "flag/flag_12_b", "e-101151": "flag/flag_12_c",
    "e-101133": "beard/beard_12_b", "e-101143": "beard/beard_12_b", "e-101153": "beard/beard_12_c",
}

UNIQUE_RES = {
    "e-300151": "cloth/cloth_1001_c", "e-302051": "cloth/cloth_1003_c",
    "e-301651": "cloth/cloth_1004_c", "e-301751": "cloth/cloth_1005_c",
    "e-301151": "flag/flag_1001_c",
    "e-300451": "cap/cap_1001_c", "e-300751": "cap/cap_1002_c", "e-301251": "cap/cap_1003_c",
    "e-301051": "cap/cap_1004_c",
    "e-300251": "glass/glass_1001_c", "e-302251": "glass/glass_1002_c",
    "e-302151": "glass/glass_1003_c", "e-300851": "glass/glass_1004_c",
    "e-301851": "glass/glass_1005_c",
    "e-300951": "waist/waist_1001_c", "e-301451": "waist/waist_1002_c",
    "e-300551": "waist/waist_1003_c", "e-301951": "waist/waist_1004_c",
    "e-300051": "shoe/shoe_1001_c", "e-300351": "shoe/shoe_1002_c", "e-301351": "shoe/shoe_1003_c",
    "e-301551": "shoe/shoe_1004_c", "e-300651": "shoe/shoe_1005_c",
}

# Icon name = the key with its rarity digit replaced, by family and rarity; unique pieces
# show their own key.
ICON_RARITY_DIGIT = {
    "early_suit": {2: 3, 3: 4, 4: 4, 5: 5},   # s-1000 .. s-1008
    "late_suit":  {2: 2, 3: 3, 4: 3, 5: 5},   # s-1009 .. s-1024
    "basic":      {1: 3, 2: 4},
}
EARLY_ICON_SUITS = ["s-%d" % (1000 + i) for i in range(9)]

# In s-1000 the waist and shoe pieces show each other's icons.
ICON_EXCEPTIONS = {
    "e-100034": "e-100045", "e-100044": "e-100045", "e-100054": "e-100055",
    "e-100035": "e-100044", "e-100045": "e-100044", "e-100055": "e-100054",
}


def suit_res(key, suit_id, slot, rarity):
    if key in RES_EXCEPTIONS:
        return RES_EXCEPTIONS[key]
    word = ATTACHMENT_WORD[slot]
    return "%s/%s_%s_%s" % (word, word, SKIN_NUMBER[suit_id], LOOK_LETTER["suit"][rarity])


def basic_res(group, slot, rarity):
    word = ATTACHMENT_WORD[slot]
    return "%s/%s_%s_%s" % (word, word, SKIN_NUMBER["basic %d" % group], LOOK_LETTER["basic"][rarity])


def icon_of(key, family, rarity, suit_id=""):
    if key in ICON_EXCEPTIONS:
        return ICON_EXCEPTIONS[key]
    if family == "unique":
        return key
    if family == "basic":
        table = ICON_RARITY_DIGIT["basic"]
    elif suit_id in EARLY_ICON_SUITS:
        table = ICON_RARITY_DIGIT["early_suit"]
    else:
        table = ICON_RARITY_DIGIT["late_suit"]
    return with_rarity_digit(key, table[rarity])


# ---------------------------------------------------------------------------------------
# Rows
# ---------------------------------------------------------------------------------------

def empty_row():
    row = OrderedDict()
    for col in EQUIP_COLUMNS:
        row[col] = None
    return row


def finish(row):
    """Fill the columns a row leaves out with their empty values, in column order."""
    empties = {"attr": OrderedDict(), "buffs": [], "drop_pool": [], "drop_w_type": [],
               "item_type_array": [], "item_type_array_w": [], "chapter": []}
    out = OrderedDict()
    for col in EQUIP_COLUMNS:
        v = row.get(col)
        if v is None:
            v = empties.get(col, 0 if col in INT_COLUMNS else "")
        out[col] = v
    return out


INT_COLUMNS = ("rarity", "price", "hide", "sell_price", "w_max")


def suit_rows():
    rows = []
    for sid, _, _ in SUITS:
        family = "low_suit" if sid in LOW_SUITS else "suit"
        rarities = suit_rarities(sid)
        lines = suit_lines(sid)
        drop_w_type, tags = SUIT_WEIGHTS[sid]
        for r in rarities:
            price, sell, w_max = ECONOMY[family][r]
            for slot in SLOTS:
                key = suit_key(sid, r, slot)
                row = empty_row()
                row["id"] = '"%s"' % key
                row["name"] = suit_piece_name(sid, slot)
                row["desc"] = ""
                row["equip_id"] = EQUIP_ID_EXCEPTIONS.get(key, key)
                row["rarity"] = r
                row["attr"] = OrderedDict((a, v[r]) for a, v in lines[slot] if r in v)
                row["slot"] = slot
                row["suit_id"] = sid
                row["price"] = price
                row["res"] = suit_res(key, sid, slot, r)
                row["drop_pool"] = drop_pools(family, r, slot, sid)
                row["hide"] = 0
                row["icon_res"] = icon_of(key, family, r, sid)
                row["sell_price"] = sell
                row["next_item_id"] = suit_key(sid, r + 1, slot) if r < max(rarities) else ""
                row["item_group_id"] = "e-1%03d" % suit_number(sid)
                row["drop_w_type"] = list(drop_w_type)
                row["item_type_array"] = list(tags)
                row["item_type_array_w"] = tag_raises(tags)
                row["w_max"] = w_max
                row["chapter"] = [1] if sid in CHAPTER_ONE_SUITS else []
                rows.append((key, finish(row)))
    return rows


def basic_rows():
    rows = []
    for group in (0, 1):
        for r in (1, 2):
            price, sell, w_max = ECONOMY["basic"][r]
            for slot in SLOTS:
                name, attr, value = BASIC_PIECES[slot][group]
                key = basic_key(group, r, slot)
                row = empty_row()
                row["id"] = '"%s"' % key
                row["name"] = name
                row["equip_id"] = key
                row["rarity"] = r
                row["attr"] = OrderedDict([(attr, round(float(value) * r, 6))])
                row["slot"] = slot
                row["price"] = price
                row["res"] = basic_res(group, slot, r)
                row["drop_pool"] = drop_pools("basic", r, slot, "")
                row["hide"] = 0
                row["icon_res"] = icon_of(key, "basic", r)
                row["sell_price"] = sell
                row["next_item_id"] = basic_key(group, r + 1, slot) if r < 2 else ""
                row["item_group_id"] = "e-200%d" % group
                row["drop_w_type"] = list(BASIC_DROP_W_TYPE)
                row["w_max"] = w_max
                row["chapter"] = [1]
                rows.append((key, finish(row)))
    return rows


def unique_rows():
    rows = []
    price, sell, w_max = ECONOMY["unique"][6]
    for key, name, slot, attrs, buff, rule, tags, desc in UNIQUE_PIECES:
        row = empty_row()
        row["id"] = '"%s"' % key
        row["name"] = name
        row["desc"] = desc
        row["equip_id"] = key
        row["rarity"] = 6
        row["attr"] = parse_attrs(attrs)
        row["slot"] = slot
        row["buffs"] = [buff] if buff else []
        row["price"] = price
        row["res"] = UNIQUE_RES[key]
        row["drop_pool"] = drop_pools("unique", 6, slot, "")
        row["hide"] = 1 if rule is not None else 0
        row["icon_res"] = icon_of(key, "unique", 6)
        row["sell_price"] = sell
        row["drop_w_type"] = list(UNIQUE_DROP_W_TYPE.get(key, ["d-w-1001"]))
        tag_list = style_tags(tags)
        row["item_type_array"] = tag_list
        row["item_type_array_w"] = tag_raises(tag_list)
        row["w_max"] = w_max
        row["chapter"] = [1]
        rows.append((key, finish(row)))
    return rows


def build_equip_rows():
    rows = suit_rows() + basic_rows() + unique_rows()
    keys = [k for k, _ in rows]
    check_eq(len(set(keys)), len(keys), "distinct keys")
    # The table stands in ascending key order.
    return OrderedDict(sorted(rows, key=lambda kv: kv[0]))


# ---------------------------------------------------------------------------------------
# Checks of the equipment table
# ---------------------------------------------------------------------------------------

def family_of(key):
    if key.startswith("e-1"):
        return "suit piece"
    if key.startswith("e-200"):
        return "basic"
    return "unique"


def expected_keys():
    keys = set()
    for sss in range(25):
        rarities = (2, 3, 4, 5) if 6 <= sss <= 9 else (3, 4, 5)
        for r in rarities:
            for p in range(1, 6):
                keys.add("e-1%03d%d%d" % (sss, r, p))
    for g in (0, 1):
        for r in (1, 2):
            for p in range(1, 6):
                keys.add("e-200%d%d%d" % (g, r, p))
    for nn in range(23):
        keys.add("e-30%02d51" % nn)
    return keys


def check_columns(rows):
    types = {
        "text": lambda v: isinstance(v, str),
        "int": lambda v: isinstance(v, int) and not isinstance(v, bool),
        "attr": lambda v: isinstance(v, dict) and all(isinstance(x, float) for x in v.values()),
        "texts": lambda v: isinstance(v, list) and all(isinstance(x, str) for x in v),
        "ints": lambda v: isinstance(v, list) and all(isinstance(x, int) for x in v),
    }
    kind = {"attr": "attr", "buffs": "texts", "drop_pool": "texts", "drop_w_type": "texts",
            "item_type_array": "texts", "item_type_array_w": "ints", "chapter": "ints"}
    for c in INT_COLUMNS:
        kind[c] = "int"
    for key, row in rows.items():
        check_eq(list(row), EQUIP_COLUMNS, key + " columns")
        for col, v in row.items():
            check(types[kind.get(col, "text")](v), "%s %s has type %r" % (key, col, type(v)))


def check_identity(rows):
    check_eq(len(rows), 438, "equipment rows")
    check_eq(set(rows), expected_keys(), "equipment keys")
    check_eq(list(rows), sorted(rows), "rows in ascending key order")
    check_eq(dict(Counter(family_of(k) for k in rows)),
             {"suit piece": 395, "basic": 20, "unique": 23}, "rows per family")
    for key, row in rows.items():
        check_eq(row["id"], '"%s"' % key, key + " id")
        check_eq(row["equip_id"], EQUIP_ID_EXCEPTIONS.get(key, key), key + " equip_id")
        if family_of(key) != "unique":
            check_eq(row["rarity"], int(key[-2]), key + " rarity digit")
            check_eq(row["slot"], SLOT_OF_DIGIT[int(key[-1])], key + " slot digit")
        if family_of(key) == "suit piece":
            check_eq(row["suit_id"], "s-1" + key[3:6], key + " suit_id")
            check(row["suit_id"] in SUIT_NAME, key + " names a suit of the suit table")
        else:
            check_eq(row["suit_id"], "", key + " suit_id")
    check_eq(dict(Counter(r["rarity"] for r in rows.values())),
             {1: 10, 2: 30, 3: 125, 4: 125, 5: 125, 6: 23}, "rows per rarity")
    check_eq(dict(Counter(family_of(k) for k, r in rows.items() if r["rarity"] == 2)),
             {"basic": 10, "suit piece": 20}, "rarity-2 rows")
    check_eq(dict(Counter(r["slot"] for r in rows.values())),
             {"body": 88, "glass": 88, "shoe": 88, "hat": 87, "waist": 87}, "rows per slot")
    for slot in SLOTS:
        by_family = Counter(family_of(k) for k, r in rows.items() if r["slot"] == slot)
        check_eq((by_family["suit piece"], by_family["basic"]), (79, 4), slot + " suit/basic rows")
    check_eq({s: sorted(k for k, r in rows.items() if family_of(k) == "unique" and r["slot"] == s)
              for s in SLOTS},
             {"body": ["e-300151", "e-301151", "e-301651", "e-301751", "e-302051"],
              "hat": ["e-300451", "e-300751", "e-301051", "e-301251"],
              "glass": ["e-300251", "e-300851", "e-301851", "e-302151", "e-302251"],
              "waist": ["e-300551", "e-300951", "e-301451", "e-301951"],
              "shoe": ["e-300051", "e-300351", "e-300651", "e-301351", "e-301551"]},
             "unique pieces by slot")
    check_eq(sum(1 for r in rows.values() if r["desc"]), 22, "rows with an effect text")
    check_eq(sum(1 for r in rows.values() if r["buffs"]), 22, "rows with buffs")
    check_eq({k for k, r in rows.items() if r["desc"] == ""} - {k for k in rows if family_of(k) != "unique"},
             {"e-301651"}, "the one unique piece without text")
    for key, row in rows.items():
        check_eq(bool(row["buffs"]), bool(row["desc"]), key + " buff and text go together")
        check(len(row["buffs"]) <= 1, key + " has at most one buff")


def check_economy(rows):
    for key, row in rows.items():
        fam = family_of(key)
        if fam == "suit piece":
            fam = "low_suit" if row["suit_id"] in LOW_SUITS else "suit"
        want = ECONOMY[fam][row["rarity"]]
        check_eq((row["price"], row["sell_price"], row["w_max"]), want, key + " price, sell, w_max")


def check_chains(rows):
    links = {k: r["next_item_id"] for k, r in rows.items() if r["next_item_id"]}
    check_eq(len(links), 280, "upgrade links")
    for key, nxt in links.items():
        check(nxt in rows, key + " links to a key of the table")
        a, b = rows[key], rows[nxt]
        check_eq(nxt, with_rarity_digit(key, a["rarity"] + 1), key + " link is the next rarity digit")
        for col in ("slot", "suit_id", "item_group_id"):
            check_eq(b[col], a[col], "%s -> %s %s" % (key, nxt, col))
        check_eq(b["rarity"], a["rarity"] + 1, key + " link rarity")
    ends = [k for k, r in rows.items() if not r["next_item_id"]]
    check_eq(len(ends), 158, "chain ends")
    check_eq(Counter(family_of(k) + " %d" % rows[k]["rarity"] for k in ends),
             Counter({"suit piece 5": 125, "basic 2": 10, "unique 6": 23}), "chain ends by family")
    # Walk every chain from its start.
    targets = set(links.values())
    lengths = Counter()
    for start in rows:
        if start in targets:
            continue
        n, k = 1, start
        while rows[k]["next_item_id"]:
            k = rows[k]["next_item_id"]
            n += 1
        lengths[(family_of(start), n)] += 1
    check_eq(dict(lengths), {("suit piece", 3): 105, ("suit piece", 4): 20, ("basic", 2): 10,
                             ("unique", 1): 23}, "chains")


def check_groups_and_gating(rows):
    groups = Counter(r["item_group_id"] for r in rows.values())
    for sid in SUIT_NAME:
        check_eq(groups["e-1" + sid[3:]], 20 if sid in LOW_SUITS else 15, sid + " group size")
    check_eq((groups["e-2000"], groups["e-2001"], groups[""]), (10, 10, 23), "basic and unique groups")
    hidden = {k for k, r in rows.items() if r["hide"] == 1}
    check_eq(hidden, set(HIDDEN_PIECES), "hidden pieces")
    check(all(r["hide"] in (0, 1) for r in rows.values()), "hide is 0 or 1")
    check_eq({k: rule for k, _, _, _, _, rule, _, _ in UNIQUE_PIECES if rule is not None},
             HIDDEN_PIECES, "unlock rule of each hidden piece")
    chapter_one = {k for k, r in rows.items() if r["chapter"] == [1]}
    check_eq(len(chapter_one), 193, "rows with chapter [1]")
    check_eq(sum(1 for r in rows.values() if r["chapter"] == []), 245, "rows with chapter []")
    check_eq(sum(1 for k in chapter_one if family_of(k) == "suit piece"), 150, "chapter-1 suit pieces")
    for key in chapter_one:
        check(family_of(key) != "suit piece" or rows[key]["suit_id"] in CHAPTER_ONE_SUITS,
              key + " chapter")


def check_attributes(rows):
    early = ["s-%d" % (1000 + i) for i in range(10)]
    late = ["s-%d" % (1010 + i) for i in range(15)]
    fractional = {"regeneration", "hp_steal"}
    for key, row in rows.items():
        for a, v in row["attr"].items():
            if a not in fractional:
                check(v == int(v), "%s %s is a whole number" % (key, a))
    for sid in SUIT_NAME:
        lines = suit_lines(sid)
        rarities = suit_rarities(sid)
        for slot in SLOTS:
            keys = [suit_key(sid, r, slot) for r in rarities]
            check_eq(len({rows[k]["name"] for k in keys}), 1, "%s %s one name" % (sid, slot))
            orders = [list(rows[k]["attr"]) for k in keys]
            full = [a for a, _ in lines[slot]]
            for o in orders:
                check_eq([a for a in full if a in o], o, "%s %s entry order" % (sid, slot))
            for a, vals in lines[slot]:
                seq = [vals[r] for r in rarities if r in vals]
                check(all(x > 0 for x in seq), "%s %s %s above zero" % (sid, slot, a))
                check(all(x <= y for x, y in zip(seq, seq[1:])), "%s %s %s never falls" % (sid, slot, a))
                if sid in early:
                    if 4 in vals and 5 in vals:
                        check(vals[5] > vals[4], "%s %s %s rises from 4 to 5" % (sid, slot, a))
                    for x, y in zip(seq, seq[1:]):
                        check(x != y or x in (1.0, 0.1), "%s %s %s stays only at 1" % (sid, slot, a))
            sizes = {len(o) for o in orders}
            check(sizes <= ({1, 2, 3} if sid in early else {2, 3}), "%s %s entry count" % (sid, slot))
        if sid in late:
            check_eq(suit_piece_name(sid, "body"), SUIT_NAME[sid] + "衣服", sid + " name")
        else:
            for slot in SLOTS:
                check(suit_piece_name(sid, slot).startswith(SUIT_NAME[sid]), "%s %s name" % (sid, slot))
    # Entries that appear only from some rarity on; all in the four suits from rarity 2.
    grown, gaps = set(), set()
    for sid in SUIT_NAME:
        rarities = list(suit_rarities(sid))
        for slot, lines in suit_lines(sid).items():
            for a, vals in lines:
                present = sorted(vals)
                if present == rarities:
                    continue
                if present == rarities[-len(present):]:
                    grown.add((sid, slot, a, present[0]))
                else:
                    gaps.add((sid, slot, a))
    check_eq(grown, {("s-1006", "body", "ranged_damage", 3), ("s-1006", "hat", "ranged_damage", 4),
                     ("s-1007", "body", "def", 3), ("s-1008", "body", "poison_damage", 3),
                     ("s-1009", "body", "def", 3), ("s-1009", "hat", "regeneration", 3),
                     ("s-1009", "glass", "def", 3)}, "entries added at a higher rarity")
    # The s-1016 (and s-1023) rarity-4 waist lacks the luck entry that rarities 3 and 5 have.
    check_eq(gaps, {("s-1016", "waist", "lucky"), ("s-1023", "waist", "lucky")}, "entries missing in between")
    for sid in ("s-1016", "s-1023"):
        check_eq(dict(rows[suit_key(sid, 4, "waist")]["attr"]), {"hp_steal": 0.02, "max_hp": 10.0},
                 sid + " rarity-4 waist")
    # Among the first ten suits only the s-1005 waist repeats another suit's slot (s-1003).
    seen = {}
    shared = []
    for sid in early:
        for slot in SLOTS:
            text = SUIT_LINES[sid][slot]
            if (slot, text) in seen:
                shared.append((seen[(slot, text)], sid, slot))
            seen[(slot, text)] = sid
    check_eq(shared, [("s-1003", "s-1005", "waist")], "lines shared among the first ten suits")
    check_eq(set(SUIT_LINES), set(early) | {"s-1011", "s-1012", "s-1016", "s-1018"},
             "suits with line sets of their own")
    check_eq(dict(rows["e-100921"]["attr"]), {"max_hp": 4.0}, "板甲衣服 rarity 2")
    check_eq(list(rows["e-100931"]["attr"]), ["def", "max_hp"], "板甲衣服 rarity 3")
    # Basic pieces: rarity 2 doubles rarity 1 in the same single attribute.
    for g in (0, 1):
        for slot in SLOTS:
            a1 = rows[basic_key(g, 1, slot)]["attr"]
            a2 = rows[basic_key(g, 2, slot)]["attr"]
            check_eq(len(a1), 1, "basic single attribute")
            check_eq({k: round(v * 2, 6) for k, v in a1.items()}, dict(a2), "basic rarity 2 doubles")


def check_unique_buffs(rows):
    for key, _, _, _, buff, _, _, _ in UNIQUE_PIECES:
        want = {"e-301651": "", "e-301851": "b-r-10003"}.get(key, "b-e-" + key[2:])
        check_eq(buff, want, key + " buff")


def check_pools(rows):
    for key, row in rows.items():
        pools = row["drop_pool"]
        check(1 <= len(pools) <= 12, key + " pool count")
        check_eq(len(set(pools)), len(pools), key + " pools distinct")
    ids = set()
    for row in rows.values():
        ids.update(row["drop_pool"])
    check_eq(len(ids), 29, "drop ids used by equipment")
    check_eq(ids, set(EXPECTED_POOLS), "drop ids")

    def contents(select):
        out = {}
        for key, row in rows.items():
            if select(key, row):
                for p in row["drop_pool"]:
                    out.setdefault(p, Counter())[row["rarity"]] += 1
        return out

    whole = contents(lambda k, r: True)
    visible = contents(lambda k, r: 1 in r["chapter"] and r["hide"] == 0)
    hidden = contents(lambda k, r: 1 in r["chapter"] and r["hide"] == 1)
    for pool, (w, v, h) in EXPECTED_POOLS.items():
        check_eq(dict(whole.get(pool, {})), w, pool + " whole table")
        check_eq(dict(visible.get(pool, {})), v, pool + " chapter 1")
        check_eq(dict(hidden.get(pool, {})), h, pool + " chapter 1, hidden")
    for slot in SLOTS:
        for pool in (SMALL_SLOT_POOL[slot], LARGE_SLOT_POOL[slot]):
            check_eq({r["slot"] for r in rows.values() if pool in r["drop_pool"]}, {slot},
                     pool + " holds one slot")
    for sid in SUIT_NAME:
        style = [p for p in STYLE_POOL_SUITS if sid in STYLE_POOL_SUITS[p]]
        check_eq(len(style), 0 if sid in LOW_SUITS else 1, sid + " style pools")
        if style:
            group = [g for g, (_, suits) in STYLE_GROUPS.items() if sid in suits]
            check_eq(group, [STYLE_POOL_GROUP[style[0]]], sid + " style pool of its group")


def check_weights(rows):
    check_eq(sorted(s for _, suits in STYLE_GROUPS.values() for s in suits), sorted(SUIT_NAME),
             "every suit in one style group")
    for group, (tag, suits) in STYLE_GROUPS.items():
        for sid in suits:
            drop_w_type, tags = SUIT_WEIGHTS[sid]
            check_eq(tags[0], tag, sid + " style tag")
            lead = ("d-w-600%d" if sid in LOW_SUITS else "d-w-100%d") % group
            check_eq(drop_w_type[0], lead, sid + " hero preference tag")
    suit_tags = {}
    for key, row in rows.items():
        tags = row["item_type_array"]
        check(1 <= len(row["drop_w_type"]) <= 2, key + " drop_w_type entries")
        check(len(tags) <= 4, key + " purchase tag count")
        check_eq(len(row["item_type_array_w"]), len(tags), key + " raises parallel to tags")
        kinds = ["e" if t.startswith("i-e-") else "t" for t in tags]
        check(kinds == sorted(kinds, key=lambda x: x == "e") and kinds.count("e") <= 1,
              key + " style tags first, at most one suit tag")
        for t in tags:
            if t.startswith("i-e-"):
                suit_tags.setdefault(t, set()).add(row["suit_id"])
    check_eq({t: sorted(s) for t, s in suit_tags.items()},
             {"i-e-100%d" % i: ["s-100%d" % i] for i in range(6)} | {"i-e-1006": ["s-1010"]},
             "suit tags")
    for t in suit_tags:
        check_eq(sum(1 for r in rows.values() if t in r["item_type_array"]), 15, t + " pieces")
    check_eq({r["suit_id"] or k for k, r in rows.items() if "i-t-10006" in r["item_type_array"]},
             {"s-1001"}, "i-t-10006 carriers")
    unique_tags = {k: rows[k]["item_type_array"] for k in rows if family_of(k) == "unique"}
    all_four = ["i-t-10001", "i-t-10002", "i-t-10003", "i-t-10004"]
    expected = {}
    for k in ("e-300251", "e-300351", "e-300451", "e-300551", "e-300951", "e-301051", "e-301251",
              "e-301351", "e-301651", "e-301751", "e-301851", "e-302251"):
        expected[k] = all_four
    for tag, keys in (("i-t-10002", ("e-300751", "e-300851", "e-302051")),
                      ("i-t-10003", ("e-300151", "e-300651", "e-301151", "e-301951")),
                      ("i-t-10004", ("e-300051", "e-301451", "e-301551", "e-302151"))):
        for k in keys:
            expected[k] = [tag]
    check_eq(unique_tags, expected, "purchase tags of the unique pieces")
    check_eq(sum(1 for k, r in rows.items() if family_of(k) == "unique" and r["drop_w_type"] == ["d-w-1001"]),
             21, "unique pieces with d-w-1001")

    # Start weights of a chapter-1 run, per hero.
    pool_items = [k for k, r in rows.items() if 1 in r["chapter"]]
    for hero, cfg in HERO_DROP_W_CFG.items():
        for key in pool_items:
            carried = [t for t in rows[key]["drop_w_type"] if cfg.get(t, 0) > 0]
            check(len(carried) <= 1, "hero %s weights two tags of %s" % (hero, key))
        want = {}
        for weight, who in EXPECTED_START_WEIGHTS[hero].items():
            for w in who:
                for key in pool_items:
                    r = rows[key]
                    if (w == BASIC and family_of(key) == "basic") or r["suit_id"] == w or key == w or \
                            (w == UNIQUE_1001 and family_of(key) == "unique" and r["drop_w_type"] == ["d-w-1001"]):
                        want[key] = weight
        for key in pool_items:
            got = 100 + sum(cfg.get(t, 0) for t in rows[key]["drop_w_type"] if cfg.get(t, 0) > 0)
            check_eq(got, want.get(key, 100), "hero %s start weight of %s" % (hero, key))

    # One purchase as the shop makes it: hero 1002 buys an s-1000 piece at the start weights.
    cfg = HERO_DROP_W_CFG["1002"]

    def start(key):
        return 100 + sum(cfg.get(t, 0) for t in rows[key]["drop_w_type"] if cfg.get(t, 0) > 0)

    def bought(weight, key, tags):
        r = rows[key]
        for tag, raise_by in zip(r["item_type_array"], r["item_type_array_w"]):
            if weight < r["w_max"] and tag in tags:
                weight += raise_by
        return weight

    tags = rows["e-100031"]["item_type_array"]
    for key, before, after in (("e-100041", 700, 1050), ("e-100331", 700, 800), ("e-100621", 500, 600),
                               ("e-300251", 200, 300), ("e-200011", 200, 200), ("e-100131", 100, 100)):
        check_eq(start(key), before, key + " start weight for hero 1002")
        check_eq(bought(before, key, tags), after, key + " after buying an s-1000 piece")
    s1001 = rows["e-100131"]["item_type_array"]
    check_eq(bought(100, "e-100141", s1001), 550, "s-1001 raises its own pieces")
    check_eq(bought(2650, "e-100141", s1001), 2850, "s-1001 raise near the cap")
    check_eq(bought(2650, "e-100041", tags), 3000, "s-1000 raise 150 below the cap")
    check_eq(bought(2700, "e-100041", tags), 2800, "s-1000 raise 100 below the cap")
    check_eq(bought(1450, "e-100621", ["i-t-10002"]), 1550, "s-1006 raise near the cap")
    check_eq(bought(1550, "e-100621", ["i-t-10002"]), 1550, "s-1006 above the cap")


def check_looks(rows):
    res = Counter(r["res"] for r in rows.values())
    check_eq(len(res), 313, "distinct looks")
    check_eq(Counter(res.values()), Counter({2: 125, 1: 188}), "looks shared by two rows")
    for name, n in res.items():
        if n == 2:
            pair = sorted(k for k, r in rows.items() if r["res"] == name)
            check_eq([rows[k]["rarity"] for k in pair], [3, 4], name + " shared by rarity 3 and 4")
            check_eq(pair[1], rows[pair[0]]["next_item_id"], name + " shared along the chain")
    shoes = [n for n in res if n.startswith("shoe/")]
    check_eq(len(shoes), 63, "shoe looks")
    check_eq(2 * len(shoes) + (len(res) - len(shoes)), 376, "texture files")
    words = {}
    for key, row in rows.items():
        word, texture = row["res"].split("/")
        check(not word.startswith("hand"), key + " look is no hand skin")
        check(re.fullmatch(r"%s_(\d\d|\d{4})_[abc]" % word, texture) is not None, key + " texture " + texture)
        words.setdefault(word, set()).add(row["slot"])
    check_eq(words, {"cloth": {"body"}, "flag": {"body"}, "cap": {"hat"}, "glass": {"glass"},
                     "beard": {"glass"}, "waist": {"waist"}, "shoe": {"shoe"}}, "attachment words")
    check_eq(len(set(SKIN_NUMBER.values())), 27, "skin numbers")
    check_eq(sorted(SKIN_NUMBER.values()), ["%02d" % i for i in range(1, 28)], "skin numbers 01..27")
    numbers = {}
    for key in UNIQUE_RES:
        word, texture = UNIQUE_RES[key].split("/")
        numbers.setdefault(word, []).append(int(texture.split("_")[1]))
    check_eq({w: sorted(n) for w, n in numbers.items()},
             {"cloth": [1001, 1003, 1004, 1005], "flag": [1001], "cap": [1001, 1002, 1003, 1004],
              "glass": [1001, 1002, 1003, 1004, 1005], "waist": [1001, 1002, 1003, 1004],
              "shoe": [1001, 1002, 1003, 1004, 1005]}, "unique look numbers")
    # One icon picture per look.
    icon_of_res = {}
    for key, row in rows.items():
        check(row["icon_res"] != "", key + " icon")
        icon_of_res.setdefault(row["res"], set()).add(row["icon_res"])
    check(all(len(v) == 1 for v in icon_of_res.values()), "one icon per look")
    check_eq(len({r["icon_res"] for r in rows.values()}), 313, "icon pictures")
    not_keys = sorted({r["icon_res"] for r in rows.values()} - set(rows))
    check_eq(not_keys, sorted("e-200%d%d%d" % (g, d, p) for g in (0, 1) for d in (3, 4) for p in range(1, 6)),
             "icon names that are no keys")
    for key, want in (("e-100631", "e-100641"), ("e-101241", "e-101231"), ("e-200014", "e-200034"),
                      ("e-100621", "e-100631"), ("e-100921", "e-100921"), ("e-100044", "e-100045"),
                      ("e-100045", "e-100044")):
        check_eq(rows[key]["icon_res"], want, key + " icon")
    for key, want in (("e-101052", "cap/cap_14_c"), ("e-200115", "shoe/shoe_11_a"),
                      ("e-100031", "cloth/cloth_02_b"), ("e-101131", "flag/flag_12_b")):
        check_eq(rows[key]["res"], want, key + " look")


def check_equip(rows):
    check_columns(rows)
    check_identity(rows)
    check_economy(rows)
    check_chains(rows)
    check_groups_and_gating(rows)
    check_attributes(rows)
    check_unique_buffs(rows)
    check_pools(rows)
    check_weights(rows)
    check_looks(rows)


# ---------------------------------------------------------------------------------------
# Schemas and output
# ---------------------------------------------------------------------------------------

def equip_schema():
    text, int_ = {"type": "text"}, {"type": "int"}
    texts = {"type": "list", "of": "text"}
    cols = {
        "id": text, "name": text, "desc": text, "equip_id": text, "rarity": int_,
        "attr": {"type": "map", "keys": "attr", "values": "real"},
        "slot": text,
        "suit_id": {"type": "text", "ref": "suit", "optional": True},
        "buffs": {"type": "list", "of": "text", "ref": "buff"},
        "price": int_, "res": text, "drop_pool": texts, "hide": int_, "icon_res": text,
        "sell_price": int_,
        "next_item_id": {"type": "text", "ref": "equip", "optional": True},
        "item_group_id": text, "drop_w_type": texts, "item_type_array": texts,
        "item_type_array_w": {"type": "list", "of": "int"}, "w_max": int_,
        "chapter": {"type": "list", "of": "int"},
    }
    return schema("equip", EQUIP_COLUMNS, cols)


def suit_schema():
    cols = {"id": {"type": "text"}, "desc": {"type": "text"},
            "suit_id": {"type": "text", "ref": "suit"},
            "max_count": {"type": "int"}, "suit_buff_count": {"type": "int"}}
    for n in SUIT_TIERS:
        cols["need_count_%d" % n] = {"type": "int"}
        cols["buffs_%d" % n] = {"type": "list", "of": "text", "ref": "buff"}
        cols["buff_type_%d" % n] = {"type": "text"}
        cols["weapon_type_%d" % n] = {"type": "list", "of": "text"}
        cols["desc_%d" % n] = {"type": "text"}
    return schema("suit", SUIT_COLUMNS, cols)


def schema(table, order, cols):
    check_eq(sorted(cols), sorted(order), table + " schema columns")
    columns = [OrderedDict([("name", c)] + list(cols[c].items())) for c in order]
    return OrderedDict([("table", table), ("key", "text"), ("columns", columns)])


def schema_file(sch):
    return schema_text(sch["table"], sch["key"], sch["columns"])


def main(argv):
    only_check = "--check" in argv[1:]
    try:
        suits = build_suit_rows()
        check_suits(suits)
        equip = build_equip_rows()
        check_equip(equip)
    except GenError as e:
        print("gen_equip: rule check failed: %s" % e, file=sys.stderr)
        return 1
    outputs = {
        TABLES / "equip.json": table_text(equip),
        TABLES / "suit.json": table_text(suits),
        SCHEMAS / "equip.json": schema_file(equip_schema()),
        SCHEMAS / "suit.json": schema_file(suit_schema()),
    }
    # Round trip: what is written reads back as the rows, in order.
    check_eq(list(json.loads(outputs[TABLES / "equip.json"], object_pairs_hook=OrderedDict)), list(equip),
             "equip.json round trip")
    if not write_or_check("gen_equip", outputs, only_check):
        return 1
    print("gen_equip: %d equipment rows, %d suits %s" % (
        len(equip), len(suits), "match" if only_check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
