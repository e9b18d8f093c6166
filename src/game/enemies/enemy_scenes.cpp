/*
 * Keeps one table that pairs each monster id with a builder, and feeds both the scene registry and
 * the roster from it, so the two cannot drift apart. Kinds with a class of their own give its
 * static build; the rest go through plain(), which picks the node class, assembles the common
 * parts and then fits a movement logic. Registration hands over builders, not finished monsters.
 * The sewage and hazard scenes are registered in the same call but stay out of the roster.
 */
#include "game/enemies/enemy_scenes.h"

#include <functional>
#include <memory>

#include "engine/core/scene_registry.h"
#include "game/enemies/behaviors/attack_logic.h"
#include "game/enemies/behaviors/moving_logic.h"
#include "game/enemies/enemy_1102.h"
#include "game/enemies/enemy_1103.h"
#include "game/enemies/enemy_1104.h"
#include "game/enemies/enemy_1106.h"
#include "game/enemies/enemy_1107.h"
#include "game/enemies/enemy_1108.h"
#include "game/enemies/enemy_11061.h"
#include "game/enemies/enemy_1202.h"
#include "game/enemies/enemy_1203.h"
#include "game/enemies/enemy_1204.h"
#include "game/enemies/enemy_1205.h"
#include "game/enemies/enemy_1206.h"
#include "game/enemies/enemy_1207.h"
#include "game/enemies/enemy_1208.h"
#include "game/enemies/enemy_1301.h"
#include "game/enemies/enemy_1302.h"
#include "game/enemies/enemy_1303.h"
#include "game/enemies/enemy_1304.h"
#include "game/enemies/enemy_1305.h"
#include "game/enemies/enemy_1306.h"
#include "game/enemies/enemy_1307.h"
#include "game/enemies/enemy_1308.h"
#include "game/enemies/enemy_1309.h"
#include "game/enemies/enemy_base.h"
#include "game/enemies/enemy_scene.h"
#include "game/enemies/hazards/hazard_scenes.h"
#include "game/enemies/sewage.h"

