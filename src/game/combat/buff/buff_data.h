// One live buff, built from a row of the buff table. Its three argument dictionaries and its
// `param` are the row's own (the record keeps the row alive through a shared pointer), so a
// value a dispatcher writes into them is seen by every record made from that row. A record
// restored from a check point is made from its row too: the file gives back only the run's
// state of it (timers, counters, layers), never a handler or an argument.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ecs/component.h"
#include "game/combat/buff/handler_cache.h"
#include "game/tables/cfg_table.h"

namespace kel {

// The periodic triggers the buff tick knows; `other` for any text it does not.
enum class EffectKind : std::uint8_t {
  none,
  time,
  kill,
  stand_time,
  change_data,
  change_attr,
  inner_cd,
  change_data_every,
  change_data_every_all,
  weapon_atk_counter,
  the_weapon_atk_counter,
  rarity_wear,
  blind_eye,
  diff_suit_count,
  baby_count,
  other,
};
EffectKind effect_kind_of(std::string_view effect_type);

// A small number for a trigger or target text ("hit", "t", ...), the same for equal texts
// all through the process, so that the dispatchers compare numbers instead of texts.
using TypeCode = std::uint16_t;
TypeCode type_code(std::string_view text);

// A small number for a buff row id, the same for equal ids all through the process: stores
// and casts find a buff by it instead of comparing id texts. Never 0 (the empty id has one
// too, so keys are equal exactly when the texts are).
using BuffKey = std::uint32_t;
BuffKey buff_key_of(std::string_view buff_id);

// A handler's reading of an argument map into typed fields, kept on the record: see
// BuffData::fire_args_as.
template <class T>
inline constexpr char kParsedArgsTag = 0;

class BuffData {
 public:
  // An empty record (no row): every field at its default, empty argument maps.
  BuffData();
  // A record of the row under `key` in the given buff table row pointer.
  explicit BuffData(RowPtr row);
  ~BuffData();
  BuffData(const BuffData&);
  BuffData& operator=(const BuffData&);

  // --- copied from the row
  double alive_time = 0.0;
  double cd = 0.0;
  std::string buff_type;
  std::string effect_type;
  int prob = 0;
  eng::EntityId attacker = eng::kNoEntity;     // the caster; 0 = none
  eng::EntityId be_attacker = eng::kNoEntity;  // the owner
  std::string buff_id;
  double sum = 0.0;
  double inner_cd = 0.0;
  double inner_time_sum = 0.0;
  std::string attr_name;
  double temp_value = 0.0;
  std::string temp_name;
  std::string up_func;
  std::string fire_func;
  std::string down_func;
  // The three handlers as the registry resolved them on first use (the names do not change
  // after a record is made or restored; restoring forgets them).
  mutable HandlerCache up_handler;
  mutable HandlerCache fire_handler;
  mutable HandlerCache down_handler;
  int layer_count = 0;
  int r_layer_count = 0;
  int max_layer = 0;
  std::string weapon_type;
  int no_need_fire = 0;
  double fire_time_rate = 1.0;
  std::vector<eng::EntityId> extra_data;
  double scale = 1.0;
  double dam_rate = 0.0;
  std::string hero_id;
  std::string target_type = "f";

  // The argument dictionaries and `param` (shared with the row).
  nlohmann::ordered_json& up_func_args() const;
  nlohmann::ordered_json& fire_func_args() const;
  nlohmann::ordered_json& down_func_args() const;
  nlohmann::ordered_json& param() const;
  // The row this record was made from (null for an empty record).
  const RowPtr& row() const { return row_; }

  // The periodic trigger and the codes of `buff_type` and `target_type`, read once from the
  // texts (call refresh_kind after changing one of them).
  EffectKind effect_kind() const { return kind_; }
  TypeCode buff_type_code() const { return buff_code_; }
  TypeCode target_type_code() const { return target_code_; }
  // The interned `buff_id` (refreshed with the kind).
  BuffKey buff_key() const { return buff_key_; }
  void refresh_kind() {
    kind_ = effect_kind_of(effect_type);
    buff_code_ = type_code(buff_type);
    target_code_ = type_code(target_type);
    buff_key_ = buff_key_of(buff_id);
  }

  // The fire handler's typed reading of `args` (T::parse(args)). When `args` is this
  // record's own fire argument map the reading is made once and kept, for the handlers run
  // on every hit; others get `scratch` filled afresh. Only handlers whose keys nothing
  // writes at run time may use it (run-time writes go to other keys: the tick's buff_gap,
  // the fire cycle's w_e_id, the banana gun's bullet_count, the bounties' attrValue).
  template <class T>
  const T& fire_args_as(const nlohmann::ordered_json& args, T& scratch) const {
    return args_as(fire_func_args(), parsed_->fire, args, scratch);
  }
  // The same for the up handler's map, for handlers run on every renewal (a timed status
  // recast on every hit). Nothing writes the keys of those rows at run time.
  template <class T>
  const T& up_args_as(const nlohmann::ordered_json& args, T& scratch) const {
    return args_as(up_func_args(), parsed_->up, args, scratch);
  }
  // The up handler's kept reading of this record's own up map, with no other map to tell
  // apart (a renewal's test reads the renewing record's own arguments).
  template <class T>
  const T& own_up_args_as() const {
    return own_reading<T>(parsed_->up, kUp);
  }
  // The same for the fire handler's map (a caster's change rows, read on every cast).
  template <class T>
  const T& own_fire_args_as() const {
    return own_reading<T>(parsed_->fire, kFire);
  }
  // The same with a scratch made only when it is needed (a reading with strings or lists
  // costs its making and unmaking on every call otherwise, and most calls use the kept one).
  template <class T>
  const T& fire_args_as(const nlohmann::ordered_json& args, std::optional<T>& scratch) const {
    return args_as(fire_func_args(), parsed_->fire, args, scratch);
  }
  template <class T>
  const T& up_args_as(const nlohmann::ordered_json& args, std::optional<T>& scratch) const {
    return args_as(up_func_args(), parsed_->up, args, scratch);
  }

