#!/usr/bin/env python3
"""Writes the treasure table `treasure` (data/tables/treasure.json) and its schema.

Treasures are the stackable trinkets ("饰品") of a run. Most of them work through rows of the
buff table: treasure "t-NNNNNN" owns the buff row "b-t-NNNNNN" and, where one exists, the
companion rows "b-t-NNNNNN" + one digit. This script holds the list of treasures with what
the game cannot derive (name, text, extra attributes, wear limit, theme) and turns it into rows
by a few rules:

- rarity is the first digit of the key (t-1..... rarity 1 to t-6..... rarity 6);
- key ranges: t-R000NN the designed treasures, t-R001NN the extra trinkets of every chapter
  (attribute trinkets, one-use vouchers, visitor charms), t-R002NN the stand-in trinkets that
  fill the equipment drop pools of chapters 2 to 5, where no equipment row is pooled;
- price and sell price by rarity (PRICES), a few named exceptions;
- drop pools by family (regular treasures "d-2", rarity 2 also "d-4"; stand-ins "d-3"/"d-4");
- hero preference and purchase tags by theme (THEMES);
- wear limit: by default the number of copies that act (the smallest non-zero `max_layer`
  below 99 of the treasure's buffs), so the shop stops offering copies that would do nothing;
- hidden: the treasures that a career unlock rule grants (read from unlock_info.json), plus the
  skill trinkets of heroes the hero table does not ship (SHELVED), which stay out of every pool.

Run it by hand after changing a rule; it checks the buff table and the unlock rules and refuses
to write anything when they disagree with the list.

    python3 tools/tables/content/treasures.py           # write the two JSON files
    python3 tools/tables/content/treasures.py --check   # only compare with the committed files

Standard library only.
"""

import json
import math
import re
import sys
from collections import OrderedDict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from tablefile import SCHEMAS, TABLES, schema_text, table_text, write_or_check  # noqa: E402


class GenError(Exception):
    pass


def check(cond, what):
    if not cond:
        raise GenError(what)


# ---------------------------------------------------------------------------------------
# Economy
# ---------------------------------------------------------------------------------------
# Rarity -> list price. A trinket has no slot and stacks, so it costs a little more than an
# equipment piece of the same rarity (10 / 20-55 / 85-100 / 130-180 / 205-320 / 320).
PRICES = {1: 15, 2: 40, 3: 85, 4: 140, 5: 220, 6: 320}

# Sale pays this share of the list price. It stays below the cheapest purchase the run can
# reach (offer draw 0.8 x gate discount 0.7 x the treasures' own price cuts 0.7 = 0.39), so
# buying and selling again never makes gold.
SELL_SHARE = 1.0 / 3.0

# Stand-ins replace equipment pieces: they cost what the pieces of their pool and rarity cost.
STAND_IN_PRICES = {1: 10, 2: 55, 3: 95, 4: 180, 5: 320, 6: 320}

# One-use vouchers and visitor charms are cheap: they are spent, or only change chances.
VOUCHER_PRICES = {2: 25, 3: 50}
CHARM_PRICE = 30


def sell_price(price):
    return math.floor(price * SELL_SHARE * 2) / 2.0  # down to the half gold


# ---------------------------------------------------------------------------------------
# Tags
# ---------------------------------------------------------------------------------------
# Every regular treasure carries the trinket tag that all four heroes weight (300 each).
TRINKET_TAG = "d-w-1025"
# Stand-ins weigh like the basic equipment they stand in for.
STAND_IN_TAG = "d-w-1001"

# Theme -> (extra hero preference tags, purchase tags). The purchase tags are the equipment
# style tags (i-t-10001 armour, 10002 ranged, 10003 melee and agility, 10004 poison, 10006
# gold) and one tag of the follower trinkets (10007), so a purchase raises its own family.
THEMES = {
    "general": ([], []),
    "ranged":  (["d-w-1022"], ["i-t-10002"]),   # heroes 1001, 1002
    "gold":    (["d-w-1023"], ["i-t-10006"]),   # heroes 1001, 1003
    "guard":   (["d-w-1024"], ["i-t-10001"]),   # hero 1001
    "agile":   (["d-w-1024"], ["i-t-10003"]),   # hero 1001
    "poison":  (["d-w-1042"], ["i-t-10004"]),   # hero 1004
    "follower": (["d-w-1024"], ["i-t-10007"]),
    # Skill trinkets: only the hero with the skill gains from them (1000 weight).
    "hero1002": (["d-w-1012"], ["i-t-10002"]),
    "hero1003": (["d-w-1013"], ["i-t-10003"]),
    "hero1004": (["d-w-1014"], ["i-t-10004"]),
}
TAG_RAISE = 100      # per shared purchase tag, as the equipment style tags
W_MAX_TAGGED = 1500  # as the suits of rarity 2 to 5
W_MAX_UNTAGGED = 200  # never acts: an item without purchase tags is never raised

