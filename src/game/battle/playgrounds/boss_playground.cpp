/*
 * Runs a list of bosses against the hero: _ready starts the run and spawns the first, and each
 * death counts a kill and starts a coroutine that spawns the next after a rest. Every frame
 * _process steers the hero around summoned fighters, then checks whether it has fallen, then
 * writes the status line. The current boss is held as a node reference and read through boss(),
 * which can be null between fights.
 */
#include "game/battle/playgrounds/boss_playground.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"
#include "game/battle/playgrounds/arena.h"
#include "game/battle/playgrounds/enemy_playground.h"
#include "game/bosses/boss.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/core/event_bus.h"
#include "game/core/services.h"
#include "game/enemies/enemy_spawn.h"
#include "game/player/player.h"
#include "game/services/data_service.h"
#include "game/view/attr_display.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

// In reach of a boss at the centre.
constexpr eng::Vec2 kHeroStart{1200, 1800};

}  // namespace

BossPlayground::BossPlayground()
    : ArenaPlayground("BossPlayground", kHeroStart,
                      {.font_size = 32,
                       .status_rect = {{30, 130}, {1020, 110}},
                       .hint = "首领试验场  WASD / 方向键 / 摇杆 / 拖动 移动"}),
      bosses_({kDefaultBoss}) {
  // Ids from the command line replace the default boss; if none can be read, the default stays.
  if (std::vector<std::int64_t> ids = debug_start_bosses(playground_args()); !ids.empty()) bosses_ = std::move(ids);
}

BossPlayground::~BossPlayground() = default;

// Also null when the spawned fighter is an Enemy but not a Boss, so callers test the result.
Boss* BossPlayground::boss() const { return dynamic_cast<Boss*>(boss_.get()); }

void BossPlayground::_ready() {
  if (!start_run()) return;
  // The lambda captures this, so the connection is kept in a scoped member that ends with the
  // playground.
  final_conn_ = event_bus().final_boss_game_over.connect([this] { ++final_events_; });
  if (C_RoleAttr* a = player_->c_role_attr()) {
    // The maximum is raised too, because revive refills the hero from max_hp.
    a->attr.set(Attr::max_hp, kHeroHp);
    a->attr.set(Attr::hp, kHeroHp);
  }
  settle_view();
  spawn_next();
}

bool BossPlayground::spawn_next() {
  // The bound of twice the list length lets the search wrap, so every id gets a try from any
  // starting point. With two bosses and next_ at 1, a failed second id leads to index 2 % 2 = 0,
  // the first one. An empty list goes straight to the warning.
  while (next_ < bosses_.size() * 2) {
    const std::int64_t id = bosses_[next_ % bosses_.size()];
    ++next_;
    SpawnRequest r{.player = player_, .position = kRoomSize / 2.0};
    std::unique_ptr<Enemy> e = make_enemy(id, r);
    if (!e) continue;
    // The row's arguments are copied and only the hit points changed, so name, id and the rest
    // stay as make_enemy filled them.
    EnemySpawnArgs a = e->_args;
    a.hp = id == 3301 ? kMachineBossHp : kBossHp;
    e->setup(a);
    Enemy* raw = add_child(std::move(e));
    boss_ = eng::NodeRef<eng::Node>(raw);
    raw->died.connect(this, [this](eng::Node* n) { on_boss_died(n); });
    eng::NodeRef<Enemy> ref(raw);
    // The handler holds a node reference instead of the raw pointer, so a hit reported after the
    // boss is gone shows nothing.
    raw->took_damage.connect(this, [this, ref](DamageEvent ev) {
      if (Enemy* m = ref.get()) show_playground_hit(effect_manager_, m, ev, false);
    });
    if (next_ >= bosses_.size()) next_ %= bosses_.size();
    return true;
  }
  eng::log_warning("playgrounds/bosses: none of the bosses asked for could be spawned");
  return false;
}

void BossPlayground::on_boss_died(eng::Node*) {
  ++kills_;
  start(next_boss());
}

// If nothing can be spawned, the chain ends here, since no further death will start this
// coroutine.
eng::Task<> BossPlayground::next_boss() {
  co_await eng::tree_sleep(*tree(), kNextBoss, false);
  spawn_next();
}

void BossPlayground::stand_off_summons(double delta) {
  Boss* b = boss();
  eng::SceneTree* t = tree();
  if (!b || b->is_destroyed || hero_dead() || !t) return;
  const eng::Vec2 at = player_->global_position();
  eng::Node2D* nearest = nullptr;
  for (eng::Node* n : t->get_nodes_in_group("ENEMY")) {
    auto* e = dynamic_cast<Enemy*>(n);
    if (!e || e == b || e->is_destroyed) continue;
    // Once capped, a machine no longer passes this test, so the change is made once. Damage
    // already taken is kept: 90 hit points of 500 become 90 of 120, while an unhurt 500 becomes
    // 120.
    if (C_RoleAttr* a = e->c_role_attr(); a && a->attr.get(Attr::max_hp) > kMachineHp) {
      a->attr.set(Attr::max_hp, kMachineHp);
      a->attr.set(Attr::hp, std::min(a->hp(), kMachineHp));
    }
    if (!nearest || at.distance_to(e->global_position()) < at.distance_to(nearest->global_position())) nearest = e;
  }
  const double lo = ArenaRoom::kWall + 60;
  eng::Vec2 goal = kHeroStart;
  if (nearest) {
    // With the boss at (1200, 1200) and a machine at (1200, 1500), the direction is (0, 1) and the
    // goal (1200, 2000), which puts the machine between hero and boss.
    goal = nearest->global_position() + b->global_position().direction_to(nearest->global_position()) * kStandOff;
  } else if (!moved_off_) {
    return;  // only a hero that stood off a machine walks back to its place
  }
  // Stays set after the last machine is gone until the hero is within 1 px of its start, which
  // keeps the walk back going over many frames.
  moved_off_ = nearest != nullptr || at.distance_to(goal) > 1.0;
  goal = {std::clamp(goal.x, lo, kRoomSize.x - lo), std::clamp(goal.y, lo, kRoomSize.y - lo)};
  const eng::Vec2 to = goal - at;
  const double step = kWalk * delta;
  // Landing on the goal when it is within one step prevents overshooting, and a zero vector is
  // never normalized.
  player_->set_global_position(to.length() <= step ? goal : at + to.normalized() * step);
}

void BossPlayground::_process(double delta) {
  if (!player_) return;
  stand_off_summons(delta);
  watch_hero();
  // Without a label the text is skipped, but the steering and the death check above have already
  // run.
  if (!hud_) return;
  Boss* b = boss();
  std::string line = eng::cat("击败 ", kills_, "   阵亡 ", hero_deaths());
  if (b && !b->is_destroyed) {
    line += eng::cat("\n", b->_args.name, " ", b->_args.id, "  ", number_text(b->hp()), " / ",
                     number_text(b->max_hp()), b->raged ? "  狂暴" : "", b->_stun_state ? "  眩晕" : "",
                     b->attack_label.empty() ? "" : "  " + b->attack_label);
  }
  hud_->set_text(line);
}

void register_boss_playground(eng::SceneRegistry& reg) {
  reg.add(BossPlayground::kPath, [] { return std::make_unique<BossPlayground>(); });
}

std::vector<std::int64_t> debug_start_bosses(const std::vector<std::string>& args) {
  return debug_start_ids(args, "--boss");
}

}  // namespace kel
