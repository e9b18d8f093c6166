/*
 * Turns a level's table row into timers, and their firings into monsters that pass through three
 * holders: ids with a group point in monster_ids_, built monsters under a SpawnWarning in
 * born_effects_, then create_list_ until the scene takes ownership. The enemies list holds
 * references to those in the scene, and its size against max_monster_count decides when the wave
 * timers pause. Map hazards skip the frame cycle and go from place_hazards, some through
 * hazard_warnings_, to a layer. _enter_tree has to run before init, which uses its chapter,
 * difficulty and level. _on_timeup empties the holders, and next_level later runs init again.
 */
#include "game/battle/monster_spawner.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_registry.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/io/os.h"
#include "engine/render/canvas.h"
#include "game/battle/row_monster.h"
#include "game/combat/challenge_service.h"
#include "game/combat/combat_context.h"
#include "game/combat/fighter_base.h"
#include "game/core/constant.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/enemies/affix.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_scene.h"
#include "game/enemies/enemy_spawn_args.h"
#include "game/enemies/hazards/map_hazard.h"
#include "game/run/random_util.h"
#include "game/run/round_data_util.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

// --- SpawnWarning

SpawnWarning::SpawnWarning(std::string name) : eng::Node2D(std::move(name)) {
  set_z_index(Constant::DISPLAY_INDEX::EFFECT);
}

void SpawnWarning::_ready() { start(run()); }

// The signal goes out before the node queues its own freeing, because the spawner's handlers find
// their pending entry by comparing this node's pointer. stop_create is read when the sleep ends,
// so a change made during the wait still counts.
eng::Task<> SpawnWarning::run() {
  co_await eng::tree_sleep(*tree(), kShowTime, false);
  warning_timeout.emit(stop_create);
  queue_free();
}

// age_ drives the drawing alone; the end of the warning comes from the sleep in run().
void SpawnWarning::_process(double delta) { age_ += delta; }

void SpawnWarning::_draw(eng::Canvas& c) {
  // A red ring that closes in on the spot, with a mark in its middle.
  const double t = std::clamp(age_ / kShowTime, 0.0, 1.0);
  // The opacity swings between 0.20 and 0.90, at 18 radians a second, which is nearly three
  // flashes a second.
  const auto pulse = static_cast<float>(0.55 + 0.35 * std::sin(age_ * 18.0));
  c.draw_circle({0, 0}, kRadius * 0.55, eng::Color{0.9f, 0.1f, 0.1f, 0.25f * pulse});
  // The ring shrinks from 1.6 x 46 = 73.6 at the start to 46 when t reaches 1.
  c.draw_circle_outline({0, 0}, kRadius * (1.6 - 0.6 * t), eng::Color{1.0f, 0.2f, 0.15f, pulse}, 6.0);
  c.draw_line({-14, -14}, {14, 14}, eng::Color{1, 0.85f, 0.8f, pulse}, 6.0);
  c.draw_line({-14, 14}, {14, -14}, eng::Color{1, 0.85f, 0.8f, pulse}, 6.0);
}

// --- MonsterSpawner

namespace {

Services* svc() { return services_if_any(); }

// Both ends included, in either order.
int64_t draw_between(RandomGenerator& rng, double a, double b) {
  // Floors both ends after sorting them, so 0 and -120.5 give the range -121 to 0. Callers rely on
  // the sorting when the hero stands nearer to an edge than the wanted distance.
  const auto lo = static_cast<int64_t>(std::floor(std::min(a, b)));
  const auto hi = static_cast<int64_t>(std::floor(std::max(a, b)));
  return rng.rand_int(lo, hi);
}

}  // namespace

MonsterSpawner::MonsterSpawner(std::string name)
    : eng::Node(std::move(name)), affix_factory([] { return std::make_unique<Affix>(); }) {
  // Seeded from the global generator, so a seeded run places its waves the same way.
  _rng.set_seed(eng::global_rng().randi(), 0);
  auto timer = std::make_unique<eng::Timer>("TimeupTimer");
  // One-shot: init starts it anew for each level that ends by time.
  timer->set_one_shot(true);
  timeup_timer_ = add_child(std::move(timer));
  timeup_timer_->timeout.connect(this, [this] { _on_timeup(); });
}