namespace kel {

namespace {

using O = EnemyStyle::Outline;
using Builder = std::function<std::unique_ptr<Enemy>()>;

// How a scene without a class of its own moves.
enum class Moves { chase, around, keep_range };

// A row that passes {} gets the skeletal class with the base movement logic; range is read for the
// other two movements only.
struct Plain {
  Moves moves = Moves::chase;
  double range = 0.0;  // keep_range / keep_min_range, px
  bool frames = false;
};

// Returns a new logic on each call, because the monster takes ownership of it and two monsters
// must not share one. Chase just leaves the switch and ends at the base MovingLogic.
std::unique_ptr<MovingLogic> logic_for(const Plain& p) {
  switch (p.moves) {
    case Moves::around: {
      auto l = std::make_unique<MoveAroundRange>();
      l->keep_range = p.range;
      // The spread grows with the range: 1110 asks for 150 px and gets a randomization of 50.
      l->range_randomization = p.range / 3.0;
      return l;
    }
    case Moves::keep_range: {
      auto l = std::make_unique<MoveKeepRange>();
      l->keep_min_range = p.range;
      return l;
    }
    case Moves::chase:
      break;
  }
  return std::make_unique<MovingLogic>();
}

// A scene on the skeletal or the frame entry with the logics of its kind.
Builder plain(std::int64_t id, EnemyStyle style, Plain p, EnemyBody body = {}) {
  // Captures by value, since the builder outlives this call's arguments and can run many times,
  // once for each monster.
  return [id, style, p, body]() -> std::unique_ptr<Enemy> {
    std::unique_ptr<Enemy> e;
    if (p.frames) {
      e = build_enemy<EnemyFrame>(id, style, body);
    } else {
      e = build_enemy<EnemyBase>(id, style, body);
    }
    // Set after the class is chosen, so skeletal and frame-animated kinds can use the same
    // movements.
    e->move_logic = logic_for(p);
    return e;
  };
}

EnemyStyle style(uint32_t fill, uint32_t outline, O shape, double radius = 44.0) {
  return {.fill = eng::Color::hex(fill), .outline = eng::Color::hex(outline), .outline_shape = shape, .radius = radius};
}

struct Kind {
  std::int64_t id;
  Builder build;
};

// The roster.
const std::vector<Kind>& kinds() {
  // Declared before the list because its rows copy them while it is being built; a plain row that
  // names neither gets the EnemyBody defaults of 30 and 40.
  static const EnemyBody big{.body_radius = 38, .hurt_radius = 50};
  static const EnemyBody small{.body_radius = 20, .hurt_radius = 28};
  // Built once, on the first call. The scene path and the roster entry of a kind both follow from
  // the id in its row.
  static const std::vector<Kind> list = {
      {1101, plain(1101, style(0xe3a857, 0x4a2c0a, O::ring), {})},
      {1102, &Enemy1102::build},
      {1103, &Enemy1103::build},
      {1104, &Enemy1104::build},
      {1105, plain(1105, style(0xf0d04a, 0x5c4a00, O::diamond), {})},
      {1106, &Enemy1106::build},
      {1107, &Enemy1107::build},
      {1108, &Enemy1108::build},
      {1109, plain(1109, style(0xe8d3a8, 0x6b5530, O::ring, 54), {}, big)},
      {1110, plain(1110, style(0xf5e2b8, 0x8a6a30, O::dashed, 30), {Moves::around, 150, true}, small)},
      {1111, plain(1111, style(0xb5651d, 0xffe08a, O::double_ring, 56), {}, big)},
      {11061, &Enemy11061::build},
      {1201, plain(1201, style(0x8aa1b8, 0x1e2a36, O::ring), {})},
      {1202, &Enemy1202::build},
      {1203, &Enemy1203::build},
      {1204, &Enemy1204::build},
      {1205, &Enemy1205::build},
      {1206, &Enemy1206::build},
      {1207, &Enemy1207::build},
      {1208, &Enemy1208::build},
      {1209, plain(1209, style(0xa0c4e8, 0x0a2a4a, O::diamond), {})},
      {1210, plain(1210, style(0x9aa3ad, 0x2a3038, O::square, 54), {}, big)},
      {1211, plain(1211, style(0x3e6fa8, 0xf2d64b, O::double_ring, 56), {}, big)},
      {1301, &Enemy1301::build},
      {1302, &Enemy1302::build},
      {1303, &Enemy1303::build},
      {1304, &Enemy1304::build},
      {1305, &Enemy1305::build},
      {1306, &Enemy1306::build},
      {1307, &Enemy1307::build},
      {1308, &Enemy1308::build},
      {1309, &Enemy1309::build},
      {1310, plain(1310, style(0x8c8c8c, 0x1a1a1a, O::square, 56), {}, big)},
      {1311, plain(1311, style(0xe8b04a, 0x5a0a0a, O::double_ring, 56), {}, big)},
  };
  return list;
}

}  // namespace

// Collects the ids on the first call and returns the same vector afterwards, so a caller may keep
// the reference.
const std::vector<std::int64_t>& enemy_roster() {
  static const std::vector<std::int64_t> ids = [] {
    std::vector<std::int64_t> out;
    for (const Kind& k : kinds()) out.push_back(k.id);
    return out;
  }();
  return ids;
}

void register_enemy_scenes(eng::SceneRegistry& registry) {
  for (const Kind& k : kinds()) {
    // The registered lambda holds its own copy of the builder; it is needed to turn the
    // unique_ptr<Enemy> into a unique_ptr<eng::Node>.
    Builder b = k.build;
    registry.add(enemy_scene_path(k.id), [b]() -> std::unique_ptr<eng::Node> { return b(); });
  }
  registry.add(Sewage::kScene, [] { return std::make_unique<Sewage>(); });
  register_hazard_scenes(registry);
}

}  // namespace kel
