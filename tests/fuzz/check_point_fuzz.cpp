// A check-point file through the load, the checks before a resume and the resume of the
// hero's buffs and attributes. The input is the file's text. Whatever it holds: the load
// and the checks end without a crash; a record they accept rebuilds a hero whose every buff
// has a row of the table and that row's handlers and arguments, whose layer counts stay
// within their caps, and whose attributes are finite numbers; and the record saves again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ecs/entity_registry.h"
#include "fuzz_check.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/core/check_point.h"
#include "game/core/setting.h"
#include "game/core/tools.h"
#include "game/tables/row_access.h"
#include "support/game_world.h"

namespace {

using Json = nlohmann::ordered_json;

test_support::GameWorld& world() {
  static test_support::GameWorld* w = [] {
    auto* made = new test_support::GameWorld();
    made->open();
    made->start();
    return made;
  }();
  return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  test_support::GameWorld& w = world();
  kel::Setting& setting = w.services->setting();
  const std::string input(reinterpret_cast<const char*>(data), size);

  kel::CheckPoint cp;
  if (!cp.load_text(input)) {
    FUZZ_CHECK(!cp.has_data(), "an unreadable file offers no resume");
    return 0;
  }
  if (cp.resume_problem(setting)) return 0;
  FUZZ_CHECK(!cp.resume_problem(setting), "the checks leave an accepted record acceptable");

  eng::EntityRegistry& reg = w.services->entities();
  const eng::EntityId hero =
      reg.create(std::make_unique<kel::C_RoleAttr>(), std::make_unique<kel::C_RoundData>(), std::make_unique<kel::C_Buff>());
  auto* rd = reg.get<kel::C_RoundData>(hero);
  rd->set_round_data(cp.data()["round_data"]);
  auto* store = reg.get<kel::C_Buff>(hero);
  store->dic_to_buff(rd->get_type_v("buff_data_list"), hero);
  auto* attr = reg.get<kel::C_RoleAttr>(hero);
  attr->dic_to_attr(rd->get_type_v("attr_rec"));

  for (const kel::BuffPtr& b : store->buff_data_list()) {
    const kel::Row* row = setting.buff.row(b->buff_id);
    FUZZ_CHECK(row != nullptr, b->buff_id);
    FUZZ_CHECK(b->up_func == kel::text_of(*row, "up_func") && b->fire_func == kel::text_of(*row, "fire_func") &&
                   b->down_func == kel::text_of(*row, "down_func"),
               "handlers come from the table: " + b->buff_id);
    FUZZ_CHECK(b->fire_func_args() == (*row)["fire_func_args"], "arguments come from the table: " + b->buff_id);
    FUZZ_CHECK(b->layer_count >= 0 && b->r_layer_count >= 0, b->buff_id);
    FUZZ_CHECK(b->max_layer == 0 || b->layer_count <= b->max_layer, b->buff_id);
    FUZZ_CHECK(b->be_attacker == hero && b->attacker == eng::kNoEntity, b->buff_id);
  }
  for (std::size_t i = 0; i < kel::kAttrCount; ++i) {
    FUZZ_CHECK(std::isfinite(attr->attr.get(static_cast<kel::Attr>(i))), std::string(kel::kAttrNames[i]));
  }
  kel::SeedData::from_json(cp.data()["begger_seed_data"]);
  cp.saved_boxes();
  FUZZ_CHECK(!cp.data().dump(-1, ' ', false, Json::error_handler_t::replace).empty());
  reg.remove(hero);
  reg.collect();
  return 0;
}