MonsterSpawner::~MonsterSpawner() {
  // Hazards still under a warning are owned here and not by the tree, so each needs its own
  // _destroy.
  for (PendingHazard& p : hazard_warnings_) discard_hazard(std::move(p.hazard));
}

void MonsterSpawner::_enter_tree() {
  Services* s = svc();
  if (!s) return;
  const Json& st = s->challenge().initial_status();
  const int chapter = static_cast<int>(int_of(st, "chapter", 1));
  // The inner world has level tables of its own under a key with an "i" added: chapter 3 reads
  // "3", or "3i" when the flag is set.
  chapter_key_ = flag_of(st, "innerworld") ? RowKey(std::to_string(chapter) + "i") : RowKey(chapter);
  diff_ = static_cast<int>(int_of(st, "diff", 1));
  // A saved run overrides the starting level, so the first init() already builds the saved level;
  // without a level in the data the present value stays.
  if (CheckPointPort* cp = s->challenge().check_point(); cp && cp->has_data()) {
    level = static_cast<int>(int_of(cp->data(), "level", level));
  }
  if (eng::OS::get_name() == "Web") max_monster_count = kWebMonsterCount;
}

bool MonsterSpawner::has_monster_scene(std::int64_t id) const { return eng::scenes().has(enemy_scene_path(id)); }

// Builds the timers of the current level. It does not clear the previous ones, so clear_waves has
// to come first, as it does when a stage ends through _on_timeup.
void MonsterSpawner::init() {
  Services* s = svc();
  // Affixes need both level 11 or higher and difficulty 4 or higher; the budget below is drawn
  // even when they are off.
  _affix_enabled = level >= AFFIX_GEN_LEVEL && diff_ >= AFFIX_GEN_DIFF;
  _affix_enemy_count = static_cast<int>(eng::global_rng().randi_range(0, MAX_AFFIX_ENEMY_COUNT));
  _affix_enemy_gen_count = 0;
  const RowTable<LevelCfg>* rows = s ? s->setting().level_rows(chapter_key_, diff_) : nullptr;
  current_config_ = rows ? rows->share(level) : nullptr;
  if (!current_config_) {
    eng::log_error(eng::cat("level table ", chapter_key_.str(), "/", diff_, " has no level ", level,
                            "; the level sends nothing"));
    level_time_ = 0.0;
    return;
  }
  level_time_ = current_config_->time;
  for (const WaveEntry& w : current_config_->config) {
    const GroupCfg* group = s->setting().groups.find(w.group_id);
    // A "once" group sends a single wave after its interval; the others repeat at that interval
    // until the timers are cleared. An unknown group still gets a repeating timer, and
    // wave_arrives logs it at each firing.
    const bool once = group && group->once;
    eng::Timer* t = add_wave_timer(w.interval, once);
    // The timers capture copies of the id and, below, of the hazard entry, so a firing does not
    // depend on the table row staying alive.
    const std::int64_t gid = w.group_id;
    t->timeout.connect(this, [this, gid] { wave_arrives(gid); });
  }
  boss_level = check_boss_level(current_config_->config);
  for (const MapWeaponEntry& m : current_config_->map_weapon) {
    // No delay means one batch at once, without warnings. Otherwise the batch repeats: a delay of
    // 5 s places warnings at 5, 10, 15 s and the hazards enter about 1 s after each.
    if (m.delay <= 0.0) {
      place_hazards(m);
    } else {
      eng::Timer* t = add_wave_timer(m.delay, false);
      const MapWeaponEntry entry = m;
      t->timeout.connect(this, [this, entry] { place_hazards(entry); });
    }
  }
  preloadMonster(level);
  // On a boss level the stage timer stays off, so the stage lasts until something calls
  // _on_timeup. This needs boss_level to be set above first.
  if (!boss_level && level_time_ > 0) timeup_timer_->start(level_time_);
}

