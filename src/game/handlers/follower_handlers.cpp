// The follower buffs' handler: `new_baby` makes the follower its arguments name and puts it
// on the hub's follower layer, where it stays until the run is torn down. Trailing
// followers ("follow") keep (2 + n) x 50 px from the hero, n being the trailing followers
// made before in the run; orbiting ones ("circle") keep 10 px, join the hero's list of
// orbiting followers and are turned again so that the list shares the circle.
//
// A row that names no follower scene, another kind, or lacks a setting its follower reads
// makes nothing, and says so once.
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "game/combat/buff/buff_data.h"
#include "game/combat/buff/handler_registry.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/handlers/handler_families.h"
#include "game/handlers/ring.h"
#include "game/player/followers/follower_base.h"
#include "game/player/player.h"
#include "game/tables/row_access.h"

namespace kel {

namespace {

constexpr int kFollowStep = 50;
constexpr int kOrbitDistance = 10;

void refuse_once(const std::string& what) {
  static std::set<std::string> told;
  if (told.insert(what).second) eng::log_error("new_baby: " + what + "; no follower is made");
}

HandlerResult new_baby(C_RoleAttr&, const HandlerCall& c) {
  const eng::EntityId host = c.buff.be_attacker;
  auto* hero = dynamic_cast<Player*>(combat::node_of(host));
  C_RoundData* rd = combat::find<C_RoundData>(host);
  Gd* g = gd_if_any();
  eng::Node2D* layer = g ? g->babylayer.get() : nullptr;
  if (!hero || !rd || !layer) {
    refuse_once(eng::cat("buff ", c.buff.buff_id, " is not held by the hero"));
    return {};
  }
  const std::string type = text_of(c.args, "baby_type");
  if (type != "follow" && type != "circle") {
    refuse_once(eng::cat("buff ", c.buff.buff_id, " names the follower kind '", type, "'"));
    return {};
  }
  const std::string tscn = text_of(c.args, "tscn");
  if (tscn.empty()) {
    refuse_once(eng::cat("buff ", c.buff.buff_id, " names no follower scene"));
    return {};
  }
  std::unique_ptr<FollowerBase> f = instance_follower(tscn);
  if (!f) return {};

  if (type == "follow") {
    f->setup(hero, (2 + rd->follow_baby_count) * kFollowStep);
    std::string problem;
    if (!f->set_cfg(c.args, &problem)) {
      refuse_once(eng::cat("buff ", c.buff.buff_id, ": ", problem));
      return {};
    }
    rd->follow_baby_count += 1;
    layer->add_child(std::move(f));
    return {};
  }

  f->setup(hero, kOrbitDistance);
  std::erase_if(hero->circle_baby_list, [](const eng::NodeRef<eng::Node>& r) { return !r.valid(); });
  hero->circle_baby_list.emplace_back(f.get());
  layer->add_child(std::move(f));
  const int n = static_cast<int>(hero->circle_baby_list.size());
  for (int i = 0; i < n; ++i) {
    if (auto* orbiting = dynamic_cast<eng::Node2D*>(hero->circle_baby_list[static_cast<size_t>(i)].get())) {
      orbiting->set_rotation(eng::deg_to_rad(ring_degrees(i, n)));
    }
  }
  return {};
}

}  // namespace

void register_follower_handlers(HandlerRegistry& reg) { reg.add_role("new_baby", new_baby); }

}  // namespace kel
