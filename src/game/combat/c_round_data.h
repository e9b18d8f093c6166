// The hero's run counters. Everything a check point must keep lies in one insertion-ordered
// dictionary (`round_data_dic`); the members outside it hold per-stage state that a resumed
// run starts afresh. Three counters raise events of the bounty board when they change.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "engine/ecs/component.h"

namespace kel {

struct CfgTable;

class C_RoundData final : public eng::Component {
 public:
  static constexpr std::string_view COMPONENT_TYPE = "C_RoundData";

  // A fresh run: every counter at its start value.
  C_RoundData();
  ~C_RoundData() override;
  std::string_view type_key() const override { return COMPONENT_TYPE; }

  // The start dictionary of a run, keys in their fixed order.
  static nlohmann::ordered_json start_values();

  // --- the dictionary
  nlohmann::ordered_json& round_data_dic() { return *dic_; }
  const nlohmann::ordered_json& round_data_dic() const { return *dic_; }
  // Replaces the dictionary whole (a resumed run hands in the saved copy).
  void set_round_data(nlohmann::ordered_json dic);
  // The value, or an empty dictionary when the key is absent (callers read that as nothing).
  const nlohmann::ordered_json& get_type_v(std::string_view key) const;
  // The value as a number: 0 for an absent key or a value that is not a number.
  double get_number(std::string_view key) const;
  // The player's attribute caps ("lock_attr_max_dic"), read on every attribute change of
  // every fighter: its place is kept like a hot counter's.
  const nlohmann::ordered_json& attr_caps() const;
  void set_type_v(std::string_view key, nlohmann::ordered_json value);
  // Adds v and raises the bounty events of "begger_award_c", "wheel_award_c" and "hurt_c".
  void round_type_add(std::string_view key, double v);

  // --- money
  // Gains count into money_add, spending into money_cost; money never goes below 0 here.
  void add_money(double v);
  // A plain deduction: false ("no money") and nothing changed when the gold is short.
  bool cost_money(double v);
  double money() const { return get_number("money"); }

  // --- bookkeeping
  void kill_normal_add();
  void kill_elite_add();
  void hp_lose_r(double v);
  void hp_add_r(double v);

  // --- experience and level (the `exp` table, or the one given)
  // True when the level changed.
  bool add_exp(double v);
  int get_cfg_lv(double experience) const;
  int get_level() const;
  // Tests and tools may point the component at their own experience table.
  void set_exp_table(const CfgTable* table) { exp_table_ = table; }

  // --- members outside the dictionary
  double stand_time = 0.0;
  double move_time = 0.0;
  double enter_stage_money = 0.0;
  double now_stage_add_money = 0.0;
  double refresh_price = 0.0;
  std::unique_ptr<nlohmann::ordered_json> round_unlock_list;  // a list
  int begger_count = 0;
  double begger_lucky = 0.0;
  int begger_count_max = 0;
  int wheel_count = 0;
  int wheel_count_max = 0;
  int follow_baby_count = 0;
  int fire_k_c = 0;
  int water_k_c = 0;
  int eletric_k_c = 0;
  // The run's game over was booked into the career (both the last stage pass and the end
  // of the run ask for it; a resumed run starts unbooked).
  bool career_booked = false;

 private:
  const CfgTable* exp_table() const;
  // The value under a key, or null. Hit bookkeeping touches a few counters on every hit, so
  // their places in the dictionary are remembered (and checked on each use).
  nlohmann::ordered_json* slot(std::string_view key) const;
  nlohmann::ordered_json& slot_or_make(std::string_view key);
  // The same for a value whose place the caller keeps in `at` (the hero's hit point losses
  // and heals on every hit it takes, the caps on every attribute change): checked by one
  // comparison, no hashing. `counter` makes the key when it is absent.
  nlohmann::ordered_json* kept(std::string_view key, size_t& at) const;
  nlohmann::ordered_json& counter(std::string_view key, size_t& at);

  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  mutable std::unordered_map<std::string, size_t, Hash, std::equal_to<>> places_;
  std::unique_ptr<nlohmann::ordered_json> dic_;
  size_t hp_lose_at_ = static_cast<size_t>(-1);
  size_t hp_add_at_ = static_cast<size_t>(-1);
  mutable size_t caps_at_ = static_cast<size_t>(-1);
  const CfgTable* exp_table_ = nullptr;
};

}  // namespace kel
