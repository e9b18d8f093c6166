// Every row of the game's buff table whose handlers spawn skill effects (apart from the
// hero skills, which hero_skill_rows_test.cpp takes, and the katana's extra slash, the
// weapons'): each is put where the game puts it (on the hero by wearing its treasure or
// unique piece, or the suit's pieces up to the tier that names it; on a monster for what a
// follower or a treasure casts), its trigger is driven the way its dispatcher drives it, and what it spawns is
// checked: the kind of effect, where, and a number of its set-up. A test makes sure every
// such row is a case here, and every case watches for a handler that is missing or refuses
// its number of values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <regex>
#include <set>

#include "engine/core/log.h"
#include "game/core/effect_service.h"
#include "game/projectiles/black_hole.h"
#include "game/projectiles/blood_bag.h"
#include "game/projectiles/bomb.h"
#include "game/projectiles/buff_area.h"
#include "game/projectiles/bullet.h"
#include "game/projectiles/coin_bullet.h"
#include "game/projectiles/coin_drop.h"
#include "game/projectiles/crazy_shoot.h"
#include "game/projectiles/egg_bomb.h"
#include "game/projectiles/invisible_bullet.h"
#include "game/projectiles/poison_jacket.h"
#include "game/projectiles/poison_nova.h"
#include "game/projectiles/shock_wave.h"
#include "game/projectiles/skill_bullets.h"
#include "game/tables/row_access.h"
#include "handler_fixture.h"

using namespace handler_test;

namespace {

const std::set<std::string> kSpawning = {
    "fire_money_bullet",  "foot_bullet",      "pistol_is_bullet",     "fire_sword",
    "fire_blade",         "fire_black_wave",  "fire_track_bullet",    "poison_nova",
    "fire_nurse_bullet",  "fire_big_coin",    "fire_radar_bomb",      "fire_poison_bomb",
    "invisible_bomb",     "shock_wave",       "black_hole",           "fire_bomb",
    "fire_poison_pool",   "egg_bomb",         "fire_mushroom",        "omnislash",
    "shadow_line",        "fire_crazy_shoot", "poison_jacket",        "fire_blood_bag",
    "body_shock_wave",    "add_colli_dam",    "add_colli_buffs_host", "add_room_buffs_host",
    "del_room_buffs_host"};

// How a row's trigger is driven.
enum class Trigger {
  applied,      // its up handler, when it is added
  timed,        // "time": the ticks until its period is passed, in battle
  counter,      // "change_data_every": its counter moved by its step
  attacks,      // "weapon_atk_counter": its count of attacks reached
  hit,          // a weapon hit of the hero that lands
  hit_kill,     // a weapon hit that leaves the monster at 0
  be_hit,       // a monster's hit on the hero that lands
  dodge,        // a monster's hit the hero dodges
  collision,    // a pushed monster's collision (the row cast on the monster)
  enemy_dead,   // the death of a monster that holds the row's buff_check
  start_stage,  // the stage start
};

struct World;
struct RowCase {
  const char* key;
  Trigger trigger;
  std::function<void(World&)> check;
};

class SkillRowsTest;
// What a check reads: the hero, the monster, the test.
struct World {
  SkillRowsTest* t;
  TestHero* hero;
  TestFighter* mob;
  const Json& args;
};

class SkillRowsTest : public HandlerFixture {
 public:
  using HandlerFixture::bullets;
  using HandlerFixture::frame;
  using HandlerFixture::on;
  eng::Node2D* fx() { return gd().effectlayer.get(); }
  eng::Node2D* under() { return gd().under_effect_layer.get(); }
  C_Buff& store(eng::EntityId id) { return buffs_of(id); }

 protected:
  // A fresh hero and monster for each row, the layers cleared of the row before.
  World fresh(const Json& args) {
    for (TestFighter* n : made_) {
      if (reg().find(n->entity_id)) reg().remove(n->entity_id);
      n->queue_free();
    }
    made_.clear();
    for (eng::Node2D* layer : {fx(), under()}) {
      for (const auto& c : layer->children()) {
        if (auto* d = dynamic_cast<Destroyable*>(c.get())) d->_destroy();
        c->queue_free();
      }
    }
    frame();
    TestHero* hero = make_hero(attrs({{Attr::max_hp, 1000},
                                      {Attr::hp, 1000},
                                      {Attr::lucky, 10},
                                      {Attr::hit_rate, 100},
                                      {Attr::melee_damage, 10},
                                      {Attr::ranged_damage, 10},
                                      {Attr::money_add, 5}}),
                               {0, 0});
    TestFighter* mob = make_monster(attrs({{Attr::max_hp, 1000}, {Attr::hp, 1000}}), "normal", {300, 0});
    hero->targets = {mob};
    made_ = {hero, mob};
    return World{this, hero, mob, args};
  }

