// One configuration table through the strict JSON reader and its schema's checks. The
// input is "<table name>\n<the table's file>"; the schema is the game's own. Whatever the
// file holds, the load ends with messages that name the file and stay short (a hostile row
// must not write megabytes of log), and a usable table can be copied out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/io/file_util.h"
#include "fuzz_check.h"
#include "game/tables/table_loader.h"

namespace {

// The game's schemas by table name, read once.
const std::map<std::string, std::string>& schemas() {
  static const std::map<std::string, std::string> all = [] {
    const char* env = std::getenv("KELVARON_DATA_DIR");
    const std::string dir = env && *env ? std::string(env) : std::string(KELVARON_SOURCE_ROOT) + "/data";
    std::map<std::string, std::string> m;
    for (const std::string& name : kel::game_table_names()) {
      if (auto text = eng::read_file(dir + "/schema/" + name + ".json")) m[name] = *text;
    }
    FUZZ_CHECK(!m.empty(), "no schema found under " + dir);
    return m;
  }();
  return all;
}

// Longer than any message can be once its parts are clipped.
constexpr std::size_t kMaxMessage = 600;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = input.find('\n');
  if (nl == std::string::npos) return 0;
  const std::string name = input.substr(0, nl);
  auto schema = schemas().find(name);
  if (schema == schemas().end()) return 0;
  const std::string table = input.substr(nl + 1);

  const kel::TableSet set = kel::TableSet::load_from(
      [&](const std::string& path) -> std::optional<std::string> {
        if (path == "schema/" + name + ".json") return schema->second;
        if (path == "tables/" + name + ".json") return table;
        return std::nullopt;
      },
      "fuzz", {name});
  for (const std::string& p : set.problems()) {
    const bool named = p.rfind(name + ".json: ", 0) == 0 || p.rfind("schema/" + name + ".json: ", 0) == 0;
    FUZZ_CHECK(named, p.substr(0, 200));
    FUZZ_CHECK(p.size() <= kMaxMessage, p.substr(0, 200) + "... (" + std::to_string(p.size()) + " bytes)");
  }
  const kel::TableSource* src = set.source(name);
  FUZZ_CHECK(src != nullptr);
  const kel::CfgTable copy = set.create(name);
  FUZZ_CHECK(copy.size() == (src->usable ? src->rows.size() : 0u));
  return 0;
}
