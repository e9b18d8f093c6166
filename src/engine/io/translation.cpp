/*
 * Looks texts up in two steps, first the table of the current locale and then the key in it, and
 * falls back to the key when either is missing. Tables are filled by add, directly or through
 * load_json.
 */
#include "engine/io/translation.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace eng {

void Translation::set_locale(const std::string& locale) {
  if (locale == locale_) return;
  locale_ = locale;
  locale_changed.emit();
}

void Translation::add(const std::string& locale, const std::string& key, const std::string& text) {
  texts_[locale][key] = text;
}

bool Translation::load_json(const std::string& path) {
  std::optional<std::string> text = read_file(path);
  if (!text) {
    log_warning("translations: cannot read " + path);
    return false;
  }
  // With exceptions turned off a syntax error yields a discarded value, which is not an object, so
  // the next test covers both cases.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_object()) {
    log_error("translations: " + path + " is not a JSON object");
    return false;
  }
  for (const auto& [locale, table] : doc.items()) {
    if (!table.is_object()) {
      log_error("translations: " + path + ": locale '" + locale + "' is not an object");
      return false;
    }
    for (const auto& [key, value] : table.items()) {
      // Values other than strings are passed over without failing the load. A key already present
      // takes the newer text.
      if (value.is_string()) add(locale, key, value.get<std::string>());
    }
  }
  return true;
}

std::string Translation::tr(const std::string& key) const {
  auto l = texts_.find(locale_);
  if (l == texts_.end()) return key;
  auto t = l->second.find(key);
  return t == l->second.end() ? key : t->second;
}

void Translation::clear() {
  texts_.clear();
  // Set directly, so locale_changed is not emitted here.
  locale_ = "en";
}

Translation& translation() {
  static Translation t;
  return t;
}

}  // namespace eng