  void drive(const std::string& key, Trigger trigger, World& w) {
    const Json& r = *buff_table().row(key);
    const eng::EntityId hero = w.hero->entity_id, mob = w.mob->entity_id;
    // The row on its holder: a collision row on the monster it was cast on, the rest on
    // the hero.
    const eng::EntityId holder = trigger == Trigger::collision ? mob : hero;
    if (trigger == Trigger::counter) round_of(hero).set_type_v(text_of(r, "attr_name"), 3);
    // On the hero as the game puts it there: by wearing the treasure, the unique piece or
    // the suit's pieces whose rows name it, when one does.
    if (holder == hero && wear_item_naming(key, hero)) {
      ++worn_by_items;
    } else {
      buffs_of(holder).add_buff(buff_of_row(key, holder, hero));
    }
    BuffPtr b = buffs_of(holder).find(text_of(r, "buff_id"));
    ASSERT_TRUE(b || trigger == Trigger::applied) << key;
    if (b && b->effect_type == "inner_cd") b->sum = b->cd;  // the cooldown has run
    if (b && b->inner_cd > 0) b->inner_time_sum = b->inner_cd + 0.1;
    passing_draws();
    switch (trigger) {
      case Trigger::applied:
        break;
      case Trigger::timed:
        ticks(hero, static_cast<int>(std::floor(real_of(r, "cd") / 0.098 + 1e-9)) + 1);
        break;
      case Trigger::counter:
        round_of(hero).set_type_v(text_of(r, "attr_name"), b->sum + real_of(r, "cd"));
        ticks(hero);
        break;
      case Trigger::attacks: {
        const eng::EntityId weapon = make_weapon();
        w.hero->weapons = {weapon};
        reg().get<C_Weapon>(weapon)->atk_counter = static_cast<int>(real_of(r, "cd"));
        ticks(hero);
        break;
      }
      case Trigger::hit:
        weapon_hit(w.hero, w.mob, false);
        break;
      case Trigger::hit_kill:
        // The hit's dispatcher, once the monster is at 0 hit points.
        for (const BuffPtr& k : find_type_buff(buffs_of(hero).buff_data_list(), "hit_kill", "f")) {
          buff_handlers().call_role(k->fire_func, k->fire_handler, attr_of(hero), k->fire_func_args(), *k, 4, hero,
                                    mob);
        }
        break;
      case Trigger::be_hit:
        body_hit(w.mob, w.hero);
        break;
      case Trigger::dodge: {
        std::vector<double> draws(64, 0.0);
        draws[0] = 100;  // the monster misses
        BattleUtil::script_draws(draws);
        body_hit(w.mob, w.hero);
        break;
      }
      case Trigger::collision:
        fire_event(mob, "collision", attr_of(mob), b->attacker, b->be_attacker);
        break;
      case Trigger::enemy_dead:
        BattleUtil::cast_buffs(hero, mob, {text_of(r, "buff_check")});
        fire_event(hero, "enemy_dead", attr_of(mob), hero, mob);
        break;
      case Trigger::start_stage:
        fire_event(hero, "start_stage", attr_of(hero));
        break;
    }
  }

