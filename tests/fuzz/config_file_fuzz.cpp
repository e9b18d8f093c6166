// ConfigFile (the settings, the consent and the override files): any text either parses or
// names its bad line, and what parses saves as text that parses to the same sections, keys
// and values, and saves again byte for byte the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/config_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::quiet_log();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::ConfigFile first;
  if (first.parse(text) != eng::Error::ok) {
    FUZZ_CHECK(first.last_error_line() >= 1 && !first.last_error().empty());
    return 0;
  }
  const std::string saved = first.encode_to_text();
  eng::ConfigFile second;
  FUZZ_CHECK(second.parse(saved) == eng::Error::ok, "saved text: " + saved + "\n  error: " + second.last_error());
  for (const std::string& section : first.get_sections()) {
    const std::vector<std::string> keys = first.get_section_keys(section);
    FUZZ_CHECK(second.get_section_keys(section) == keys, "section [" + section + "]");
    for (const std::string& key : keys) {
      // Compared as written: NaN is no equal of itself.
      FUZZ_CHECK(second.get_value(section, key).to_text() == first.get_value(section, key).to_text(),
                 "[" + section + "] " + key);
    }
  }
  FUZZ_CHECK(second.encode_to_text() == saved, "saved text: " + saved);
  return 0;
}
