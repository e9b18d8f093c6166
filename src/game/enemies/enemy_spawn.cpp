/*
 * Turns table rows into configured monsters. A group goes through make_enemy once for each id it
 * lists, which looks up the row, instantiates the scene, applies the level's arguments and then
 * sets player and position. Failures are logged and come back as null or as a shorter list, so
 * callers must expect both.
 */
#include "game/enemies/enemy_spawn.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene_registry.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/enemies/enemy_scene.h"
#include "game/enemies/enemy_spawn_args.h"
#include "game/run/random_util.h"

namespace kel {

EnemySpawnArgs EnemySpawnArgs::from_row(const MonsterCfg& row, int level, const LevelRate& rate, double gold) {
  // Level 1 and anything below it give no bonus; level 3 gives two steps. With hp 100, bonus 10
  // and a rate of 1.5, level 3 yields (100 + 20) * 1.5 = 180. Speed takes the steps but no rate.
  const double steps = static_cast<double>(level > 1 ? level - 1 : 0);
  EnemySpawnArgs a;
  a.id = row.id;
  a.name = row.name;
  a.hp = (row.hp + row.bonus_hp * steps) * rate.hp;
  a.def = row.def;
  a.tenacity_health = row.tenacity;
  a.speed = row.speed + row.bonus_speed * steps;
  a.attack = (row.attack + row.bonus_attack * steps) * rate.attack;
  a.hit_rate = row.hit_rate;
  a.max_speed = row.max_speed;
  a.gold_drop = gold;
  a.exp_drop = row.exp;
  a.behavior = row.behavior;
  a.monster_type = row.monster_type;
  return a;
}

std::unique_ptr<Enemy> make_enemy(std::int64_t id, const SpawnRequest& request) {
  Services* s = services_if_any();
  const MonsterCfg* row = s ? s->setting().monsters.find(RowKey(id)) : nullptr;
  if (!row) {
    eng::log_error(eng::cat("monster ", id, ": no row in the monster table; not spawned"));
    return nullptr;
  }
  const std::string path = enemy_scene_path(id);
  std::unique_ptr<eng::Node> node = eng::scenes().has(path) ? eng::scenes().instantiate(path) : nullptr;
  auto* raw = dynamic_cast<Enemy*>(node.get());
  // On a failed cast the node is still owned by its unique_ptr and is freed on return; ownership
  // moves only after the check.
  if (!raw) {
    eng::log_error(eng::cat("monster ", id, ": no monster scene at ", path, "; not spawned"));
    return nullptr;
  }
  std::unique_ptr<Enemy> e(static_cast<Enemy*>(node.release()));
  // A null pick means the monster drops no gold.
  const int* gold = RandomUtil::random_list_index(row->gold_drop);
  e->setup(EnemySpawnArgs::from_row(*row, request.level, request.rate, gold ? *gold : 0.0));
  e->player = eng::NodeRef<FighterBase>(request.player);
  e->set_position(request.position);
  return e;
}

std::vector<std::unique_ptr<Enemy>> make_group(std::int64_t group_id, const SpawnRequest& request,
                                               const PlaceFn& place) {
  std::vector<std::unique_ptr<Enemy>> out;
  Services* s = services_if_any();
  const GroupCfg* group = s ? s->setting().groups.find(RowKey(group_id)) : nullptr;
  if (!group) {
    eng::log_error(eng::cat("group ", group_id, ": no row in the group table; nothing spawned"));
    return out;
  }
  int index = 0;
  for (std::int64_t id : group->list) {
    SpawnRequest r = request;
    if (place) r.position = place(index);
    // Advances before the monster is made, so a failed one leaves its place empty: if the second
    // of three fails, the third still stands at place(2).
    ++index;
    std::unique_ptr<Enemy> e = make_enemy(id, r);
    if (!e) {
      eng::log_error(eng::cat("group ", group_id, " names monster ", id, ", which cannot be spawned; the rest go on"));
      continue;
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<std::int64_t> parse_monster_ids(const std::string& text, std::vector<std::string>* bad) {
  std::vector<std::int64_t> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    const size_t a = part.find_first_not_of(" \t");
    const size_t b = part.find_last_not_of(" \t");
    // Blank parts, as in "1101,,1102", are skipped without being reported.
    if (a == std::string::npos) continue;
    part = part.substr(a, b - a + 1);
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would reject a good
    // number.
    errno = 0;
    const long long v = std::strtoll(part.c_str(), &end, 10);
    // Rejects overflow, a part without digits and trailing text such as "12x"; a sign is accepted.
    if (errno != 0 || end == part.c_str() || *end != '\0') {
      if (bad) bad->push_back(part);
      continue;
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace kel