ALL_CHAPTERS = [1, 2, 3, 4, 5]
SUIT_CHAPTERS = [1]  # equipment (and so every suit) is pooled in chapter 1 only
LATER_CHAPTERS = [2, 3, 4, 5]

# Skill trinkets of heroes that the hero table does not hold (1005 omnislash, 1006 shadow
# lines, 1007, 1008 shop upgrade): hidden with no unlock rule, so no run offers them.
SHELVED = ["t-300039", "t-300040", "t-300041", "t-300042", "t-500006", "t-500007", "t-500011"]

# Buff rows that a treasure row casts (onto enemies or onto the hero) rather than lists.
# b-t-3000440 is dropped by the slow follower's area, not named by any row.
CAST_ROWS = ["b-t-1000301", "b-t-3000151", "b-t-3000331", "b-t-3000440", "b-t-3000520",
             "b-t-3000540", "b-t-5000120"]

# Attribute -> (text in descriptions, shown as a percentage).
ATTR_TEXT = {
    "max_hp": ("最大生命", False), "regeneration": ("自动恢复", False),
    "damage_rate": ("伤害", True), "atk_speed": ("攻击速度", True), "atk_range": ("射程", False),
    "speed": ("移动速度", True), "crit_rate": ("暴击率", True), "crit_dam_rate": ("暴击伤害", True),
    "melee_damage": ("近战伤害", False), "ranged_damage": ("远程伤害", False),
    "poison_damage": ("毒伤害", False), "def": ("护甲", False), "lucky": ("欧气", False),
    "hit_rate": ("命中", False), "dodge": ("闪避", True), "money_add": ("金币加成", False),
    "shop_price_rate": ("商店价格", True),
}

COUNTER_ATTRS = ["reward_accept_no_buff_count", "demon_no_buff_count", "begger_no_buff_count",
                 "begger_must_drop_count", "wheel_free_count", "wheel_lucky_count"]


def num(v):
    return ("%d" % v) if float(v).is_integer() else ("%g" % v)


def attr_text(attr):
    """'最大生命+3，伤害+5%' from an attribute map, in its order."""
    parts = []
    for name, v in attr.items():
        label, pct = ATTR_TEXT[name]
        parts.append("%s%s%s%s" % (label, "+" if v >= 0 else "-", num(abs(v)), "%" if pct else ""))
    return "，".join(parts)


# ---------------------------------------------------------------------------------------
# The treasures
# ---------------------------------------------------------------------------------------
# T(key, name, desc, theme, ...):
#   attr     extra attribute bonuses while held (a drawback treasure carries its benefit here)
#   buffs    buff rows listed, default ["b-" + key] when that row exists, else none
#   wear     wear limit; default: the copies that act (see the module text), else 0
#   chapters default every chapter
#   price    list price, default PRICES[rarity]
#   desc     None: written from the attributes
TREASURES = []


def T(key, name, desc, theme="general", attr=None, buffs=None, wear=None, chapters=None,
      price=None):
    TREASURES.append(dict(key=key, name=name, desc=desc, theme=theme, attr=attr or {},
                          buffs=buffs, wear=wear, chapters=chapters or ALL_CHAPTERS, price=price))


# Rarity 1 -------------------------------------------------------------------------------
T("t-100018", "毒针", "穿刺类武器命中时，有30%的概率使敌人中毒", "poison", wear=4)  # 4 copies: certain
T("t-100030", "寒冰碎片", "命中时使敌人移动速度-10%，持续3秒，最多叠加3层；最多生效3件", "agile")
T("t-100101", "创可贴", None, "guard", attr={"max_hp": 3})
T("t-100102", "旧钱包", None, "gold", attr={"money_add": 5})
T("t-100103", "运动鞋垫", None, "agile", attr={"speed": 3})
T("t-100104", "幸运硬币", None, "gold", attr={"lucky": 3})
T("t-100105", "护腕", None, "guard", attr={"def": 1})
T("t-100106", "薄荷糖", None, "agile", attr={"atk_speed": 5})
T("t-100107", "瞄准贴纸", None, "ranged", attr={"crit_rate": 2})