eng::Timer* MonsterSpawner::add_wave_timer(double interval, bool one_shot) {
  auto t = std::make_unique<eng::Timer>("WaveTimer");
  t->set_one_shot(one_shot);
  // A zero or negative interval becomes 0.01 s.
  t->set_wait_time(std::max(interval, 0.01));
  eng::Timer* raw = add_child(std::move(t));
  raw->start();
  // A level that starts while the cap holds waits like the others.
  if (_stop_spawn) raw->set_paused(true);
  wave_timers_.push_back(raw);
  return raw;
}

// One boss in any group of the level is enough; groups and monsters without a row are skipped.
bool MonsterSpawner::check_boss_level(const std::vector<WaveEntry>& waves) const {
  Services* s = svc();
  if (!s) return false;
  for (const WaveEntry& w : waves) {
    const GroupCfg* group = s->setting().groups.find(w.group_id);
    if (!group) continue;
    for (std::int64_t id : group->list) {
      const MonsterCfg* row = s->setting().monsters.find(id);
      if (row && row->monster_type == "boss") return true;
    }
  }
  return false;
}

LevelRate MonsterSpawner::get_diff_ratio() const { return current_config_ ? current_config_->rate : LevelRate{}; }

void MonsterSpawner::wave_arrives(std::int64_t group_id) {
  Services* s = svc();
  const GroupCfg* group = s ? s->setting().groups.find(group_id) : nullptr;
  if (!group) {
    eng::log_error(eng::cat("group ", group_id, " has no row; its wave sends nothing"));
    return;
  }
  ChallengeService& c = s->challenge();
  // The point is drawn when the wave fires, so it relates to where the hero stands then. The
  // monsters appear later, one per cycle: the last of a group of 10 is prepared some 80 counted
  // frames on, and the hero may have moved by then.
  const eng::Vec2 point = rand_pos_with_distance(SPAWN_DISTANCE, c.min_pos(), c.max_pos());
  for (std::int64_t id : group->list) monster_ids_.emplace_back(id, point);
}

void MonsterSpawner::_process(double delta) {
  // Returns before the counter moves, so a slow frame delays the cycle and does not skip a step.
  if (delta > kSlowFrame) return;
  ++_current_delay;
  if (_current_delay >= CREATE_DELAY) {
    _current_delay = 0;
    // The cap holds back this step alone. Preparation at count 4 goes on, so warned monsters
    // gather in create_list_ and enter one per cycle once the cap lifts. At 60 frames a second a
    // cycle takes 8/60 = 0.13 s, about 7.5 entries a second at most.
    if (!create_list_.empty() && !_stop_spawn) let_one_in();
  } else if (_current_delay == CREATE_DELAY / 2) {
    prepare_next();
  }
}

// Lets in the oldest waiting monster. Ownership passes to the parent scene, and enemies keeps a
// reference; the monster is already listed there when enemy_spawned goes out.
void MonsterSpawner::let_one_in() {
  std::unique_ptr<Enemy> monster = std::move(create_list_.front());
  create_list_.erase(create_list_.begin());
  eng::Node* scene = parent();
  if (!scene || !monster) return;
  Enemy* raw = scene->add_child(std::move(monster));
  enemies.emplace_back(raw);
  enemy_spawned.emit(raw);
  raw->died.connect(this, [this](eng::Node* n) { on_enemy_died(n); });
  // Checked after the entry is added: with a cap of 100, the 100th monster pauses the waves.
  if (static_cast<int>(enemies.size()) >= max_monster_count) stop_spawn();
}

void MonsterSpawner::prepare_next() {
  // A warning swept off its layer (a run reset) never ends: its monster is dropped.
  std::erase_if(born_effects_, [](const Pending& p) { return !p.warning.valid(); });
  if (monster_ids_.empty()) return;
  // Copies the pair out before pop_front destroys it. An id that cannot be built still uses up
  // this cycle's turn.
  const auto [id, point] = monster_ids_.front();
  monster_ids_.pop_front();
  instantiateMonster(id, point);
}

