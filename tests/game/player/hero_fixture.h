// The hero in a fight world: built from its scene with a start record, fed by an input of
// the test's own, handed to the run data; and a recording stand-in for the item records.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "game/player/player.h"
#include "game/player/player_items.h"
#include "game/services/data_service.h"
#include "game/weapons/fight_fixture.h"

namespace hero_test {

using namespace fight_test;
using namespace kel;

// Records what the hero and the run data ask of the item records.
class RecordingItems : public PlayerItemsPort {
 public:
  void wear_weapon_suit(eng::EntityId, const std::string& slot, const std::string& id, eng::EntityId) override {
    log.push_back("weapon " + slot + " " + id);
  }
  void drop_weapon_suit(eng::EntityId, const std::string& slot) override { log.push_back("drop " + slot); }
  void wear_treasure(eng::EntityId, const std::string& id) override { log.push_back("treasure " + id); }
  bool in_bag(eng::EntityId, const std::string& id) override {
    log.push_back("bag " + id);
    return bag_has_room;
  }
  void disconnect_signal(eng::EntityId) override { log.push_back("disconnect"); }
  std::vector<std::string> log;
  bool bag_has_room = false;
};

class HeroFixture : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    set_player_items_port(&items);
    for (const char* a : {"move_left", "move_right", "move_up", "move_down"}) input.map().add_action(a);
  }
  void TearDown() override {
    set_player_items_port(nullptr);
    FightFixture::TearDown();
  }

  // Writes the start record the hero reads when it enters the tree.
  void start_record(const std::string& character, const Json& weapon = nullptr,
                    const Json& treasures = Json::object()) {
    Json& st = challenge().initial_status();
    st["character"] = character;
    st["weapon"] = weapon;
    st["treasures"] = treasures;
    st["diff"] = 2;
    st["chapter"] = 3;
  }

  // The hero of a hero row at a place of the room, handed to the run data.
  Player* make_hero(const std::string& character = "1001", eng::Vec2 pos = {0, 0}) {
    start_record(character);
    std::unique_ptr<Player> p = build_player("player_01", character);
    p->set_position(pos);
    p->set_input(&input);
    Player* hero = room->add_child(std::move(p));
    services->data_service().setup(hero);
    challenge().set_player_id(hero->entity_id);
    return hero;
  }

  DataService& data() { return services->data_service(); }

  eng::Input input;
  RecordingItems items;
};

}  // namespace hero_test