# Rarity 2 -------------------------------------------------------------------------------
T("t-200006", "砍价手册", "商店价格-5%，最多生效4件", "gold")
T("t-200019", "腐蚀药剂", "对中毒的敌人造成的伤害+10%", "poison", wear=5)
T("t-200020", "苦修者之鞭", "最大生命+5，自动恢复+1，但每秒对自己造成（1+近战伤害）点伤害，"
  "受伤害加成和护甲影响", "guard", attr={"max_hp": 5, "regeneration": 1.0})
T("t-200021", "磁铁", "拾取范围+30%", "gold", wear=5)
T("t-200022", "毒雾香囊", "身边环绕一圈毒雾，接触到的敌人会中毒（首领除外）", "poison", wear=3)
T("t-200032", "学习笔记", "每关结束时，获得等同于金币加成的经验", "gold", wear=3)
T("t-200033", "刷新券", "获得1次免费刷新商店的机会，下一关结束时失效", "gold", wear=0)
T("t-200035", "刮刮乐", "每刷新1次商店，欧气永久+1", "gold", wear=3)
# One-use vouchers: the rule that offers the service spends one copy.
T("t-200101", "免责契约", "接受悬赏任务时，任务不再附带不利效果。使用后消耗1件", "gold",
  attr={"reward_accept_no_buff_count": 1}, wear=3, price=VOUCHER_PRICES[2])
T("t-200102", "驱魔护符", "从恶魔处拿取道具时，不必付出恶魔的代价。使用后消耗1件", "gold",
  attr={"demon_no_buff_count": 1}, wear=3, price=VOUCHER_PRICES[2])
T("t-200103", "净化药水", "拾取乞丐给的道具时，不会受到乞丐的影响。使用后消耗1件", "gold",
  attr={"begger_no_buff_count": 1}, wear=3, price=VOUCHER_PRICES[2])
T("t-200104", "转盘代币", "转动转盘时不花金币。使用后消耗1件", "gold",
  attr={"wheel_free_count": 1}, wear=3, price=VOUCHER_PRICES[2])
# Visitor charms: raise the chance that a visitor shows up after a stage.
T("t-200105", "悬赏公告", "悬赏任务出现的概率+15%", "gold", attr={"npc_reward": 15}, wear=2,
  price=CHARM_PRICE)
T("t-200106", "乞丐的破碗", "乞丐出现的概率+15%", "gold", attr={"npc_begger": 15}, wear=2,
  price=CHARM_PRICE)
T("t-200107", "恶魔契约书", "恶魔出现的概率+15%", "gold", attr={"npc_demon": 15}, wear=2,
  price=CHARM_PRICE)
T("t-200108", "马戏团门票", "小丑转盘出现的概率+15%", "gold", attr={"npc_wheel": 15}, wear=2,
  price=CHARM_PRICE)

# Rarity 3 -------------------------------------------------------------------------------
T("t-300001", "缩小药水", "每关开始时房间缩小10%，最多生效3件（首领关卡不受影响）")
T("t-300002", "招财猫爪", "击杀敌人时有15%的概率掉落1金币", "gold", wear=3)
T("t-300003", "稳固支架", "站立不动时攻击速度+30%", "ranged")
T("t-300004", "暴击弹", "暴击时发射1颗穿透子弹，造成50%最大生命的伤害，冷却3秒", "ranged", wear=5)
T("t-300005", "金币望远镜", "每1点金币加成，射程+1", ("ranged", "gold"))
T("t-300006", "吸血鬼牙", "暴击时有10%+欧气×0.33%的概率恢复1点生命", "ranged")
T("t-300007", "血祭匕首", "伤害+25%，但每2秒失去1点生命，无视护甲", attr={"damage_rate": 25},
  wear=1)
T("t-300008", "沙袋", "每次受到攻击，伤害永久+0.1%", "guard", wear=1)  # copies add nothing
T("t-300009", "磨刀石", "每关结束时，伤害永久+3%")
T("t-300010", "幸运飞镖", "击杀敌人时有25%的概率对随机敌人造成50%欧气的伤害", "gold", wear=3)
T("t-300011", "挑战书", "伤害+12%，欧气+8，但之后出现的敌人移动速度+10%、伤害+10%",
  attr={"damage_rate": 12, "lucky": 8}, buffs=["b-t-3000110", "b-t-3000111"])
