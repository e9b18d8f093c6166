/*
 * Spawns a ring of monsters around the hero and repeats the wave after all of them have died.
 * _ready starts the run, settles the view, spawns the first wave and places the hazards once;
 * after that the died signals drive everything, counting kills and gold and starting next_wave
 * when alive_ reaches zero. _process watches the hero and rewrites the HUD from the same counters.
 * The free functions at the end turn command line options into the id and affix lists that the
 * constructor reads.
 */
#include "game/battle/playgrounds/enemy_playground.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/ui/control.h"
#include "game/battle/playgrounds/arena.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/challenge_service.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_spawn.h"
#include "game/enemies/hazards/map_hazard.h"
#include "game/player/player.h"
#include "game/services/data_service.h"
#include "game/tables/row_access.h"
#include "game/view/attr_display.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

eng::Vec2 room_centre() { return ArenaPlayground::kRoomSize / 2.0; }

}  // namespace

const std::vector<std::int64_t>& EnemyPlayground::default_monsters() {
  static const std::vector<std::int64_t> ids = {1101, 1102, 1108, 1202, 1301, 1302, 1305, 1308, 1309, 1110};
  return ids;
}

EnemyPlayground::EnemyPlayground()
    : ArenaPlayground("EnemyPlayground", room_centre(), {.hint = "怪物试验场  WASD / 方向键 / 摇杆 / 拖动 移动"}),
      monsters_(default_monsters()) {
  const std::vector<std::string> args = playground_args();
  // An option without readable ids keeps the default monsters, whereas hazards_ simply stays empty
  // and nothing is placed.
  if (std::vector<std::int64_t> ids = debug_start_monsters(args); !ids.empty()) monsters_ = std::move(ids);
  elite_ = debug_start_elite(args);
  hazards_ = debug_start_ids(args, "--hazards");
}

EnemyPlayground::~EnemyPlayground() = default;

void EnemyPlayground::_ready() {
  // Without services the scene stays empty: no wave is spawned, so no death can start one later.
  if (!start_run()) return;
  settle_view();
  spawn_wave();
  place_hazards();
}

int EnemyPlayground::place_hazards() {
  return place_playground_hazards(*this, hazards_, player_ ? player_->global_position() : room_centre(), kHazardDistance,
                                  kHazardDamage);
}

int place_playground_hazards(eng::Node& parent, const std::vector<std::int64_t>& ids, eng::Vec2 centre,
                             double distance, double damage) {
  Services* s = services_if_any();
  if (!s) return 0;
  const auto n = static_cast<int>(ids.size());
  int made = 0;
  for (int i = 0; i < n; ++i) {
    const Row* row = s->setting().weapon_detail.row(ids[i]);
    const std::string path = row ? text_of(*row, "path") : std::string{};
    // A missing row and an empty path both end as a null node, so one check below covers them
    // along with a scene of another type.
    std::unique_ptr<eng::Node> node = path.empty() ? nullptr : eng::scenes().instantiate(path);
    auto* h = dynamic_cast<MapHazard*>(node.get());
    if (!h) {
      eng::log_error(eng::cat("playgrounds: hazard ", ids[i], " has no row or no scene; left out"));
      continue;
    }
    // Ownership moves from the generic node pointer to the typed one. On the failed path above,
    // node still owns the scene and frees it.
    node.release();
    std::unique_ptr<MapHazard> hazard(h);
    // The half step turns the circle so that no hazard sits at angle zero: two hazards stand at 90
    // and 270 degrees, four at 45, 135, 225 and 315. n is at least 1 inside the loop.
    const double a = eng::kTau * (i + 0.5) / n;
    hazard->setup(damage, centre + eng::Vec2::from_angle(a) * distance);
    parent.add_child(std::move(hazard));
    ++made;
  }
  return made;
}

void EnemyPlayground::show_hit(eng::Node* target, const DamageEvent& event, bool on_hero) {
  show_playground_hit(effect_manager_, target, event, on_hero);
}

int EnemyPlayground::spawn_wave() {
  // Counted before the spawning, so a wave that brings no monsters still raises the number and
  // turns the ring below.
  ++waves_;
  const eng::Vec2 c = player_ ? player_->global_position() : room_centre();
  const auto n = static_cast<int>(monsters_.size());
  int made = 0;
  for (int i = 0; i < n; ++i) {
    // Ten monsters stand 36 degrees apart, and each wave is turned 0.4 rad further than the one
    // before, so the same ids do not appear at the same angles.
    const double a = eng::kTau * i / std::max(1, n) + 0.4 * waves_;
    SpawnRequest r{.player = player_, .position = c + eng::Vec2::from_angle(a) * kRingRadius};
    const eng::Vec2 lo{ArenaRoom::kWall + 60, ArenaRoom::kWall + 60};
    // A hero near a wall would push part of the ring outside the room; those positions are pulled
    // back to 60 px inside the wall, which can bring them closer than kRingRadius.
    r.position = {std::clamp(r.position.x, lo.x, kRoomSize.x - lo.x), std::clamp(r.position.y, lo.y, kRoomSize.y - lo.y)};
    std::unique_ptr<Enemy> e = make_enemy(monsters_[i], r);
    if (!e) continue;
    // Tests whether the option is set, not whether the list has entries: an empty list still makes
    // elites. The affix is attached before the monster enters the tree.
    if (elite_) {
      e->affix = std::make_unique<Affix>();
      e->affix->affix_types = *elite_;
      e->affix->level = kEliteLevel;
    }
    Enemy* raw = add_child(std::move(e));
    raw->died.connect(this, [this](eng::Node* node) { on_monster_died(node); });
    eng::NodeRef<Enemy> ref(raw);
    raw->took_damage.connect(this, [this, ref](DamageEvent ev) {
      if (Enemy* m = ref.get()) show_hit(m, ev, false);
    });
    // Added to the running count rather than set, so a wave spawned while monsters still live is
    // tracked together with them.
    ++alive_;
    ++made;
  }
  return made;
}

