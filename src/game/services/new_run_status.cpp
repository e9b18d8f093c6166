/*
 * Prepares the record a new run starts from and notes start weapons in a check point. The hero and
 * weapon asked for are first checked against the tables and replaced by a fallback when they do
 * not hold, then written with the other choices into the challenge service's initial status. The
 * check point note is a separate step that touches only the record it is given.
 */
#include "game/services/new_run_status.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/combat/challenge_service.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/core/setting.h"

namespace kel {

void write_new_run_status(const NewRunStatus& run) {
  using Json = nlohmann::ordered_json;
  Services* s = services_if_any();
  if (!s) return;
  std::string hero_id = run.hero;
  const CharacterCfg* row = s->setting().characters.find(hero_id);
  if (!row) {
    eng::log_error(eng::cat("new run: no hero row '", eng::printable(hero_id), "', the hero is 1001"));
    hero_id = "1001";
    row = s->setting().characters.find(hero_id);
  }
  std::string start_weapon = run.weapon;
  if (!start_weapon.empty()) {
    const WeaponCfg* w = s->setting().weapons.find(start_weapon);
    const bool unlocked = s->gd_if_any() && s->gd().saver.local_storage().is_item_unlocked(start_weapon);
    // A visible weapon needs no unlocking; a hidden one must be unlocked in the local storage.
    if (!w || (w->item.hide && !unlocked)) {
      eng::log_error(eng::cat("new run: '", eng::printable(start_weapon), "' is no hand weapon row open to this career; the hero's own is worn"));
      start_weapon.clear();
    }
  }
  // If the fallback hero has no row either, the weapon stays empty.
  if (start_weapon.empty() && row && !row->weapon.empty()) start_weapon = row->weapon.front();
  Json& st = s->challenge().initial_status();
  st["diff"] = run.difficulty;
  st["weapon"] = start_weapon;
  st["character"] = hero_id;
  Json treasures = Json::object();
  if (row) {
    // Repeated ids add up: a, a, b becomes a: 2, b: 1.
    for (const std::string& t : row->treasures) treasures[t] = treasures.value(t, 0) + 1;
  }
  st["treasures"] = std::move(treasures);
  st["chapter"] = run.chapter;
  st["innerworld"] = run.innerworld;
}

void note_start_weapon(CheckPointPort* cp, const std::string& weapon) {
  if (!cp || weapon.empty()) return;
  nlohmann::ordered_json& d = cp->data();
  if (!d.is_object()) return;
  // A missing or wrongly typed list is replaced, because push_back needs an array.
  if (!d.contains("init_weapon") || !d["init_weapon"].is_array()) d["init_weapon"] = nlohmann::ordered_json::array();
  d["init_weapon"].push_back(weapon);
}

}  // namespace kel