T("t-300014", "毒素催化剂", "你施加的中毒效果伤害频率加快15%，最多生效3件", "poison")
T("t-300015", "爆破标记", "命中时标记敌人；被标记的敌人被击退撞到墙壁时爆炸，每层标记造成25%近战伤害",
  "agile", wear=3)
T("t-300016", "刺猬", "每攻击10次，向四周发射8颗子弹，每颗造成30%最大生命的伤害", "ranged", wear=3)
T("t-300017", "招财猫", "金币超过此前的最高值时，有20%+欧气×0.2%的概率额外掉落1金币，最多生效5件",
  "gold")
T("t-300018", "存钱罐", "受到攻击时掉落1金币，最多生效5件", ("gold", "guard"))
T("t-300019", "幸运草", None, "gold", attr={"lucky": 10}, wear=3)
# Upper locks are trade-offs: the bonus comes first, then the attribute stops growing.
T("t-300027", "玻璃之心", "伤害+20%，暴击率+5%，但最大生命从此不能超过获得时的数值"
  "（战斗中获得无效，出售后依然锁定）", attr={"damage_rate": 20, "crit_rate": 5}, wear=1)
T("t-300028", "沉重铁球", "攻击速度+15%，护甲+2，但移动速度从此不能超过获得时的数值，"
  "敌人的移动速度也受此限制（战斗中获得无效，出售后依然锁定）",
  attr={"atk_speed": 15, "def": 2}, wear=1)
T("t-300029", "脆弱护符", "最大生命+12，闪避+5%，但护甲从此不能超过获得时的数值"
  "（战斗中获得无效，出售后依然锁定）", attr={"max_hp": 12, "dodge": 5}, wear=1)
T("t-300030", "灵巧护符", "闪避成功时有50%的概率恢复5点生命", "agile")
T("t-300031", "风火轮", "每1%移动速度，伤害+0.5%", "agile")
T("t-300032", "舞者丝带", "每1%闪避，攻击速度+0.5%", "agile")
T("t-300033", "破甲锥", "命中时有20%+欧气×0.2%的概率使敌人护甲-5，持续4秒，最多叠加5层；最多生效5件",
  "ranged")
T("t-300034", "伪装斗篷", "站立不动时闪避+30%", "agile")
T("t-300035", "理财手册", "每关结束时，金币加成永久增加欧气×0.3", "gold")
T("t-300036", "金币炸弹", "获得金币时有20%的概率对随机敌人造成20%金币加成的伤害", "gold", wear=3)
T("t-300037", "天罚", "命中时有20%的概率对随机敌人造成25%最大生命的伤害", "guard", wear=3)
T("t-300038", "巨型毒菇", "毒菇老人：毒菇的爆炸范围+25%", "hero1004", wear=4)
T("t-300039", "影子墨水", "影子连线的伤害+5%", wear=0)
T("t-300040", "疾风剑谱", "无敌斩所需的攻击次数-2，最多生效3件")
T("t-300041", "赏金徽章", "每个悬赏任务结束时获得50金币", "gold", wear=0)
T("t-300042", "升级扳手", "每次升级商店道具，有25%+欧气×0.2%的概率获得等同于金币加成的金币", "gold",
  wear=0)
T("t-300043", "香蕉弹头", "蕉李广：香蕉枪技能子弹的伤害+15%", "hero1002", wear=5)
T("t-300044", "减速宝宝", "获得一个减速宝宝，每3秒使附近的敌人移动速度-30%，持续3秒", "follower",
  wear=3)
T("t-300045", "坚果宝宝", "获得一个环绕你的坚果宝宝，可以挡住敌人的子弹", "follower", wear=3)
T("t-300046", "护士宝宝", "获得一个护士宝宝，每3秒为你随机恢复0至2点生命", "follower", wear=3)
T("t-300047", "近战宝宝", "获得一个近战宝宝，每秒攻击敌人，造成50%近战伤害", "follower", wear=3)
T("t-300048", "雷击", "暴击时有30%+欧气×0.2%的概率对随机敌人造成等级×2的伤害", "ranged", wear=3)
T("t-300049", "轻羽", "每1%暴击率，移动速度+0.5%", "ranged")
T("t-300050", "金手指", "暴击时有30%+欧气×0.2%的概率掉落1金币", ("gold", "ranged"), wear=3)
T("t-300051", "醉拳", "命中-10，暴击率+5%；每1点命中，伤害-1%（命中为负时伤害增加）",
  attr={"hit_rate": -10, "crit_rate": 5})