  std::vector<TestFighter*> made_;
  int worn_by_items = 0;  // rows that reached the hero through their item
};

// The arguments of a row's spawning handler.
const Json& args_of(const Json& row) {
  return kSpawning.count(text_of(row, "fire_func")) ? row["fire_func_args"] : row["up_func_args"];
}

double rate_of(const Json& a) { return real_of(a, "damage_const_rate"); }

// One shot of a kind from the hero at the monster, with the row's rate and distance.
template <class T>
void one_shot_at_the_monster(World& w) {
  const std::vector<PlayerProjectile*> shots = w.t->bullets();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(dynamic_cast<T*>(shots[0]));
  EXPECT_NEAR(shots[0]->direction.x, 1.0, 1e-9) << "toward the monster";
  EXPECT_EQ(shots[0]->battle_damage_type, DamageEventType::EXTEND_DAMAGE);
  EXPECT_EQ(shots[0]->damage_const_rate, rate_of(w.args));
  EXPECT_EQ(shots[0]->distance, real_of(w.args, "distance"));
}

template <class T>
void one_skill_bullet(World& w, SkillLookKind look) {
  one_shot_at_the_monster<SkillBullet>(w);
  auto* s = dynamic_cast<SkillBullet*>(w.t->bullets()[0]);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->kind().look, look);
}

void novas(World& w) {
  const std::vector<PoisonNova*> n = w.t->on<PoisonNova>(w.t->fx());
  ASSERT_EQ(n.size(), static_cast<size_t>(int_of(w.args, "bullet_count")));
  EXPECT_EQ(n[0]->global_position(), w.hero->global_position() + eng::Vec2(0, -60));
  EXPECT_EQ(n[0]->buffs, texts_of(w.args, "buffs"));
  EXPECT_EQ(n[0]->distance, real_of(w.args, "distance"));
}

void bomb_over_the_hero(World& w) {
  const std::vector<Bomb*> b = w.t->on<Bomb>(w.t->fx());
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]->global_position(), w.hero->global_position() + eng::Vec2(0, -60));
  EXPECT_EQ(b[0]->damage_const_rate, rate_of(w.args));
}

void radar_bomb(World& w) {
  w.t->frame();  // it comes at the end of the frame
  const std::vector<Bomb*> b = w.t->on<Bomb>(w.t->fx());
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]->global_position(), w.mob->aim_position);
}

void burst_at_the_monster(World& w) {
  const std::vector<InvisibleBullet*> b = w.t->on<InvisibleBullet>(w.t->fx());
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]->global_position(), w.mob->aim_position);
  EXPECT_EQ(b[0]->damage_const_rate, real_of(w.args, "const_rate"));
}

void wave_at(World& w, eng::Vec2 at) {
  const std::vector<ShockWave*> s = w.t->on<ShockWave>(w.t->fx());
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]->global_position(), at);
  EXPECT_EQ(s[0]->damage_const_rate, rate_of(w.args));
}

// A pool riding on the hero (bound) with the row's buffs, scale and time.
void pool_on_the_hero(World& w) {
  const std::vector<PoisonPool*> p = w.t->on<PoisonPool>(w.hero);
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0]->position(), (eng::Vec2{0, -60}));
  EXPECT_EQ(p[0]->buff_ids, texts_of(w.args, "buff_ids"));
  EXPECT_EQ(p[0]->hitbox_scale, real_of(w.args, "scale"));
  EXPECT_EQ(p[0]->alive_time, real_of(w.args, "alive_time"));
}

