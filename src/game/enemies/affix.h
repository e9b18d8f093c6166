// Elite affixes. An affix makes an ordinary monster an elite: its hit points doubled, one or
// two random traits (two from difficulty 5 on), their labels on a plate over its head and a
// hit-point bar refreshed by its hits. The spawner hands a fresh `Affix` to the monster
// before it enters the tree; the monster initialises it once its entity and attributes
// exist. Traits drawn twice raise their attributes twice, while the event traits (a shot at
// death, a cannon shell every 4 s, a sparkle ring when hit, healing every second) still act
// once per death, period or hit. Every number that grows with the stage reads the stage
// level at the moment of use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/timer.h"

namespace kel {

class C_RoleAttr;
class Enemy;
class FighterBase;
struct DamageEvent;

enum class AffixType { Sturdy, Agile, Desperate, Deadly, Cannon, Spark, Tenacious, Resilient };

class Affix {
 public:
  static constexpr int kTypeCount = 8;
  // No monster carries more traits than this; a longer list is cut (and said once).
  static constexpr int kMaxAffixes = 2;
  // The run difficulty from which elites draw two traits.
  static constexpr int kTwoAffixDifficulty = 5;

  // --- the traits' numbers
  static constexpr double kSturdy = 1.0;           // max hp x (1 + this)
  static constexpr double kAgile = 0.3;            // speed + this x speed
  static constexpr double kDeadly = 50.0;          // + damage_rate
  static constexpr double kResilient = 0.3;        // + damage_reduce
  static constexpr double kTenacious = 0.1;        // share of max hp healed a period
  static constexpr double kCannonPeriod = 4.0;     // s
  static constexpr double kTenaciousPeriod = 1.0;  // s
  static constexpr int64_t kSparkCooldownMs = 3000;
  static constexpr int kSparkCount = 4;
  static constexpr double kDeathRange = 3000.0;  // px, the range arguments
  static constexpr double kCannonRange = 5000.0;
  static constexpr double kSparkRange = 1000.0;
  static constexpr double kDeathSpeed = 600.0;  // px/s
  static constexpr double kCannonSpeed = 500.0;
  static constexpr double kSparkSpeed = 700.0;
  static double desperate_damage(int level) { return 3.0 + 0.5 * level; }
  static double cannon_damage(int level) { return 2.0 + 0.5 * level; }
  static double spark_damage(int level) { return 1.0 + 0.5 * level; }
  static const char* label_of(AffixType t);
  // The type of an English name ("sturdy", "agile", ... in the order of the enum); none for
  // another name.
  static std::optional<AffixType> type_named(std::string_view name);
  // An over-long list is said once per process; tests forget that it was.
  static void clear_reported();

  std::vector<AffixType> affix_types;  // empty: drawn at set-up
  double base_hp_rate = 1.0;
  Enemy* parent = nullptr;
  eng::NodeRef<FighterBase> player_ref;
  int64_t last_spark_time = 0;  // ms since start of the last ring (0: none yet)
  // The stage level the numbers read; 0 asks the wave spawner.
  int level = 0;

  void init(Enemy& monster);
  void setup();
  static std::vector<AffixType> random_affix(int count);
  void process_affix(AffixType affix_type);
  void desperate_handle();
  void cannon_handle();
  void spark_handle();
  void tenacious_handle();
  void fire_sparkle(eng::Vec2 dir, double damage_value);
  int get_level() const;
  void _hande_affix_show(const DamageEvent& event);
  C_RoleAttr* attr() const;
  // The labels joined by single spaces, in list order.
  std::string label() const;
  eng::Timer* cannon_timer() const { return cannon_timer_.get(); }
  eng::Timer* tenacious_timer() const { return tenacious_timer_.get(); }
  // The bar's value, 0 to 100 (hit points over maximum, to a hundredth).
  double shown_percent() const { return shown_percent_; }

 private:
  eng::Timer* add_timer(const char* name, double period);
  bool has(AffixType t) const;

  eng::NodeRef<eng::Timer> cannon_timer_;
  eng::NodeRef<eng::Timer> tenacious_timer_;
  double shown_percent_ = 100.0;
};

}  // namespace kel