T("t-300052", "肾上腺素", "闪避成功时，攻击速度+20%，持续5秒", "agile")
T("t-300053", "优惠券", "购买道具时有20%的概率免费", "gold")
T("t-300054", "怒火面具", "受到攻击时伤害+25%，持续5秒（持续期间不会刷新）", "guard")
# Lower locks: a floor the run keeps, also after the sale.
T("t-300055", "保命符", "伤害-10%，但最大生命不会低于50（出售后依然有效）", "guard",
  attr={"damage_rate": -10}, wear=1)
T("t-300056", "斗志护符", "伤害+5%，伤害不会低于0（出售后依然有效）", attr={"damage_rate": 5}, wear=1)
T("t-300057", "平衡轮", "移动速度+5%，移动速度不会低于0（出售后依然有效）", "agile",
  attr={"speed": 5}, wear=1)
T("t-300058", "准星", "命中+5，命中不会低于0（出售后依然有效）", "ranged", attr={"hit_rate": 5},
  wear=1)
T("t-300059", "刷新奖券", "每刷新1次商店，金币加成永久+5，最多生效2件", "gold")
T("t-300060", "开箱钥匙", "打开有道具的箱子时，获得一枚价值等于金币加成的金币", "gold")
T("t-300061", "悬赏令", "完成悬赏获得道具时，有25%的概率额外获得1件", "gold")
T("t-300101", "乞丐的欠条", "施舍乞丐时必定获得道具。使用后消耗1件", "gold",
  attr={"begger_must_drop_count": 1}, wear=3, price=VOUCHER_PRICES[3])
T("t-300102", "幸运星", "转动转盘时欧气+100。使用后消耗1件", "gold",
  attr={"wheel_lucky_count": 1}, wear=3, price=VOUCHER_PRICES[3])

# Rarity 4 -------------------------------------------------------------------------------
T("t-400001", "猎手笔记", "获得后每击杀60名敌人，暴击率永久+1%", "ranged", wear=0)
T("t-400002", "弹力球", "子弹弹射次数+2，最多生效5件", "ranged")
T("t-400003", "长枪管", "每1点射程，远程伤害+0.03", "ranged")
T("t-400004", "毒气弹", "每关开始时释放覆盖全场的毒雾，持续10秒，使敌人中毒（首领除外）", "poison",
  wear=1)  # the stage field ignores further copies
T("t-400005", "能量饮料", None, "guard", attr={"max_hp": 15}, wear=3)
T("t-400007", "节拍器", "获得后每击杀60名敌人，攻击速度永久+1%", "agile", wear=0)
T("t-400008", "生命种子", "获得后每击杀60名敌人，最大生命永久+2", "guard", wear=0)
T("t-400009", "战意徽章", "获得后每击杀60名敌人，伤害永久+1%", wear=0)
T("t-400010", "远程宝宝", "获得一个远程宝宝，每秒射击敌人，造成50%远程伤害", ("follower", "ranged"),
  wear=3)
T("t-400011", "毒宝宝", "获得一个毒宝宝，每1.5秒投掷毒孢子，爆炸造成50%毒伤害", ("follower", "poison"),
  wear=3)
T("t-400012", "宝宝项圈", "每有1个宝宝：伤害+3%，移动速度+2%，攻击速度+2%", "follower", wear=2,
  buffs=["b-t-4000120", "b-t-4000121", "b-t-4000122"])
T("t-400013", "墨镜", "第一次视野受限后一直获得：攻击必定命中，闪避+15%，移动速度+15%，伤害+15%"
  "（出售后失去）", buffs=["b-t-4000130", "b-t-4000131", "b-t-4000132", "b-t-4000133"])
T("t-400014", "完美主义", "满血时闪避+20%；受伤后闪避-20%，直到恢复满血", "agile")
T("t-400020", "夫人的内衣", "每消耗500金币，随机获得1项升级属性", "gold")
T("t-400021", "买一送一券", "购买饰品时有15%的概率额外获得1件", "gold")