const RowCase kCases[] = {
    // Treasures.
    {"b-t-3000151", Trigger::collision, burst_at_the_monster},
    {"b-e-3019511", Trigger::collision, burst_at_the_monster},
    {"b-t-200022", Trigger::applied, pool_on_the_hero},
    {"b-t-400004", Trigger::start_stage,
     [](World& w) {
       pool_on_the_hero(w);
       // Taking the treasure off completes (its pool ends by itself).
       w.t->store(w.hero->entity_id).del_buff("b-t-400004");
       EXPECT_FALSE(w.t->store(w.hero->entity_id).has("b-t-400004"));
     }},
    // Suits.
    {"b-s-100430", Trigger::timed, [](World& w) { wave_at(w, w.hero->aim_position); }},
    {"b-s-100431", Trigger::hit_kill, [](World& w) { wave_at(w, w.mob->aim_position); }},
    {"b-s-10053", Trigger::enemy_dead,
     [](World& w) {
       const std::vector<PoisonPool*> p = w.t->on<PoisonPool>(w.t->fx());
       ASSERT_EQ(p.size(), 1u) << "on the ground where the monster died";
       EXPECT_EQ(p[0]->global_position(), w.mob->global_position() + eng::Vec2(0, -60));
       EXPECT_EQ(p[0]->hitbox_scale, 2);
       EXPECT_EQ(p[0]->buff_ids, std::vector<std::string>{"b_poison"});
     }},
    {"b-s-10113", Trigger::dodge, [](World& w) { one_skill_bullet<SkillBullet>(w, SkillLookKind::sword); }},
    {"b-s-10123", Trigger::be_hit, [](World& w) { one_skill_bullet<SkillBullet>(w, SkillLookKind::black_wave); }},
    {"b-s-10183", Trigger::hit, radar_bomb},
    {"b-s-10223", Trigger::hit, radar_bomb},
    {"b-s-10243", Trigger::enemy_dead,
     [](World& w) {
       const std::vector<BuffBomb*> b = w.t->on<BuffBomb>(w.t->fx());
       ASSERT_EQ(b.size(), 1u);
       EXPECT_EQ(b[0]->global_position(), w.mob->aim_position);
       EXPECT_TRUE(b[0]->buffs.empty());
       EXPECT_EQ(b[0]->damage_const_rate, rate_of(w.args));
     }},
    {"b-s-10133", Trigger::attacks,
     [](World& w) {
       one_shot_at_the_monster<TrackBullet>(w);
       EXPECT_EQ(dynamic_cast<TrackBullet*>(w.t->bullets()[0])->track_count, int_of(w.args, "track_count"));
     }},
    {"b-s-10143", Trigger::attacks, novas},
    {"b-s-10153", Trigger::attacks,
     [](World& w) {
       const std::vector<CrazyShoots*> c = w.t->on<CrazyShoots>(w.hero);
       ASSERT_EQ(c.size(), 1u);
       EXPECT_EQ(c[0]->shot(0)->damage_const_rate, rate_of(w.args));
     }},
    {"b-s-10203", Trigger::attacks, [](World& w) { one_skill_bullet<SkillBullet>(w, SkillLookKind::blade); }},
    {"b-s-10013", Trigger::counter,
     [](World& w) {
       const std::vector<CoinBullet*> c = w.t->on<CoinBullet>(w.t->fx());
       ASSERT_EQ(c.size(), 1u);
       EXPECT_NEAR(c[0]->direction.x, 1, 1e-9);
       EXPECT_EQ(c[0]->const_damage_rate, real_of(w.args, "const_damage_rate"));
     }},
    {"b-s-10173", Trigger::counter,
     [](World& w) {
       const std::vector<CoinDrop*> c = w.t->on<CoinDrop>(w.t->fx());
       ASSERT_EQ(c.size(), 1u);
       EXPECT_EQ(c[0]->global_position(), w.mob->aim_position);
       EXPECT_EQ(c[0]->damage_const_rate, rate_of(w.args));
     }},
    {"b-s-10163", Trigger::counter,
     [](World& w) {
       const std::vector<PlayerProjectile*> shots = w.t->bullets();
       EXPECT_EQ(shots.size(), static_cast<size_t>(int_of(w.args, "bullet_count")));
       for (PlayerProjectile* s : shots) EXPECT_TRUE(dynamic_cast<SkillBullet*>(s));
     }},
    {"b-s-10233", Trigger::timed,
     [](World& w) {
       const std::vector<BloodBag*> b = w.t->on<BloodBag>(w.t->fx());
       ASSERT_EQ(b.size(), 1u);
       EXPECT_EQ(b[0]->global_position(), w.hero->aim_position + eng::Vec2(-200, -200));
       EXPECT_EQ(b[0]->alive_time, real_of(w.args, "alive_time") - 0.5);
       EXPECT_EQ(b[0]->damage_const_rate, rate_of(w.args));
     }},
    // Equipment.
    {"b-e-300051", Trigger::timed,
     [](World& w) {
       const std::vector<PoisonPool*> p = w.t->on<PoisonPool>(w.t->under());
       ASSERT_EQ(p.size(), 1u);
       EXPECT_EQ(p[0]->animation_name, "poison");
       EXPECT_EQ(p[0]->alive_time, real_of(w.args, "alive_time"));
     }},
    {"b-e-3001510", Trigger::be_hit,
     [](World& w) {
       EXPECT_FALSE(w.t->store(w.hero->entity_id).has("b-e-3001510")) << "it acts once";
       w.t->frame();
       const std::vector<ShockWave*> s = w.t->on<ShockWave>(w.hero);
       ASSERT_EQ(s.size(), 1u);
       EXPECT_EQ(s[0]->damage_const_rate, real_of(w.args, "const_rate"));
     }},
    {"b-e-3003512", Trigger::applied,
     [](World& w) {
       const std::vector<InvisibleBullet*> b = w.t->on<InvisibleBullet>(w.hero);
       ASSERT_EQ(b.size(), 1u);
       EXPECT_EQ(b[0]->alive_time, real_of(w.args, "alive_time"));
       EXPECT_EQ(b[0]->damage_const_rate, rate_of(w.args));
     }},
    {"b-e-300551", Trigger::timed,
     [](World& w) {
       const std::vector<BlackHole*> h = w.t->on<BlackHole>(w.t->under());
       ASSERT_EQ(h.size(), 1u);
       EXPECT_EQ(h[0]->alive_time, real_of(w.args, "alive_time"));
     }},
    {"b-e-301251", Trigger::timed,
     [](World& w) {
       const std::vector<EggBomb*> e = w.t->on<EggBomb>(w.t->fx());
       ASSERT_EQ(e.size(), 1u);
       EXPECT_EQ(e[0]->global_position(), w.hero->global_position());
       EXPECT_EQ(e[0]->effect_cd, real_of(w.args, "effect_cd"));
     }},
    {"b-e-302151", Trigger::timed, pool_on_the_hero},
    {"b-e-300251", Trigger::counter, bomb_over_the_hero},
    {"b-e-301151", Trigger::dodge, bomb_over_the_hero},
    {"b-e-300651", Trigger::hit, [](World& w) { one_shot_at_the_monster<FootBullet>(w); }},
    {"b-e-300751", Trigger::hit,
     [](World& w) {
       const std::vector<PlayerProjectile*> shots = w.t->bullets();
       ASSERT_EQ(shots.size(), static_cast<size_t>(int_of(w.args, "bullet_count")));
       for (PlayerProjectile* s : shots) EXPECT_TRUE(dynamic_cast<BulletIsPistol*>(s));
     }},
    {"b-e-301451", Trigger::counter, novas},
    {"b-e-301551", Trigger::be_hit,
     [](World& w) {
       const std::vector<PoisonJacket*> j = w.t->on<PoisonJacket>(w.hero);
       ASSERT_EQ(j.size(), 1u);
       EXPECT_EQ(j[0]->buff_hitbox()->desc.const_prob_rate, 25);
       EXPECT_EQ(j[0]->alive_time, real_of(w.args, "alive_time"));
     }},
};