void MonsterSpawner::preloadMonster(int n) {
  Services* s = svc();
  const RowTable<LevelCfg>* rows = s ? s->setting().level_rows(chapter_key_, diff_) : nullptr;
  const LevelCfg* row = rows ? rows->find(n) : nullptr;
  if (!row) return;
  for (const WaveEntry& w : row->config) {
    const GroupCfg* group = s->setting().groups.find(w.group_id);
    if (!group) continue;
    for (std::int64_t id : group->list) {
      const std::string key = std::to_string(id);
      if (MonsterMap.count(key)) continue;
      const bool own = has_monster_scene(id);
      if (!own) eng::log_info(eng::cat("monster ", id, " has no scene of its own yet; it comes as its row's stand-in"));
      MonsterMap[key] = own;
    }
  }
}

std::unique_ptr<Enemy> MonsterSpawner::make_monster(std::int64_t id) {
  Services* s = svc();
  const MonsterCfg* row = s ? s->setting().monsters.find(id) : nullptr;
  if (!row) return nullptr;
  const std::string key = std::to_string(id);
  auto known = MonsterMap.find(key);
  // An id that no preloaded level listed is looked up here and remembered.
  if (known == MonsterMap.end()) known = MonsterMap.emplace(key, has_monster_scene(id)).first;
  if (!known->second) return RowMonster::build(id, row->monster_type);
  std::unique_ptr<eng::Node> node = eng::scenes().instantiate(enemy_scene_path(id));
  // The type is tested while node still owns the object, so a scene of the wrong type is freed on
  // return. Ownership is released only after the test passes.
  if (!dynamic_cast<Enemy*>(node.get())) return nullptr;
  return std::unique_ptr<Enemy>(static_cast<Enemy*>(node.release()));
}

// Hands the ids over once, in ascending order; a second call right after returns an empty list.
std::vector<std::int64_t> MonsterSpawner::take_unlocked_monsters() {
  std::vector<std::int64_t> out(unlocked_monsters.begin(), unlocked_monsters.end());
  unlocked_monsters.clear();
  return out;
}

Enemy* MonsterSpawner::instantiateMonster(std::int64_t monster_id, eng::Vec2 group_pos) {
  Services* s = svc();
  const MonsterCfg* row = s ? s->setting().monsters.find(monster_id) : nullptr;
  if (!row) {
    eng::log_error(eng::cat("monster ", monster_id, " has no row; not spawned"));
    return nullptr;
  }
  // Counted at preparation, so a monster discarded before it enters is still reported.
  unlocked_monsters.insert(monster_id);
  // Each monster scatters on its own around the shared point, which keeps a group together without
  // stacking it on one spot.
  const eng::Vec2 place = rand_pos_with_pos(group_pos, grounp_random_distance);
  std::unique_ptr<Enemy> monster = make_monster(monster_id);
  if (!monster) {
    eng::log_error(eng::cat("monster ", monster_id, ": its scene is no monster; not spawned"));
    return nullptr;
  }
  // A row with no gold list to draw from yields null, which becomes 0 gold.
  const int* gold = RandomUtil::random_list_index(row->gold_drop);
  monster->setup(EnemySpawnArgs::from_row(*row, level, get_diff_ratio(), gold ? *gold : 0.0));
  monster->set_position(place);
  monster->player = player_ref;
  if (_affix_enabled && row->affix) check_generate_affix(*monster);
  Enemy* raw = monster.get();
  SpawnWarning* w = warning_effect(place);
  // The warning is already running, but its run() sleeps first, so the entry and the connection
  // below are in place before the signal can fire. The entry owns the monster until then.
  born_effects_.push_back({eng::NodeRef<SpawnWarning>(w), std::move(monster)});
  w->warning_timeout.connect(this, [this, w](bool stop_create) { on_warning_ended(w, stop_create); });
  return raw;
}

void MonsterSpawner::on_warning_ended(SpawnWarning* warning, bool stop_create) {
  auto it = std::find_if(born_effects_.begin(), born_effects_.end(),
                         [warning](const Pending& p) { return p.warning.get() == warning; });
  // No entry means clear_waves or the sweep in prepare_next has already dropped the monster.
  if (it == born_effects_.end()) return;
  // Moved out before the erase, which would otherwise destroy the monster with its entry.
  std::unique_ptr<Enemy> monster = std::move(it->monster);
  born_effects_.erase(it);
  if (game_over || stop_create) return;  // discarded: it never enters
  create_list_.push_back(std::move(monster));
}

