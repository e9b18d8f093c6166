// The beggar's rules. So far the expiry of its timed buffs, which the stage-end pipeline
// runs at every settlement.
#pragma once

#include "engine/ecs/component.h"

namespace kel {

class BeggerUtil {
 public:
  BeggerUtil() = delete;

  // Ends the beggar buffs due at this stage: the run counter `begger_buff` maps the stage at
  // which buffs end to their ids; one application of each is removed and the key dropped.
  static void check_begger_buff(eng::EntityId id);
};

}  // namespace kel
