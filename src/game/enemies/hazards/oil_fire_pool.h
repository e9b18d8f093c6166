// An oil pool: a ground area that slows the hero wading in ("b-map-100001") and bursts into
// flames for 5 s when an oil fire is announced closer than 300 px (a barrel's blast, a fire
// bottle, a sewage bomb). While burning it casts nothing and hits instead with its fire
// damage, by the monster hit rules; a new fire while burning starts the 5 s again. Its
// boxes are never re-armed: one effect per entry.
#pragma once

#include <memory>

#include "engine/core/clock.h"
#include "game/enemies/hazards/map_hazard.h"

namespace kel {

class Pool;

class OilFirePool : public MapHazard {
 public:
  static constexpr const char* kScene = "projectiles/map_atk/oil_fire_pool/oil_fire_pool";
  static constexpr const char* kSlowBuff = "b-map-100001";
  static constexpr double fire_time = 5.0;      // s
  static constexpr double kFireDistance = 300.0;  // px; a fire closer than this lights it

  OilFirePool();
  ~OilFirePool() override;
  static std::unique_ptr<OilFirePool> build() { return std::make_unique<OilFirePool>(); }

  bool on_fire() const { return on_fire_; }
  Pool* pool() const { return pool_; }

  void _oil_fire(eng::Vec2 pos);
  void fire();
  void fire_end();

  void _ready() override;
  void _process(double delta) override;
  void _draw(eng::Canvas& c) override;

 protected:
  void end_parts() override;

 private:
  Pool* pool_ = nullptr;
  bool on_fire_ = false;
  eng::Nanos counter_ = 0;
};

}  // namespace kel