void MonsterSpawner::check_generate_affix(Enemy& monster) {
  // The budget limits the affixed monsters alive or on their way, since on_enemy_died gives a slot
  // back.
  if (_affix_enemy_gen_count >= _affix_enemy_count) return;
  // The draw runs from 1 to 10 and passes up to 3, a chance of (3 - 1) / (10 - 1), about 22%.
  if (eng::global_rng().randf_range(1.0, 10.0) > AFFIX_GEN_RATIO) return;
  ++_affix_enemy_gen_count;
  if (affix_factory) monster.affix = affix_factory();
}

// Falls back from the global effect layer to the parent scene, then to the spawner itself.
eng::Node* MonsterSpawner::effect_layer() {
  if (Gd* g = gd_if_any()) {
    if (eng::Node2D* layer = g->effectlayer.get()) return layer;
  }
  return parent() ? parent() : this;
}

SpawnWarning* MonsterSpawner::warning_effect(eng::Vec2 pos) {
  auto w = std::make_unique<SpawnWarning>();
  w->set_position(pos);
  return effect_layer()->add_child(std::move(w));
}

void MonsterSpawner::report_hazard_once(std::int64_t hazard_id, const std::string& why) {
  // insert reports true for a new id only, so a repeating timer logs its problem once.
  if (skipped_hazards_.insert(hazard_id).second) {
    eng::log_error(eng::cat("map hazard ", hazard_id, ": ", why, "; its batches place nothing"));
  }
}

void MonsterSpawner::place_hazards(const MapWeaponEntry& entry) {
  Services* s = svc();
  if (!s || game_over) return;
  const Row* row = s->setting().weapon_detail.row(entry.hazard_id);
  if (!row) return report_hazard_once(entry.hazard_id, "no weapon_detail row");
  const std::string path = text_of(*row, "path");
  if (!eng::scenes().has(path)) return report_hazard_once(entry.hazard_id, eng::cat("no scene \"", path, "\""));
  // Each step of pos_type moves the borders in by 200 on every side: with 1, a map from 0 to 2000
  // gives places from 200 to 1800; with 0 the whole map is used.
  const eng::Vec2 inset = eng::Vec2{MAP_W_DISTANCE, MAP_W_DISTANCE} * static_cast<double>(int_of(*row, "pos_type"));
  const int layer_index = static_cast<int>(int_of(*row, "index"));
  // Sorted, so a row with its two counts swapped still gives a valid range.
  const int least = std::min(entry.least_count, entry.greatest_count);
  const int greatest = std::max(entry.least_count, entry.greatest_count);
  const int count = static_cast<int>(_rng.rand_int(least, greatest));
  ChallengeService& c = s->challenge();
  for (int i = 0; i < count; ++i) {
    const eng::Vec2 place = rand_pos_with_distance(MAP_W_DISTANCE, c.min_pos() + inset, c.max_pos() - inset);
    std::unique_ptr<eng::Node> node = eng::scenes().instantiate(path);
    auto* h = dynamic_cast<MapHazard*>(node.get());
    if (!h) return report_hazard_once(entry.hazard_id, eng::cat("scene \"", path, "\" is no map hazard"));
    std::unique_ptr<MapHazard> hazard(static_cast<MapHazard*>(node.release()));
    hazard->setup(entry.damage, place);
    // The same test as in init: an entry without a delay enters at once, and the others wait under
    // a warning in hazard_warnings_.
    if (entry.delay <= 0.0) {
      hazard_enters(std::move(hazard), layer_index);
      continue;
    }
    SpawnWarning* w = warning_effect(place);
    hazard_warnings_.push_back({eng::NodeRef<SpawnWarning>(w), std::move(hazard), layer_index});
    w->warning_timeout.connect(this, [this, w](bool) { on_hazard_warning_ended(w); });
  }
}

