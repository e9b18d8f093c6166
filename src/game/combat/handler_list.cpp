// The one place that names every Part's handler registration, in the order the Parts come.
#include "game/combat/buff_handlers.h"

namespace kel {

void register_builtin_handlers(HandlerRegistry& reg) {
  // The attribute set's own operations (and the damage over time they build on).
  register_role_attr_core_handlers(reg);
}

}  // namespace kel
