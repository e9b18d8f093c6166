// A check point held in memory for the screens' tests: whether it holds a run, how often it
// was cleared, why a resume would fail, and the record the run start writes into.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/combat/challenge_service.h"

namespace test_support {

class FakeCheckPoint : public kel::CheckPointPort {
 public:
  using Json = nlohmann::ordered_json;
  bool has_data() const override { return has; }
  Json& data() override { return record; }
  void clear() override {
    ++clears;
    has = false;
    record = {{"init_weapon", Json::array()}};
  }
  void initial_status(int, const std::string&, bool) override {}
  bool save() override { return true; }
  std::optional<std::string> resume_problem() override { return problem; }
  void set_drop_boxes(kel::CheckPoint::DropBoxSource) override {}
  std::vector<kel::SavedBox> saved_boxes() const override { return {}; }

  bool has = false;
  int clears = 0;
  std::optional<std::string> problem;
  Json record = {{"init_weapon", Json::array()}};
};

}  // namespace test_support