void MonsterSpawner::on_hazard_warning_ended(SpawnWarning* warning) {
  auto it = std::find_if(hazard_warnings_.begin(), hazard_warnings_.end(),
                         [warning](const PendingHazard& p) { return p.warning.get() == warning; });
  if (it == hazard_warnings_.end()) return;
  std::unique_ptr<MapHazard> hazard = std::move(it->hazard);
  const int layer_index = it->layer_index;
  hazard_warnings_.erase(it);
  // After a run reset or between stages it never enters.
  if (game_over || !combat::battle_on()) return discard_hazard(std::move(hazard));
  hazard_enters(std::move(hazard), layer_index);
}

void MonsterSpawner::hazard_enters(std::unique_ptr<MapHazard> hazard, int layer_index) {
  // Index 0 goes under the effects and any other index goes to the effect layer; without that
  // layer the spawner's own fallback is used.
  eng::Node* layer = layer_index == 0 ? static_cast<eng::Node*>(combat::under_effect_layer())
                                      : static_cast<eng::Node*>(combat::effect_layer());
  if (!layer) layer = effect_layer();
  layer->add_child(std::move(hazard));
}

void MonsterSpawner::discard_hazard(std::unique_ptr<MapHazard> hazard) {
  // Its entity goes with it; out of the tree the node is not queued, so it is freed here.
  if (hazard) hazard->_destroy();
}

eng::Vec2 MonsterSpawner::rand_pos_with_distance(double d, eng::Vec2 lo, eng::Vec2 hi) {
  return rand_pos_on_side(static_cast<Side>(_rng.rand_int(0, 3)), d, lo, hi);
}

// Draws along the whole side on one axis and at least d from the hero on the other, if there is
// room. For TOP with the hero at y 900 and the border at 0, y falls in 0 to 400. With the hero at
// 300 the range is -200 to 0, and the clamp puts the result on the border, 300 away instead of
// 500. Without a hero the middle of the area stands in.
eng::Vec2 MonsterSpawner::rand_pos_on_side(Side side, double d, eng::Vec2 lo, eng::Vec2 hi) {
  FighterBase* hero = player_ref.get();
  const eng::Vec2 p = hero ? hero->global_position() : (lo + hi) / 2.0;
  const auto clamp_x = [&](double x) { return std::clamp(x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)); };
  const auto clamp_y = [&](double y) { return std::clamp(y, std::min(lo.y, hi.y), std::max(lo.y, hi.y)); };
  double x = 0;
  double y = 0;
  switch (side) {
    case Side::TOP:
      x = static_cast<double>(draw_between(_rng, lo.x, hi.x));
      y = clamp_y(static_cast<double>(draw_between(_rng, lo.y, p.y - d)));
      break;
    case Side::LEFT:
      x = clamp_x(static_cast<double>(draw_between(_rng, lo.x, p.x - d)));
      y = static_cast<double>(draw_between(_rng, lo.y, hi.y));
      break;
    case Side::BOTTOM:
      x = static_cast<double>(draw_between(_rng, lo.x, hi.x));
      y = clamp_y(static_cast<double>(draw_between(_rng, p.y + d, hi.y)));
      break;
    case Side::RIGHT:
      x = clamp_x(static_cast<double>(draw_between(_rng, p.x + d, hi.x)));
      y = static_cast<double>(draw_between(_rng, lo.y, hi.y));
      break;
  }
  return {x, y};
}

// Picks from a square of half-width r and clamps to the map: around x 950 with r 100 and a border
// at 1000, draws from 1000 to 1050 all land on 1000. Without services the bounds are the square
// itself, so the clamp changes nothing.
eng::Vec2 MonsterSpawner::rand_pos_with_pos(eng::Vec2 origin, double r) {
  ChallengeService* c = svc() ? &svc()->challenge() : nullptr;
  const eng::Vec2 lo = c ? c->min_pos() : origin - eng::Vec2{r, r};
  const eng::Vec2 hi = c ? c->max_pos() : origin + eng::Vec2{r, r};
  const double x = _rng.rand_float(origin.x - r, origin.x + r);
  const double y = _rng.rand_float(origin.y - r, origin.y + r);
  return {std::clamp(x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)),
          std::clamp(y, std::min(lo.y, hi.y), std::max(lo.y, hi.y))};
}