# Rarity 5 -------------------------------------------------------------------------------
T("t-500001", "勋章", None, attr={"damage_rate": 15}, wear=3)
T("t-500002", "万能胶", "所有套装的件数+1，最多生效4件", chapters=SUIT_CHAPTERS)
T("t-500006", "无影剑穗", "无敌斩的斩击次数+5", wear=0)
T("t-500007", "暗影契约", "影子的数量上限+1", wear=0)
T("t-500008", "蘑菇孢子", "毒菇老人：每次多种下1个毒菇", "hero1004", wear=3)
T("t-500010", "加长弹匣", "蕉李广：香蕉枪技能每次多发射1颗子弹", "hero1002", wear=3)
T("t-500011", "商会执照", "商店升级道具的次数+2", "gold", wear=0)
T("t-500012", "钱袋", "三只手：标记敌人时，5秒内每秒掉落1金币（持续期间不会刷新）", "hero1003",
  wear=1)  # the coin timer it casts holds one layer, so further copies add nothing
T("t-500013", "五行之力", "战斗中每10秒随机获得一种加成：伤害+20%、护甲+10、移动速度+20%、闪避+20%"
  "或攻击速度+30%")
T("t-500014", "激光宝宝", "获得一个激光宝宝，每2秒发射激光，造成25%最大生命的伤害", "follower", wear=2)
T("t-500015", "收藏家徽章", "每穿戴1种套装：最大生命+5，伤害+5%，移动速度+5%，攻击速度+5%，暴击率+5%",
  wear=2, chapters=SUIT_CHAPTERS,
  buffs=["b-t-5000150", "b-t-5000151", "b-t-5000152", "b-t-5000153", "b-t-5000154"])
T("t-500022", "会员卡", None, "gold", attr={"shop_price_rate": -10}, wear=1)
T("t-500023", "鉴宝放大镜", None, "gold", attr={"lucky": 12, "crit_rate": 5}, wear=2)
T("t-500101", "黄金王冠", None, "gold", attr={"lucky": 12, "money_add": 15}, wear=2)
T("t-500102", "狂战士之血", None, attr={"damage_rate": 20, "max_hp": -5}, wear=2)
T("t-500103", "龙鳞", None, "guard", attr={"def": 4, "max_hp": 10}, wear=2)
T("t-500104", "疾风之羽", None, "agile", attr={"speed": 10, "dodge": 8}, wear=2)
T("t-500105", "鹰眼", None, "ranged", attr={"crit_rate": 8, "crit_dam_rate": 20}, wear=2)

# Stand-ins for chapters 2 to 5 ------------------------------------------------------------
# No equipment row is pooled outside chapter 1, so the kill drops' "d-3" (rarities 1-3) and
# "d-4" (rarities 2-6) would be empty there. These trinkets take the pieces' place: about the
# attributes of one piece of their rarity, at its price, a few copies at most.
STAND_INS = []


def S(key, name, theme, attr):
    STAND_INS.append(dict(key=key, name=name, theme=theme, attr=attr))


S("t-100201", "旧怀表", "agile", {"atk_speed": 6})
S("t-100202", "布护身符", "guard", {"def": 1})
S("t-100203", "铜哨子", "guard", {"max_hp": 3})
S("t-100204", "破草帽", "gold", {"money_add": 5})
S("t-100205", "玻璃珠", "gold", {"lucky": 3})
S("t-200201", "猎人护符", "ranged", {"ranged_damage": 1, "dodge": 1, "damage_rate": 2})
S("t-200202", "拳击绷带", "agile", {"melee_damage": 2, "damage_rate": 2})
S("t-200203", "毒蘑菇干", "poison", {"poison_damage": 1, "max_hp": 2})
S("t-200204", "铁皮护片", "guard", {"def": 1, "max_hp": 2})
S("t-300201", "战术护目镜", "ranged", {"atk_range": 15, "ranged_damage": 1, "crit_rate": 1})
S("t-300202", "武士发带", "agile", {"melee_damage": 2, "speed": 3, "dodge": 2})
S("t-300203", "毒囊", "poison", {"poison_damage": 2, "lucky": 3})
S("t-300204", "厚皮护腕", "guard", {"max_hp": 4, "def": 1})
S("t-300205", "幸运铃铛", "gold", {"lucky": 3, "money_add": 5, "dodge": 2})
S("t-400201", "鹰眼吊坠", "ranged", {"atk_range": 27, "ranged_damage": 2, "crit_rate": 3})
S("t-400202", "狂人勋章", "agile", {"melee_damage": 3, "atk_speed": 5, "speed": 3})
S("t-400203", "毒牙项链", "poison", {"poison_damage": 3, "max_hp": 4})
S("t-400204", "钢铁徽章", "guard", {"max_hp": 6, "def": 2})
S("t-500201", "神射手之眼", "ranged", {"atk_range": 48, "ranged_damage": 3, "crit_rate": 5})
S("t-500202", "剑圣之魂", "agile", {"melee_damage": 5, "atk_speed": 8, "dodge": 5})
S("t-500203", "瘟疫之心", "poison", {"poison_damage": 5, "lucky": 5, "max_hp": 5})
S("t-500204", "巨人之心", "guard", {"max_hp": 10, "def": 3, "regeneration": 0.3})
S("t-600201", "暗金罗盘", "gold", {"money_add": 40, "lucky": 8})
S("t-600202", "暗金獠牙", "general", {"damage_rate": 15, "crit_dam_rate": 20})
S("t-600203", "暗金圣杯", "guard", {"max_hp": 15, "def": 3})
S("t-600204", "暗金沙漏", "agile", {"atk_speed": 15, "speed": 8})

