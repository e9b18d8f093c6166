/*
 * Forwards game-over booking to SaveUtil and analytics calls to the borrowed Bi, keeping no run
 * state.
 */
#include "game/services/run_record_service.h"

#include "game/run/save_util.h"
#include "game/services/bi.h"

namespace kel {

void RunRecordService::game_over_save_data(eng::EntityId player) { SaveUtil::game_over_save_data(player); }

void RunRecordService::send_update(int passed_stage) {
  if (bi_) bi_->send_update(passed_stage);
}

// Like send_update, drops the call when bi_ is null.
void RunRecordService::send_insert(int diff, int64_t hero_number) {
  if (bi_) bi_->send_insert(diff, hero_number);
}

}  // namespace kel