void MonsterSpawner::stop_spawn() {
  _stop_spawn = true;
  for (eng::Timer* t : wave_timers_) t->set_paused(true);
}

void MonsterSpawner::resume_spawn() {
  _stop_spawn = false;
  for (eng::Timer* t : wave_timers_) t->set_paused(false);
}

void MonsterSpawner::on_enemy_died(eng::Node* node) {
  // clear_waves has already taken the list and resets the state itself, so deaths during the
  // teardown must not resume the waves.
  if (_cleaning_up) return;
  auto* e = dynamic_cast<Enemy*>(node);
  if (!e) return;
  if (e->affix) --_affix_enemy_gen_count;
  // Taken before the removal: at a cap of 100, the first death sees 100, leaves 99 and lets the
  // waves run again.
  const auto before = static_cast<int>(enemies.size());
  std::erase_if(enemies, [e](const eng::NodeRef<Enemy>& r) { return !r.valid() || r.get() == e; });
  if (before <= max_monster_count && _stop_spawn) resume_spawn();
}

void MonsterSpawner::_on_timeup() {
  // A stage ended before its time (the last boss down, or a caller) must not end again when
  // the stage timer runs out in the rest.
  timeup_timer_->stop();
  clear_waves();
  Services* s = svc();
  if (s) RoundDataUtil::stage_pass(s->challenge().p_entity_id);
  // Listeners run after the field is cleared and the pass recorded, and they still see timeuped as
  // false.
  level_timeup.emit();
  timeuped = true;
}

void MonsterSpawner::clear_waves(bool has_animation) {
  _cleaning_up = true;
  for (eng::Timer* t : wave_timers_) {
    t->stop();
    t->queue_free();
  }
  wave_timers_.clear();
  create_list_.clear();
  monster_ids_.clear();
  // A copy: a monster torn down may take others with it.
  std::vector<eng::NodeRef<Enemy>> field = std::move(enemies);
  enemies.clear();
  for (const eng::NodeRef<Enemy>& ref : field) {
    Enemy* e = ref.get();
    if (!e) continue;
    e->_play_died = has_animation;
    // A monster that an earlier one in the loop has destroyed is skipped, so it is not torn down
    // twice.
    if (!e->is_destroyed) e->_destroy();
  }
  for (Pending& p : born_effects_) {
    // Should such a warning still fire before it is freed, its handler finds no entry and does
    // nothing.
    if (SpawnWarning* w = p.warning.get()) w->queue_free();
  }
  born_effects_.clear();
  for (PendingHazard& p : hazard_warnings_) {
    if (SpawnWarning* w = p.warning.get()) w->queue_free();
    discard_hazard(std::move(p.hazard));
  }
  hazard_warnings_.clear();
  boss_level = false;
  _cleaning_up = false;
  // The timer list is empty by now, so this just lifts the stop flag; otherwise the next level's
  // timers would start paused.
  resume_spawn();
  if (tree()) start(preload_later(level + 1));
}

eng::Task<> MonsterSpawner::preload_later(int level_number) {
  co_await eng::tree_sleep(*tree(), 1.0, false);
  preloadMonster(level_number);
}

// Ends the level without passing the stage: no stage_pass, no level_timeup, and timeuped keeps its
// value.
void MonsterSpawner::stop() {
  timeup_timer_->stop();
  clear_waves(true);
}

void MonsterSpawner::next_level(double delay) {
  ++level;
  if (tree()) start(next_level_task(delay));
}

eng::Task<> MonsterSpawner::next_level_task(double delay) {
  co_await eng::tree_sleep(*tree(), delay, false);
  // init comes before the signal, so listeners of level_startup read the new level's
  // configuration; timeuped falls back to false only after they have run.
  init();
  level_startup.emit();
  timeuped = false;
}

}  // namespace kel
