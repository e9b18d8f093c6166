#include "game/run/begger_util.h"

#include <nlohmann/json.hpp>
#include <string>

#include "game/combat/buff/c_buff.h"
#include "game/combat/c_round_data.h"
#include "game/combat/combat_context.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

void BeggerUtil::check_begger_buff(eng::EntityId id) {
  C_RoundData* rd = combat::find<C_RoundData>(id);
  if (!rd) return;
  Json timed = rd->get_type_v("begger_buff");
  const std::string stage = std::to_string(static_cast<int64_t>(rd->get_number("passed_stage")));
  if (!timed.is_object() || !timed.contains(stage)) return;
  if (C_Buff* store = combat::find<C_Buff>(id)) {
    for (const std::string& buff_id : texts_of(timed, stage)) store->del_buff(buff_id);
  }
  timed.erase(stage);
  rd->set_type_v("begger_buff", std::move(timed));
}

}  // namespace kel
