/*
 * Holds the consent as a flag in memory and stores it as a single boolean in a config file.
 */
#include "game/core/privacy_consent.h"

#include "engine/core/log.h"
#include "engine/io/config_file.h"
#include "engine/io/user_dir.h"

namespace kel {

std::string PrivacyConsent::path() { return eng::user_path(kFileName); }

void PrivacyConsent::load() {
  eng::ConfigFile file;
  const eng::Error e = file.load(path());
  // The key is looked up only after a successful load; a missing key reads as false.
  agreed_ = e == eng::Error::ok && file.get<bool>(kSection, kKey, false);
  if (!agreed_) eng::log_info("no agree");
}

bool PrivacyConsent::agree() {
  agreed_ = true;
  // Starts empty, so the saved file holds this key alone.
  eng::ConfigFile file;
  file.set_value(kSection, kKey, eng::ConfigValue(true));
  if (file.save(path()) != eng::Error::ok) {
    eng::log_error("privacy consent: " + path() + " could not be written: " + file.last_error());
    return false;
  }
  return true;
}

}  // namespace kel