void EnemyPlayground::on_monster_died(eng::Node* node) {
  auto* e = dynamic_cast<Enemy*>(node);
  if (!e) return;
  ++kills_;
  --alive_;
  if (Services* s = services_if_any()) {
    // Experience is given for each death, while a drop is counted and shown only for a positive
    // gold value.
    s->data_service().add_exp(e->_args.exp_drop);
    if (e->_args.gold_drop > 0) {
      ++drops_;
      dropped_gold_ += e->_args.gold_drop;
      s->data_service().drop_gold_show(e->_args.gold_drop, e->global_position());
    }
  }
  // The flag allows one waiting next_wave at a time, even if further monsters are spawned and
  // killed during the rest.
  if (alive_ <= 0 && !wave_pending_) {
    wave_pending_ = true;
    start(next_wave());
  }
}

eng::Task<> EnemyPlayground::next_wave() {
  co_await eng::tree_sleep(*tree(), kWaveRest, false);
  // Cleared before spawning, so that deaths in the new wave can ask for the next one. A wave of
  // zero has no deaths, so the repetition stops after the warning.
  wave_pending_ = false;
  if (spawn_wave() == 0) eng::log_warning("playgrounds/enemies: none of the monsters asked for could be spawned");
}

void EnemyPlayground::_process(double) {
  if (!player_) return;
  watch_hero();
  if (!hud_) return;
  const C_RoleAttr* a = player_->c_role_attr();
  const double hp = a ? a->hp() : 0.0;
  std::string line = eng::cat("击杀 ", kills_, "   掉落 ", drops_, " (金币 ", number_text(dropped_gold_), ")   存活 ",
                              alive_, "   波次 ", waves_, "   阵亡 ", hero_deaths());
  // A fallen hero gets a plain death notice in place of its hit points.
  line += hero_dead() ? "\n英雄阵亡" : eng::cat("\n生命 ", number_text(hp), " / ", number_text(a ? a->get_attr(Attr::max_hp) : 0));
  hud_->set_text(line);
}

// Called from watch_hero after control has been taken away and the hero made inactive.
void EnemyPlayground::on_hero_down() {
  // A dead hero holds no guns.
  player_->drop_weapon("l");
  player_->drop_weapon("r");
  if (eng::SkeletonSprite* s = player_->skeleton_sprite()) s->set_animation(0, "die", false);
}

void EnemyPlayground::on_hero_up() {
  if (eng::SkeletonSprite* s = player_->skeleton_sprite()) s->set_animation(0, "idle", true);
  if (Services* s = services_if_any()) {
    // Puts back on the two guns that on_hero_down dropped, first gun first.
    s->data_service().wear_item(Arena::kFirstGun);
    s->data_service().wear_item(Arena::kSecondGun);
  }
}

void register_enemy_playground(eng::SceneRegistry& reg) {
  reg.add(EnemyPlayground::kPath, [] { return std::make_unique<EnemyPlayground>(); });
}

std::vector<std::int64_t> debug_start_monsters(const std::vector<std::string>& args) {
  return debug_start_ids(args, "--monsters");
}

// Reads both spellings, and the last one given wins: "--boss 3101 --boss=2201" yields 2201.
std::vector<std::int64_t> debug_start_ids(const std::vector<std::string>& args, const std::string& option) {
  std::string text;
  bool found = false;
  const std::string eq = option + "=";
  for (size_t i = 0; i < args.size(); ++i) {
    // An option at the very end has no value and is ignored. Stepping i over the value keeps it
    // from being read as an option itself.
    if (args[i] == option && i + 1 < args.size()) {
      text = args[++i];
      found = true;
    } else if (args[i].rfind(eq, 0) == 0) {
      text = args[i].substr(eq.size());
      found = true;
    }
  }
  if (!found) return {};
  std::vector<std::string> bad;
  std::vector<std::int64_t> ids = parse_monster_ids(text, &bad);
  // Bad entries are reported one by one and do not discard the good ids around them.
  for (const std::string& b : bad) eng::log_error(option + ": '" + b + "' is no monster id; left out");
  return ids;
}

// The two empty results differ: nullopt leaves the monsters plain, an empty list makes them elites
// with drawn affixes.
std::optional<std::vector<AffixType>> debug_start_elite(const std::vector<std::string>& args) {
  std::optional<std::string> text;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--elite" && i + 1 < args.size()) {
      text = args[++i];
    } else if (args[i].rfind("--elite=", 0) == 0) {
      // 8 is the length of "--elite=", so the rest is the value.
      text = args[i].substr(8);
    }
  }
  if (!text) return std::nullopt;
  std::vector<AffixType> types;
  if (*text == "random") return types;
  std::string part;
  std::istringstream in(*text);
  while (std::getline(in, part, ',')) {
    if (std::optional<AffixType> t = Affix::type_named(part)) {
      types.push_back(*t);
    } else {
      eng::log_error("--elite: '" + part + "' is no affix; left out");
    }
  }
  return types;
}

}  // namespace kel