// The hero skills among these rows are cases of hero_skill_rows_test.cpp; the katana's
// extra slash belongs to the weapons.
bool spawns_skill(const Json& r) {
  for (const char* slot : {"up_func", "fire_func", "down_func"}) {
    if (kSpawning.count(text_of(r, slot))) return true;
  }
  return false;
}

TEST_F(SkillRowsTest, EverySpawningRowIsACaseHere) {
  std::set<std::string> in_table, cases;
  for (const auto& [key, r] : buff_table().data) {
    if (spawns_skill(*r) && key.as_text().rfind("b-c-", 0) != 0) in_table.insert(key.as_text());
  }
  for (const RowCase& c : kCases) cases.insert(c.key);
  EXPECT_EQ(in_table, cases);
}

TEST_F(SkillRowsTest, EverySpawningRowSpawnsItsEffectOnItsTrigger) {
  static const std::regex refused("buff handler '([a-z_]+)' (is not defined|takes)");
  struct Scene : eng::Node2D, EffectScene {};
  services->effect().setup(room->make_child<Scene>());
  for (const RowCase& c : kCases) {
    SCOPED_TRACE(c.key);
    eng::log::Capture log;
    buff_handlers().clear_reported();
    const Json& r = *buff_table().row(c.key);
    World w = fresh(args_of(r));
    drive(c.key, c.trigger, w);
    c.check(w);
    EXPECT_FALSE(std::regex_search(log.text, refused)) << log.text;
    EXPECT_EQ(log.text.find("needs the argument"), std::string::npos) << log.text;
  }
  // The rows held by the hero came through their item: twelve of treasures and unique
  // pieces, fifteen of suit tiers reached by wearing the suit's pieces.
  EXPECT_EQ(worn_by_items, 27);
}

}  // namespace