# Rarity -> drop pools of a stand-in (the kill drops ask "d-3" for 1-3 and "d-4" for 2-6).
STAND_IN_POOLS = {1: ["d-3"], 2: ["d-3", "d-4"], 3: ["d-3", "d-4"], 4: ["d-4"], 5: ["d-4"],
                  6: ["d-4"]}
# Rarity -> wear limit of a stand-in (the pieces they replace fill one slot each).
STAND_IN_WEAR = {1: 3, 2: 3, 3: 3, 4: 2, 5: 2, 6: 1}


# ---------------------------------------------------------------------------------------
# Rows
# ---------------------------------------------------------------------------------------
COLUMNS = ["id", "name", "desc", "treasure_id", "rarity", "attr", "buffs", "wear_limit", "price",
           "sell_price", "hide", "icon_res", "drop_pool", "drop_w_type", "item_type_array",
           "item_type_array_w", "w_max", "chapter"]


def load(name):
    return json.loads((TABLES / name).read_text(encoding="utf-8"), object_pairs_hook=OrderedDict)


def rarity_of(key):
    check(re.fullmatch(r"t-[1-6]\d{5}", key) is not None, key + ": key is not t- and six digits")
    return int(key[2])


def themes_of(theme):
    names = (theme,) if isinstance(theme, str) else theme
    prefs, tags = [], []
    for n in names:
        check(n in THEMES, "unknown theme " + n)
        prefs += [p for p in THEMES[n][0] if p not in prefs]
        tags += [t for t in THEMES[n][1] if t not in tags]
    return prefs, tags


def acting_copies(buff_ids, buffs):
    """The copies of a treasure that act: the smallest cap below 99 of its rows, else None."""
    caps = [buffs[b]["max_layer"] for b in buff_ids if 0 < buffs[b]["max_layer"] < 99]
    return min(caps) if caps else None


def make_row(key, name, desc, attr, buff_ids, wear, price, hide, pools, prefs, tags, chapters):
    row = OrderedDict()
    row["id"] = '"%s"' % key
    row["name"] = name
    row["desc"] = desc
    row["treasure_id"] = key
    row["rarity"] = rarity_of(key)
    row["attr"] = OrderedDict((k, float(v)) for k, v in attr.items())
    row["buffs"] = list(buff_ids)
    row["wear_limit"] = wear
    row["price"] = price
    row["sell_price"] = sell_price(price)
    row["hide"] = hide
    row["icon_res"] = key
    row["drop_pool"] = pools
    row["drop_w_type"] = prefs
    row["item_type_array"] = tags
    row["item_type_array_w"] = [TAG_RAISE] * len(tags)
    row["w_max"] = W_MAX_TAGGED if tags else W_MAX_UNTAGGED
    row["chapter"] = list(chapters)
    check(list(row) == COLUMNS, key + ": column order")
    return row


