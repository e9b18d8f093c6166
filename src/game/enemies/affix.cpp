/*
 * Turns a monster into an elite and runs its traits. `init` keeps the monster and its hero
 * reference, then `setup` raises the hit points, settles the trait list, applies the attribute
 * traits and connects the event traits to the monster's signals and timers. The handlers look up
 * the hero and the stage level when they fire, so a shot uses the aim point and level of that
 * moment. Shots join the layer deferred, not during the signal that caused them.
 */
#include "game/enemies/affix.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/timer.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/enemies/enemy.h"
#include "game/projectiles/enemy/death_bullet.h"
#include "game/projectiles/enemy/enemy_projectile_scenes.h"
#include "game/projectiles/enemy/explosion_bullet.h"
#include "game/projectiles/enemy/sparkle.h"
#include "game/view/placeholders.h"

namespace kel {

namespace {

// Both tables are indexed by the enum's value, so their order must follow `AffixType`. A new type
// needs an entry in each, or its slot holds a null pointer.
constexpr const char* kLabels[Affix::kTypeCount] = {"强壮", "迅捷", "拼命", "致命", "大炮", "火花", "顽强", "坚韧"};
// The names the developer options use.
constexpr const char* kNames[Affix::kTypeCount] = {"sturdy", "agile", "desperate", "deadly",
                                                   "cannon", "spark", "tenacious", "resilient"};

// One flag shared by `setup`, which raises it, and `clear_reported`, which lowers it.
bool& over_budget_said() {
  static bool said = false;
  return said;
}

// The run's difficulty (1 without a run record).
int run_difficulty() {
  ChallengeService* c = combat::challenge();
  if (!c) return 1;
  const nlohmann::ordered_json& s = c->initial_status();
  const auto it = s.find("diff");
  // A missing or non-numeric "diff" also counts as difficulty 1.
  return it != s.end() && it->is_number() ? it->get<int>() : 1;
}

// A shot of the affix from the monster toward the hero's aim point, added when the frame ends.
template <class T>
void shoot(Enemy& from, const char* path, eng::Vec2 dir, double range, double speed, double damage) {
  std::unique_ptr<T> p = instance_enemy_projectile<T>(path);
  if (!p) return;
  p->setup(&from, dir, from.global_position(), range);
  p->speed = speed;
  p->damage_value = damage;
  add_to_layer_deferred(std::move(p));
}

}  // namespace

const char* Affix::label_of(AffixType t) { return kLabels[static_cast<int>(t)]; }

void Affix::clear_reported() { over_budget_said() = false; }

std::optional<AffixType> Affix::type_named(std::string_view name) {
  for (int i = 0; i < kTypeCount; ++i) {
    if (name == kNames[i]) return static_cast<AffixType>(i);
  }
  return std::nullopt;
}

C_RoleAttr* Affix::attr() const { return parent ? parent->c_role_attr() : nullptr; }

bool Affix::has(AffixType t) const {
  for (AffixType a : affix_types) {
    if (a == t) return true;
  }
  return false;
}

void Affix::init(Enemy& monster) {
  parent = &monster;
  player_ref = monster.player;
  setup();
}

std::vector<AffixType> Affix::random_affix(int count) {
  std::vector<AffixType> out;
  eng::Rng& rng = eng::global_rng();
  // Draws are independent, so the same trait can come up twice.
  for (int i = 0; i < count; ++i) out.push_back(static_cast<AffixType>(rng.randi_range(0, kTypeCount - 1)));
  return out;
}

// Must run once per monster: a second run would multiply the hit points again and connect every
// handler again.
void Affix::setup() {
  C_RoleAttr* a = attr();
  if (!parent || !a) return;
  // With the default rate of 1.0, 100 hit points become 200. One Sturdy then makes 400 and two
  // make 800, as `process_affix` multiplies the raised value.
  a->attr.set(Attr::max_hp, a->attr.get(Attr::max_hp) * (1.0 + base_hp_rate));
  a->attr.set(Attr::hp, a->get_attr(Attr::max_hp));
  // A list filled in beforehand is kept, so only an empty one is drawn.
  if (affix_types.empty()) {
    affix_types = random_affix(run_difficulty() >= kTwoAffixDifficulty ? 2 : 1);
  } else if (static_cast<int>(affix_types.size()) > kMaxAffixes) {
    if (!over_budget_said()) {
      over_budget_said() = true;
      eng::log_error("an elite was given " + std::to_string(affix_types.size()) + " affixes; it keeps the first " +
                     std::to_string(kMaxAffixes));
    }
    affix_types.resize(kMaxAffixes);
  }
  if (auto* text = dynamic_cast<TagText*>(parent->get_node("HpProgressBar/AffixLabel"))) {
    text->text = label();
    text->show();
  }
  // The handlers hold a bare pointer to this affix, so it must live as long as the monster can
  // emit.
  parent->took_damage.connect(parent, [this](const DamageEvent& e) { _hande_affix_show(e); });
  // Runs once per entry, so a doubled trait stacks, while the `has` tests connect a doubled event
  // trait only once.
  for (AffixType t : affix_types) process_affix(t);
  if (has(AffixType::Desperate)) parent->died.connect(parent, [this](eng::Node*) { desperate_handle(); });
  if (has(AffixType::Cannon))
    add_timer("CannonTimer", kCannonPeriod)->timeout.connect(parent, [this] { cannon_handle(); });
  if (has(AffixType::Spark)) parent->took_damage.connect(parent, [this](const DamageEvent&) { spark_handle(); });
  if (has(AffixType::Tenacious)) {
    add_timer("TenaciousTimer", kTenaciousPeriod)->timeout.connect(parent, [this] { tenacious_handle(); });
  }
  if (auto* plate = dynamic_cast<eng::CanvasItem*>(parent->get_node("AffixBg"))) plate->show();
  // Fills the bar before the first hit; the event is not read, so an empty one will do.
  _hande_affix_show({});
}

// The timer is a child of the monster. Its name chooses the handle that keeps it: any name but
// "CannonTimer" lands in `tenacious_timer_`, so a third timer would need a handle and a branch of
// its own.
eng::Timer* Affix::add_timer(const char* name, double period) {
  auto* t = parent->make_child<eng::Timer>(name);
  t->set_wait_time(period);
  t->set_physics_callback(true);
  t->start();
  (std::string(name) == "CannonTimer" ? cannon_timer_ : tenacious_timer_) = eng::NodeRef<eng::Timer>(t);
  return t;
}

std::string Affix::label() const {
  std::string out;
  for (AffixType t : affix_types) {
    if (!out.empty()) out += ' ';
    out += label_of(t);
  }
  return out;
}

void Affix::process_affix(AffixType affix_type) {
  C_RoleAttr* a = attr();
  if (!a) return;
  auto add = [a](Attr which, double v) { a->attr.set(which, a->attr.get(which) + v); };
  switch (affix_type) {
    case AffixType::Sturdy:
      a->attr.set(Attr::max_hp, a->attr.get(Attr::max_hp) * (1.0 + kSturdy));
      // Current hit points are filled again after the maximum grows, or the elite would start
      // wounded.
      a->attr.set(Attr::hp, a->get_attr(Attr::max_hp));
      break;
    case AffixType::Agile:
      // The share is taken from the speed `get_attr` gives at that moment, and added to the stored
      // value.
      add(Attr::speed, kAgile * a->get_attr(Attr::speed));
      break;
    case AffixType::Deadly:
      add(Attr::damage_rate, kDeadly);
      break;
    case AffixType::Resilient:
      add(Attr::damage_reduce, kResilient);
      break;
    case AffixType::Desperate:
    case AffixType::Cannon:
    case AffixType::Spark:
    case AffixType::Tenacious:
      break;  // wired once by `setup`
  }
}

int Affix::get_level() const {
  // A positive `level` overrides the stage; without a challenge service the level is 1.
  if (level > 0) return level;
  ChallengeService* c = combat::challenge();
  return c ? c->stage_level() : 1;
}

// Runs from the `died` signal, so unlike `cannon_handle` it does not test `is_destroyed`. At level
// 10 the bullet deals 3 + 5 = 8.
void Affix::desperate_handle() {
  FighterBase* p = player_ref.get();
  if (!parent || !p) return;
  const eng::Vec2 dir = parent->global_position().direction_to(p->aim_position);
  shoot<DeathBullet>(*parent, "projectiles/enemy/death_bullet/death_bullet", dir, kDeathRange, kDeathSpeed,
                     desperate_damage(get_level()));
}

void Affix::cannon_handle() {
  FighterBase* p = player_ref.get();
  // A destroyed monster fires no more shells, even if its timer still ticks.
  if (!parent || !p || parent->is_destroyed) return;
  const eng::Vec2 dir = parent->global_position().direction_to(p->aim_position);
  shoot<ExplosionBullet>(*parent, "projectiles/enemy/explosion_bullet/explosion_bullet", dir, kCannonRange,
                         kCannonSpeed, cannon_damage(get_level()));
}

void Affix::spark_handle() {
  const int64_t now = eng::clock().ticks_msec();
  // After a ring at 1000 ms, a hit at 3500 is ignored (2500 passed) and one at 4000 fires again.
  // The test for 0 lets the first hit through however early it comes.
  if (last_spark_time != 0 && now - last_spark_time < kSparkCooldownMs) return;
  FighterBase* p = player_ref.get();
  // Leaving here does not touch `last_spark_time`, so a hit without a hero costs no cooldown.
  if (!parent || !p) return;
  const eng::Vec2 dir = parent->global_position().direction_to(p->aim_position);
  const double damage = spark_damage(get_level());
  // Quarter turns: the first sparkle flies at the hero, the others at 90, 180 and 270 degrees from
  // it.
  for (int i = 0; i < kSparkCount; ++i) fire_sparkle(dir.rotated(eng::kPi / 2 * i), damage);
  last_spark_time = now;
}

// Kept apart from `shoot` because the set-up of a sparkle also takes a damage type.
void Affix::fire_sparkle(eng::Vec2 dir, double damage_value) {
  std::unique_ptr<Sparkle> s = instance_enemy_projectile<Sparkle>("projectiles/enemy/sparkle/sparkle");
  if (!s || !parent) return;
  s->setup(parent, dir, parent->global_position(), kSparkRange, DamageEventType::ENEMY_SKILL_DAMAGE);
  s->speed = kSparkSpeed;
  s->damage_value = damage_value;
  add_to_layer_deferred(std::move(s));
}

void Affix::tenacious_handle() {
  C_RoleAttr* a = attr();
  if (!a) return;
  const double max_hp = a->get_attr(Attr::max_hp);
  const double hp = a->hp();
  // Healing must not bring back a monster at 0 hit points, and a full one needs none.
  if (hp <= 0 || hp >= max_hp) return;
  // With a maximum of 400, each tick heals 40; from 380 the sum of 420 is capped at 400.
  a->attr.set(Attr::hp, std::min(max_hp, hp + kTenacious * max_hp));
}

void Affix::_hande_affix_show(const DamageEvent&) {
  C_RoleAttr* a = attr();
  if (!a || !parent) return;
  const double max_hp = a->get_attr(Attr::max_hp);
  // The first 100 makes a percentage, the second keeps two decimals through the rounding: 50 of
  // 150 gives 33.33. A maximum of 0 shows 0 instead of dividing by it.
  shown_percent_ = max_hp > 0 ? std::round(a->hp() / max_hp * 100.0 * 100.0) / 100.0 : 0.0;
  if (auto* tag = dynamic_cast<FighterTag*>(parent->get_node("HpProgressBar"))) tag->shown_percent = shown_percent_;
}

}  // namespace kel
