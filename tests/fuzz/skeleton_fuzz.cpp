// The skeleton data file: any text loads what is sound and reports the rest, and whatever
// loaded keeps the invariants the sprites rely on (parents before children, slots on real
// bones, keys and events inside their animation, in time order).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_library.h"
#include "fuzz_check.h"

namespace {

void check_entry(const eng::SkeletonData& d) {
  const int bones = static_cast<int>(d.bones.size());
  FUZZ_CHECK(bones > 0, d.name);
  for (int i = 0; i < bones; ++i) {
    const int parent = d.bones[i].parent;
    FUZZ_CHECK(i == 0 ? parent == -1 : parent >= 0 && parent < i, d.name + ": " + d.bones[i].name);
  }
  for (const eng::SkeletonSlotData& s : d.slots) FUZZ_CHECK(s.bone >= 0 && s.bone < bones, d.name + ": " + s.name);
  for (const eng::SkeletonAnimationData& a : d.animations) {
    FUZZ_CHECK(a.duration >= 0, d.name + ": " + a.name);
    eng::Nanos last = 0;
    for (const eng::SkeletonEventData& e : a.events) {
      FUZZ_CHECK(e.time >= last && e.time <= a.duration, d.name + ": " + a.name + ": " + e.name);
      last = e.time;
    }
    for (const auto& [bone, keys] : a.bone_keys) {
      FUZZ_CHECK(bone >= 0 && bone < bones && !keys.empty(), d.name + ": " + a.name);
      for (std::size_t k = 0; k < keys.size(); ++k) {
        FUZZ_CHECK(keys[k].time >= 0 && keys[k].time <= a.duration, d.name + ": " + a.name);
        FUZZ_CHECK(k == 0 || keys[k - 1].time <= keys[k].time, d.name + ": " + a.name);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::SkeletonLibrary lib;
  std::vector<std::string> errors;
  const bool ok = lib.load_json_text(text, &errors, "fuzz.json");
  FUZZ_CHECK(ok == errors.empty());
  for (const std::string& e : errors) FUZZ_CHECK(e.rfind("fuzz.json: ", 0) == 0, e.substr(0, 200));
  for (const std::string& name : lib.names()) {
    auto d = lib.find_exact(name);
    FUZZ_CHECK(d != nullptr, name);
    check_entry(*d);
    FUZZ_CHECK(lib.find(name) != nullptr, name);
  }
  return 0;
}