def build_rows():
    buffs = load("buff.json")
    unlocks = load("unlock_info.json")
    unlocked = [r["unlock_item_id"] for r in unlocks.values()
                if r["unlock_item_type"] == "item" and r["unlock_item_id"].startswith("t-")]
    rows = OrderedDict()
    listed = {}
    for t in TREASURES:
        key = t["key"]
        check(key not in rows, key + ": listed twice")
        own = "b-" + key
        buff_ids = t["buffs"] if t["buffs"] is not None else ([own] if own in buffs else [])
        for b in buff_ids:
            check(b in buffs, "%s: buff %s is not a row of buff.json" % (key, b))
            check(b == own or (b.startswith(own) and len(b) == len(own) + 1),
                  "%s: buff %s belongs to another treasure" % (key, b))
            check(b not in CAST_ROWS, "%s: %s is cast by its row, not listed" % (key, b))
            check(b not in listed, "%s: buff %s already listed by %s" % (key, b, listed.get(b)))
            listed[b] = key
        check(buff_ids or t["attr"], key + ": neither buffs nor attributes")
        acting = acting_copies(buff_ids, buffs)
        wear = t["wear"] if t["wear"] is not None else (acting or 0)
        if acting is not None:
            check(0 < wear <= acting, "%s: wear limit %d, but %s copies act" % (key, wear, acting))
        for a in t["attr"]:
            check(a in ATTR_TEXT or a in COUNTER_ATTRS or a.startswith("npc_"), key + ": attr " + a)
        desc = t["desc"] if t["desc"] is not None else attr_text(t["attr"])
        hide = 1 if (key in unlocked or key in SHELVED) else 0
        r = rarity_of(key)
        prefs, tags = themes_of(t["theme"])
        price = t["price"] if t["price"] is not None else PRICES[r]
        pools = ["d-2"] + (["d-4"] if r == 2 else [])
        rows[key] = make_row(key, t["name"], desc, t["attr"], buff_ids, wear, price, hide, pools,
                             [TRINKET_TAG] + prefs, tags, t["chapters"])
    for s in STAND_INS:
        key = s["key"]
        check(key not in rows, key + ": listed twice")
        check(key[3:6] == "002", key + ": stand-in keys are t-R002NN")
        r = rarity_of(key)
        _, tags = themes_of(s["theme"])
        rows[key] = make_row(key, s["name"], attr_text(s["attr"]), s["attr"], [], STAND_IN_WEAR[r],
                             STAND_IN_PRICES[r], 0, STAND_IN_POOLS[r], [STAND_IN_TAG], tags,
                             LATER_CHAPTERS)
    # Every treasure buff row is listed by its treasure or cast by one.
    for b, row in buffs.items():
        if b.startswith("b-t-"):
            check(b in listed or b in CAST_ROWS, b + ": no treasure lists it and none casts it")
    for b in CAST_ROWS:
        check(b in buffs, b + ": cast row missing from buff.json")
    # Every treasure a rule grants exists; the shelved ones are granted by none.
    for t in unlocked:
        check(t in rows, "unlock rule names " + t + ", which is no treasure")
    for t in SHELVED:
        check(t not in unlocked, t + " is shelved but a rule unlocks it")
    for hero in load("character.json").values():
        for t in hero["treasures"]:
            check(t in rows and rows[t]["hide"] == 0, "start treasure %s must be a shown row" % t)
    return OrderedDict(sorted(rows.items()))


def treasure_schema():
    cols = OrderedDict([
        ("id", {"type": "text"}),
        ("name", {"type": "text"}),
        ("desc", {"type": "text"}),
        ("treasure_id", {"type": "text", "ref": "treasure"}),
        ("rarity", {"type": "int"}),
        ("attr", {"type": "map", "keys": "attr", "values": "real"}),
        ("buffs", {"type": "list", "of": "text", "ref": "buff"}),
        ("wear_limit", {"type": "int"}),
        ("price", {"type": "int"}),
        ("sell_price", {"type": "real"}),
        ("hide", {"type": "int"}),
        ("icon_res", {"type": "text"}),
        ("drop_pool", {"type": "list", "of": "text"}),
        ("drop_w_type", {"type": "list", "of": "text"}),
        ("item_type_array", {"type": "list", "of": "text"}),
        ("item_type_array_w", {"type": "list", "of": "int"}),
        ("w_max", {"type": "int"}),
        ("chapter", {"type": "list", "of": "int"}),
    ])
    check(list(cols) == COLUMNS, "schema column order")
    return [OrderedDict([("name", c)] + list(v.items())) for c, v in cols.items()]


def main(argv):
    only_check = "--check" in argv[1:]
    try:
        rows = build_rows()
    except GenError as e:
        print("treasures: rule check failed: %s" % e, file=sys.stderr)
        return 1
    outputs = {
        TABLES / "treasure.json": table_text(rows),
        SCHEMAS / "treasure.json": schema_text("treasure", "text", treasure_schema()),
    }
    if only_check:
        return 0 if write_or_check("treasures", outputs, True) else 1
    write_or_check("treasures", outputs, False)
    print("treasures: %d rows written" % len(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