  void set_atker_id(eng::EntityId id) { attacker = id; }
  void set_be_atker_id(eng::EntityId id) { be_attacker = id; }
  // Empties the grant ledger and both layer counts.
  void attr_reset();

  // Every field as saved in a check point (32 fields, argument maps copied).
  nlohmann::ordered_json to_dic() const;
  // Writes the saved run state over a record made from its row: timers, counters, the
  // granted attribute and the layers (counts cut to 0..kMaxSavedCount, the layers to
  // max_layer). The handler names, argument maps, `param`, kinds and names stay the row's:
  // the file is data a user can edit. The caster, owner and entity ids in `extra_data` are
  // not taken (ids of the saving process name nothing in this one).
  void restore(const nlohmann::ordered_json& saved);
  static constexpr double kMaxSavedCount = 1'000'000;

  // Multiplies a numeric field by a factor, by its name (the cast rule of "change_buff_attr"
  // rows); false for a name that is not a numeric field.
  bool scale_field(std::string_view name, double factor);
  // Adds to, or sets, a numeric field by its name (the buff-editing handlers); false for a
  // name that is not a numeric field.
  bool add_to_field(std::string_view name, double v);
  bool set_field(std::string_view name, double v);

 private:
  enum Slot { kUp, kFire, kDown, kParam };
  nlohmann::ordered_json& slot(Slot which) const;

  RowPtr row_;   // the row, for `buff_check` and `param` readers and to keep the maps alive
  RowPtr args_;  // where the four maps live: the row itself, or a private holder
  EffectKind kind_ = EffectKind::none;
  TypeCode buff_code_ = 0;
  TypeCode target_code_ = 0;
  BuffKey buff_key_ = 0;
  // A handler's kept reading of one map, with the tag of the type it was read as.
  struct Parsed {
    std::shared_ptr<const void> value;
    const void* tag = nullptr;
  };
  template <class T>
  static const T& args_as(const nlohmann::ordered_json& own, Parsed& kept, const nlohmann::ordered_json& args,
                          T& scratch) {
    if (&args != &own) {
      scratch = T::parse(args);
      return scratch;
    }
    return kept_reading<T>(kept, args);
  }
  template <class T>
  static const T& args_as(const nlohmann::ordered_json& own, Parsed& kept, const nlohmann::ordered_json& args,
                          std::optional<T>& scratch) {
    if (&args != &own) return scratch.emplace(T::parse(args));
    return kept_reading<T>(kept, args);
  }
  // Inline for the kept case (handlers ask on every hit); the first reading is made out of
  // line.
  template <class T>
  [[gnu::always_inline]] static const T& kept_reading(Parsed& kept, const nlohmann::ordered_json& args) {
    if (kept.tag != &kParsedArgsTag<T> || !kept.value) [[unlikely]] {
      return first_reading<T>(kept, args);
    }
    return *static_cast<const T*>(kept.value.get());
  }
  // The same for one of the record's own maps, which is looked up only for the first
  // reading (finding it costs more than the kept reading itself).
  template <class T>
  [[gnu::always_inline]] const T& own_reading(Parsed& kept, Slot which) const {
    if (kept.tag != &kParsedArgsTag<T> || !kept.value) [[unlikely]] {
      return first_reading<T>(kept, slot(which));
    }
    return *static_cast<const T*>(kept.value.get());
  }
  template <class T>
  [[gnu::noinline]] static const T& first_reading(Parsed& kept, const nlohmann::ordered_json& args) {
    kept.value = std::make_shared<const T>(T::parse(args));
    kept.tag = &kParsedArgsTag<T>;
    return *static_cast<const T*>(kept.value.get());
  }
  // Shared by the prototype of a row and every record copied from it, as the maps are: a
  // reading made on one record serves the records cast later.
  struct Readings {
    Parsed fire;
    Parsed up;
  };
  std::shared_ptr<Readings> parsed_ = std::make_shared<Readings>();
  // Where each map sat in its holder when last looked up, with the holder's cells then
  // (their first and their end): found again when a new column has moved the cells.
  struct SlotPlace {
    const void* cells = nullptr;
    const void* cells_end = nullptr;
    nlohmann::ordered_json* value = nullptr;
  };
  mutable std::array<SlotPlace, 4> slot_place_{};
};

using BuffPtr = std::shared_ptr<BuffData>;

}  // namespace kel
