/*
 * Carries a run from its start record through rooms, bounties and saving to its result and
 * teardown. Rooms are held as node references that are resolved at each use, so a freed room gives
 * the origin, null or no action. Player data is found through `p_entity_id`, which has to be set
 * before `game_start` and `resume_check_point` can do their player-dependent steps. Bounty offers
 * enter the check-point record on the presave signal and come back in `resume_check_point`.
 * `game_over` has to run before `reset_game`, which removes the entities the result is read from.
 */
#include "game/combat/challenge_service.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/scene_tree.h"
#include "engine/ecs/entity_registry.h"
#include "game/combat/buff/c_buff.h"
#include "game/combat/c_role_attr.h"
#include "game/combat/c_round_data.h"
#include "game/combat/fighter_base.h"
#include "game/core/event_bus.h"
#include "game/core/gd.h"
#include "game/core/services.h"
#include "game/core/setting.h"
#include "game/tables/row_access.h"

namespace kel {

using Json = nlohmann::ordered_json;

namespace {

Json default_initial_status() {
  Json s = Json::object();
  s["diff"] = 1;
  s["weapon"] = nullptr;
  s["character"] = "1001";
  s["treasures"] = Json::array();
  s["chapter"] = 1;
  s["innerworld"] = false;
  return s;
}

// The room is passed as a reference by value, so the coroutine keeps its own copy across the wait.
// It is resolved again afterwards because the room may be freed during that frame; the hook is
// then dropped.
eng::Task<void> call_next_frame(eng::NodeRef<RoomBase> room, bool enter) {
  RoomBase* r = room.get();
  if (!r || !r->tree()) co_return;
  co_await eng::tree_next_frame(*r->tree());
  if (RoomBase* again = room.get()) {
    if (enter) {
      again->on_room_enter();
    } else {
      again->on_room_leave();
    }
  }
}

// Inside the tree the hook waits for the next frame, as a task started on the room. Outside it
// there is no frame to wait for, so the hook runs before this returns.
void after_a_frame(RoomBase* room, bool enter) {
  if (!room) return;
  if (room->is_inside_tree()) {
    room->start(call_next_frame(eng::NodeRef<RoomBase>(room), enter));
  } else if (enter) {
    room->on_room_enter();
  } else {
    room->on_room_leave();
  }
}

// A saved offer: [mission id, item id].
std::vector<BountyOffer> offers_of(const Json* list) {
  std::vector<BountyOffer> out;
  if (!list || !list->is_array()) return out;
  for (const Json& o : *list) {
    // Malformed entries are skipped one by one, so one bad cell does not lose the list. [7, "a",
    // true] loads as accepted, [7, null] as an open offer with an empty item, and ["7", "a"] is
    // dropped.
    if (!o.is_array() || o.size() < 2 || !o[0].is_number()) continue;
    // A third cell marks an accepted offer (an accepted gold bounty has no item to tell it).
    const bool accepted = o.size() > 2 && o[2].is_boolean() && o[2].get<bool>();
    out.push_back({as_int(o[0]), o[1].is_string() ? o[1].get<std::string>() : std::string(), accepted});
  }
  return out;
}

// Writes the three-cell form that `offers_of` reads back, so the cell order must stay the same in
// both.
Json offers_json(const std::vector<BountyOffer>& offers) {
  Json out = Json::array();
  for (const BountyOffer& o : offers) out.push_back(Json::array({o.mission_id, o.item_id, o.accepted}));
  return out;
}

}  // namespace

// Looked up at each call, so it turns null once `reset_game` has removed the entities, while the
// `round_data` copy remains readable.
C_RoundData* RunResult::round_d() const {
  Services* s = services_if_any();
  return s ? s->entities().get<C_RoundData>(player) : nullptr;
}

void clear_layer(eng::Node* layer) {
  if (!layer) return;
  // References are gathered first because ending a child may change the layer's child list or free
  // a sibling, either of which would break a direct walk over `children()`.
  std::vector<eng::NodeRef<eng::Node>> kids;
  for (const auto& c : layer->children()) kids.emplace_back(c.get());
  for (const auto& ref : kids) {
    eng::Node* n = ref.get();
    if (!n) continue;  // freed by an earlier teardown
    if (auto* d = dynamic_cast<Destroyable*>(n)) {
      d->_destroy();
    } else {
      n->queue_free();
    }
  }
}

ChallengeService::ChallengeService()
    : initial_status_(std::make_unique<Json>(default_initial_status())) {}

ChallengeService::~ChallengeService() = default;

void ChallengeService::start() {
  Services* s = services_if_any();
  if (!s) return;
  // Both handlers capture `this`; the scoped connections are members, so they end with the service
  // and no signal reaches a destroyed one.
  presave_conn_ = s->event_bus().game_presave.connect([this] { on_game_presave(); });
  final_boss_conn_ = s->event_bus().final_boss_game_over.connect([this] { on_final_boss_game_over(); });
}

CheckPointPort* ChallengeService::check_point() const {
  // The flag is a function static, so the warning appears once per process even if several
  // services are made.
  static bool said = false;
  if (!check_point_ && !said) {
    said = true;
    eng::log_warning("no check point service is wired; runs are not saved between stages");
  }
  return check_point_;
}

// --- rooms and places

void ChallengeService::setup(eng::Node* scene) { main_scene_ = eng::NodeRef<eng::Node>(scene); }

int ChallengeService::stage_level() const {
  BattleScenePort* scene = battle_scene();
  return scene ? scene->spawner_level() : 1;
}

BattleScenePort* ChallengeService::battle_scene() const { return dynamic_cast<BattleScenePort*>(main_scene_.get()); }

void ChallengeService::activate(RoomBase* room) {
  if (!room) return;
  // A room being entered leaves the unused list, and references to freed rooms are swept out in
  // the same pass, which keeps the list from growing with dead entries.
  std::erase_if(unused_rooms, [room](const eng::NodeRef<RoomBase>& r) { return r.get() == room || !r.valid(); });
  current_room = eng::NodeRef<RoomBase>(room);
  after_a_frame(room, true);
}

void ChallengeService::deactivate(RoomBase* room) {
  if (!room) return;
  unused_rooms.emplace_back(room);
  after_a_frame(room, false);
}

void ChallengeService::adjust_room_position(RoomBase* room) {
  RoomBase* cur = current_room.get();
  if (!room || !cur) return;
  // y grows downwards, so the new room's bottom edge meets the current room's top edge. With the
  // current room at (0, 0) and a viewport height of 3072, the new one goes to (0, -3072).
  room->set_position(cur->position() + eng::Vec2{0, -room->viewport.y});
}

void ChallengeService::generate_next_rooms() {
  if (RoomBase* r = current_room.get()) r->link_room();
}

void ChallengeService::disable_teleports() {
  if (RoomBase* r = current_room.get()) r->disable_teleports();
}

void ChallengeService::set_gate_status(const std::vector<int64_t>& gate_ids) {
  if (RoomBase* r = current_room.get()) r->set_gate_status(gate_ids);
}

eng::Vec2 ChallengeService::room_min_pos() const {
  RoomBase* r = current_room.get();
  return r ? r->position() : eng::Vec2{};
}

eng::Vec2 ChallengeService::room_max_pos() const {
  RoomBase* r = current_room.get();
  return r ? r->position() + r->viewport : eng::Vec2{};
}

eng::Vec2 ChallengeService::get_center() const {
  RoomBase* r = current_room.get();
  // A room at (0, -3072) with a 3072 by 3072 viewport has its centre at (1536, -1536).
  return r ? r->position() + r->viewport / 2.0 : eng::Vec2{};
}

std::optional<eng::Vec2> ChallengeService::get_place_box_position(int place) const {
  const eng::Vec2 c = get_center();
  switch (place) {
    case 0:
      return c - eng::Vec2{200, 0};
    case 1:
      return c + eng::Vec2{200, 0};
    case 2:
      return c + eng::Vec2{0, 100};
    case 3:
      return c - eng::Vec2{0, 100};
    default:
      return std::nullopt;
  }
}

std::optional<eng::Vec2> ChallengeService::get_npc_pos(NpcKind kind) const {
  // The offsets count from the room's top left corner: in a room at (0, -3072) the trader stands
  // at (1200, -2672). Without a room they count from the origin, so a missing room is not reported
  // as nothing.
  const eng::Vec2 p = room_min_pos();
  switch (kind) {
    case NpcKind::trader:
      return p + eng::Vec2{1200, 400};
    case NpcKind::gambler:
      return p + eng::Vec2{1500, 400};
    case NpcKind::begger:
      return p + eng::Vec2{1850, 400};
    case NpcKind::demon:
      return p + eng::Vec2{850, 350};
    case NpcKind::wheel:
      return p + eng::Vec2{350, 350};
  }
  return std::nullopt;
}

std::optional<eng::Vec2> ChallengeService::get_npc_pos(const std::string& kind) const {
  if (kind == "trader") return get_npc_pos(NpcKind::trader);
  if (kind == "gambler") return get_npc_pos(NpcKind::gambler);
  if (kind == "begger") return get_npc_pos(NpcKind::begger);
  if (kind == "demon") return get_npc_pos(NpcKind::demon);
  if (kind == "wheel") return get_npc_pos(NpcKind::wheel);
  return std::nullopt;
}

eng::Node* ChallengeService::get_current_container() const {
  RoomBase* r = current_room.get();
  return r ? r->objects() : nullptr;
}

void ChallengeService::clear_current_container() {
  if (eng::Node* c = get_current_container()) Gd::empty_child(c);
}

// --- bounties

C_RoundData* ChallengeService::player_round_data() const {
  Services* s = services_if_any();
  return s ? s->entities().get<C_RoundData>(p_entity_id) : nullptr;
}

int ChallengeService::get_passed_stage_id() const {
  C_RoundData* rd = player_round_data();
  return rd ? static_cast<int>(rd->get_number("passed_stage")) : 0;
}

std::vector<BountyOffer>& ChallengeService::gen_reward_task() {
  // The accepted ids belong to the previous set of offers, so they are emptied before new ones are
  // drawn. The returned reference is the member itself, and the next call replaces its contents.
  accept_missions.clear();
  reward_tasks_ = bounties().refresh_reward(get_passed_stage_id(), p_entity_id);
  return reward_tasks_;
}

std::optional<std::string> ChallengeService::accept_reward(int64_t mission_id) {
  auto task = std::find_if(reward_tasks_.begin(), reward_tasks_.end(),
                           [&](const BountyOffer& t) { return t.mission_id == mission_id && !t.accepted; });
  if (task == reward_tasks_.end()) return std::nullopt;
  std::optional<std::string> item = bounties().accept_reward(p_entity_id, mission_id);
  // A refusal returns before the offer, the accepted list or the gold signal is touched, so the
  // offer stays open.
  if (!item) return std::nullopt;
  run_data().notify_gold_changed();
  accept_missions.push_back(mission_id);
  task->item_id = *item;
  task->accepted = true;
  return item;
}

std::vector<RewardData>& ChallengeService::award_reward() {
  award_reward_result_ = bounties().award_reward(p_entity_id);
  run_data().notify_gold_changed();
  return award_reward_result_;
}

std::vector<RewardData> ChallengeService::get_reward_data() {
  Services* s = services_if_any();
  // The entity is checked first, so the bounty rules are not asked about a player that is gone.
  if (!s || !s->entities().contains(p_entity_id)) return {};
  return bounties().get_round_reward_data(p_entity_id);
}

// Accepting marks an offer but does not remove it, so this stays true after every offer is taken,
// until the list is replaced or cleared.
bool ChallengeService::has_reward() const { return !reward_tasks_.empty(); }

std::string ChallengeService::get_character_id() const {
  Services* s = services_if_any();
  C_RoleAttr* a = s ? s->entities().get<C_RoleAttr>(p_entity_id) : nullptr;
  return a ? a->attr.character_key() : std::string();
}

// --- run lifecycle

void ChallengeService::set_check_point_data() {
  CheckPointPort* cp = check_point();
  if (!cp || !cp->has_data()) return;
  const Json& d = cp->data();
  Json& st = *initial_status_;
  // Only cells present in the record are copied; an absent one keeps the value the start record
  // already had. The chapter sits one level deeper, under `round_data`.
  if (const Json* v = cell_of(d, "diff")) st["diff"] = *v;
  if (const Json* v = cell_of(d, "character")) st["character"] = *v;
  if (const Json* v = cell_of(d, "innerworld")) st["innerworld"] = *v;
  if (const Json* rd = cell_of(d, "round_data")) {
    if (const Json* c = cell_of(*rd, "chapter")) st["chapter"] = *c;
  }
  st["treasures"] = Json::object();
  st["weapon"] = nullptr;
}

void ChallengeService::game_start() {
  is_game_over = false;
  start_time = eng::clock().ticks_msec();
  CheckPointPort* cp = check_point();
  const Json& st = *initial_status_;
  // Only an empty check point gets a fresh start record; a saved run keeps its data.
  if (!cp || !cp->has_data()) {
    if (cp) {
      cp->initial_status(static_cast<int>(int_of(st, "diff", 1)), text_of(st, "character", "1001"),
                         flag_of(st, "innerworld"));
    }
  }
  Services* s = services_if_any();
  if (!s) return;
  C_RoundData* rd = player_round_data();
  // The chapter comes from the player's counters, not from the start record, and is 0 without
  // them. The hero's drop weights are applied after the chapter is entered.
  s->setting().enter_chapter(rd ? static_cast<int>(rd->get_number("chapter")) : 0);
  if (const CharacterCfg* hero = s->setting().characters.find(get_character_id())) {
    s->setting().character_drop_fix(hero->drop_w_cfg);
  }
}

const RunResult& ChallengeService::game_over(bool win) {
  if (p_entity_id != eng::kNoEntity) run_record().game_over_save_data(p_entity_id);
  if (CheckPointPort* cp = check_point()) cp->clear();
  is_game_over = true;
  RunResult r;
  // Integer division cuts the fraction: 125999 ms gives 125 s.
  r.time = (eng::clock().ticks_msec() - start_time) / 1000;
  C_RoundData* rd = player_round_data();
  const int service_level = run_data().get_level();
  // The run data's level wins when it is above 0; otherwise the counters' level is used, or 1
  // without a player.
  r.level = service_level > 0 ? service_level : (rd ? rd->get_level() : 1);
  r.stage = get_passed_stage_id();
  r.diff = static_cast<int>(int_of(*initial_status_, "diff", 1));
  r.status = win;
  r.player = p_entity_id;
  if (rd) {
    // Both lists are copied while the component still exists, because the settlement screen may
    // read them after the entities are removed.
    r.round_data = std::make_shared<Json>(rd->round_data_dic());
    r.round_unlock_list = std::make_shared<Json>(*rd->round_unlock_list);
  }
  result = std::move(r);
  // The reference points into `result`, so the next game over replaces what it shows.
  return *result;
}

void ChallengeService::reset_game() {
  reward_tasks_.clear();
  unused_rooms.clear();
  run_data().set_play_round_id(eng::uuid4());
  Services* s = services_if_any();
  if (Gd* g = gd_if_any()) {
    clear_layer(g->effectlayer.get());
    clear_layer(g->under_effect_layer.get());
    clear_layer(g->babylayer.get());
  }
  if (!s) return;
  // Emitted while the entities are still registered, so listeners can look them up. The hero's
  // node is found through the registry, hence it is destroyed before `remove_all`, and the id is
  // cleared last.
  s->event_bus().game_reset.emit();
  s->setting().reset();
  if (auto* hero = dynamic_cast<Destroyable*>(s->entities().node(p_entity_id))) hero->_destroy();
  s->entities().remove_all();
  p_entity_id = eng::kNoEntity;
}

void ChallengeService::reset_start_game() {
  CheckPointPort* cp = check_point();
  if (!cp) return;
  const Json& d = cp->data();
  Json& st = *initial_status_;
  const Json* weapons = cell_of(d, "init_weapon");
  // Takes the first of the saved starting weapons, or JSON null when the list is absent, not an
  // array or empty.
  st["weapon"] = weapons && weapons->is_array() && !weapons->empty() ? (*weapons)[0] : Json();
  Json treasures = Json::object();
  if (Services* s = services_if_any()) {
    if (const CharacterCfg* hero = s->setting().characters.find(text_of(d, "character"))) {
      // Treasures become keys with the value 1, so a duplicate in the hero's list collapses into
      // one entry.
      for (const std::string& t : hero->treasures) treasures[t] = 1;
    }
  }
  st["treasures"] = std::move(treasures);
}

void ChallengeService::on_game_presave() {
  CheckPointPort* cp = check_point();
  if (!cp) return;
  Json& d = cp->data();
  // Assigning by key to a JSON value such as an array or a string throws, so anything but an
  // object is refused before the first write.
  if (!d.is_object()) {
    eng::log_warning("the check-point record is not a dictionary; the bounty state is not saved");
    return;
  }
  d["accept_missions"] = accept_missions;
  d["reward_tasks"] = offers_json(reward_tasks_);
  d["reward_data"] = bounties().reward_raw_data(p_entity_id);
}

void ChallengeService::resume_check_point() {
  CheckPointPort* cp = check_point();
  Services* s = services_if_any();
  if (!cp || !s) return;
  const Json& d = cp->data();
  reward_tasks_ = offers_of(cell_of(d, "reward_tasks"));
  C_RoundData* rd = player_round_data();
  // The bounties' hero handicaps are applied again for what they do outside the buffs and
  // the attributes (a limited view); the run counters stay as saved (no second blindness
  // counted).
  const Json counters = rd ? rd->round_data_dic() : Json();
  if (const Json* raws = cell_of(d, "reward_data"); raws && raws->is_array()) {
    for (const Json& raw : *raws) bounties().resume_reward(p_entity_id, Json(raw));
  }
  // Without the player's counters only the offers and handicaps are restored, so the player entity
  // has to exist before this is called.
  if (!rd) return;
  rd->set_round_data(counters);
  eng::Entity* player = s->entities().find(p_entity_id);
  // The buffs first, then the attributes, which overwrite what the buffs set.
  if (C_Buff* store = player ? player->get<C_Buff>() : nullptr) {
    store->dic_to_buff(rd->get_type_v("buff_data_list"), p_entity_id);
  }
  if (C_RoleAttr* attr = player ? player->get<C_RoleAttr>() : nullptr) attr->dic_to_attr(rd->get_type_v("attr_rec"));
}

void ChallengeService::on_final_boss_game_over() {
  BattleScenePort* scene = battle_scene();
  if (!scene) return;
  // Ends the stage only on a boss level whose clean-up has not begun, so a signal arriving during
  // clean-up does not end it again.
  if (scene->spawner_boss_level() && !scene->spawner_cleaning_up()) {
    scene->spawner_time_up();
    eng::log_info("准备结算");
  }
}

bool ChallengeService::check_next_is_final() const {
  BattleScenePort* scene = battle_scene();
  return scene && scene->spawner_next_is_final();
}

}  // namespace kel
