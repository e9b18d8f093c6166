// Translation by locale: a catalogue of texts per locale ("en", "zh_CN", ...), keyed by the
// text as the code writes it. `tr` gives the current locale's text, or the key itself when
// the catalogue has none, so a screen written in one language shows that language wherever
// a translation is missing. Screens that show translated texts listen to `locale_changed`.
#pragma once

#include <map>
#include <string>

#include "engine/core/signal.h"

namespace eng {

class Translation {
 public:
  const std::string& locale() const { return locale_; }
  // Emits locale_changed when the locale differs from the current one.
  void set_locale(const std::string& locale);
  void add(const std::string& locale, const std::string& key, const std::string& text);
  // Reads {"<locale>": {"<key>": "<text>", ...}, ...}; false (and a log line) when the
  // file is missing or not of that form. What it read is kept.
  bool load_json(const std::string& path);
  std::string tr(const std::string& key) const;
  void clear();

  Signal<> locale_changed;

 private:
  std::string locale_ = "en";
  std::map<std::string, std::map<std::string, std::string>> texts_;
};

// The process's catalogue.
Translation& translation();
inline std::string tr(const std::string& key) { return translation().tr(key); }

}  // namespace eng
