// kelvaron-sim's arguments and input script. The input is the arguments, one a line, then
// a NUL byte and the script that every --script path reads as. Whatever is given is either
// refused with a message or yields options the game can run with (a frame the renderer can
// allocate, a delta the clock can count), and the summary of its screenshots prints.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "fuzz_check.h"
#include "sim_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string arg_text = input.substr(0, nul);
  const std::string script = nul == std::string::npos ? std::string() : input.substr(nul + 1);
  const std::vector<std::string> args = fuzz::split(arg_text, '\n');

  sim::Options o;
  const sim::ParseOutcome r = sim::parse_args(args, o, [&](const std::string&) { return script; });
  if (r.kind == sim::ParseOutcome::Kind::bad) {
    FUZZ_CHECK(!r.message.empty());
    return 0;
  }
  FUZZ_CHECK(o.frames >= 0);
  FUZZ_CHECK(o.delta > 0.0 && o.delta <= sim::kMaxDelta);
  FUZZ_CHECK(eng::to_nanos(o.delta) <= eng::kNanosPerSecond);
  FUZZ_CHECK(o.width >= sim::kMinSide && o.width <= sim::kMaxSide && o.height >= sim::kMinSide &&
             o.height <= sim::kMaxSide);
  for (const auto& [frame, step] : o.steps) {
    FUZZ_CHECK(frame >= 0 && !step.arg.empty());
    FUZZ_CHECK(step.strength >= 0.0 && step.strength <= 1.0);
  }
  std::vector<sim::ShotResult> shots;
  for (const auto& [frame, path] : o.shots) {
    FUZZ_CHECK(frame >= 0 && !path.empty());
    shots.push_back({frame, path, true});
  }
  const std::string line = sim::summary_json(o.frames, o.frames * o.delta, 0.0, o.seed, shots);
  const nlohmann::json back = nlohmann::json::parse(line, nullptr, false);
  FUZZ_CHECK(!back.is_discarded() && back["screenshots"].size() == shots.size(), line.substr(0, 200));
  return 0;
}
