// The player's privacy consent: "privacy_3.cfg" in the user folder, section [Privacy], key
// `is_agree`. Consent counts only when the file loads and `is_agree` is true; a file that
// is missing, broken or holds anything else asks again. Analytics and the store plugin wait
// for it; the consent screen records it with `agree`.
#pragma once

#include <string>

namespace kel {

class PrivacyConsent {
 public:
  static constexpr const char* kFileName = "privacy_3.cfg";
  static constexpr const char* kSection = "Privacy";
  static constexpr const char* kKey = "is_agree";

  // Reads the file.
  void load();
  bool agreed() const { return agreed_; }
  // Records the consent; false when the file could not be written (then it is asked for
  // again at the next start, but counts for this session).
  bool agree();
  static std::string path();

 private:
  bool agreed_ = false;
};

}  // namespace kel
