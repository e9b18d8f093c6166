// What the item modules (level-up, shop, picked item) share: the run data when a game
// world is up, and the toasts of their refusals.
#pragma once

#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/services/data_service.h"

namespace kel {

inline DataService* module_data() {
  Services* s = services_if_any();
  return s ? &s->data_service() : nullptr;
}

inline void module_toast(const char* text) {
  if (Gd* g = gd_if_any()) g->show_tips(text);
}

}  // namespace kel
