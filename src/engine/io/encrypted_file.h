// Password-protected files with authenticated encryption: a corrupted or edited file is
// refused as a whole, never read as half-right data.
//
// The key is derived from the password and a random salt with Argon2id; the contents are
// sealed with XChaCha20-Poly1305 (libsodium's secretbox) under a fresh random nonce at
// every write. The file is
//
//   "KVEF" | version 1 | salt (16 bytes) | nonce (24 bytes) | sealed contents (16-byte tag + text)
//
// The derivation is kept light (kOpsLimit, kMemLimit): the game's password ships in its
// configuration, so a slow hash would buy no secrecy, only a pause at every start; what
// guards the file is the tag. A box keeps the key of the salt it last used, so a file read
// and then written again and again derives it once. The password is never logged, and the
// key is wiped when the box goes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class PasswordBox {
 public:
  static constexpr std::string_view kMagic = "KVEF";
  static constexpr std::uint8_t kVersion = 1;
  static constexpr std::size_t kSaltBytes = 16;
  static constexpr std::size_t kNonceBytes = 24;
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr std::size_t kTagBytes = 16;
  static constexpr std::size_t kHeaderBytes = 4 + 1 + kSaltBytes + kNonceBytes;
  // Argon2id's passes and memory for version 1.
  static constexpr unsigned long long kOpsLimit = 2;
  static constexpr std::size_t kMemLimit = 1 << 20;

  explicit PasswordBox(std::string password);
  ~PasswordBox();
  PasswordBox(const PasswordBox&) = delete;
  PasswordBox& operator=(const PasswordBox&) = delete;

  // Whether the box can seal and open at all (the crypto library started and the password
  // is not empty).
  bool usable() const { return usable_; }

  // The file's bytes for the text; none when the box is not usable or the key could not be
  // derived (out of memory).
  std::optional<std::string> seal(std::string_view plain);

  enum class Refusal { none, unusable, not_ours, wrong_password_or_tampered };
  struct Opened {
    std::optional<std::string> plain;
    Refusal refusal = Refusal::none;
  };
  // The text of a file's bytes. A file that is not of this form, was sealed with another
  // password or was changed in any byte is refused.
  Opened open(std::string_view bytes);

  static const char* describe(Refusal r);

 private:
  bool key_for(const std::array<unsigned char, kSaltBytes>& salt);

  std::string password_;
  bool usable_ = false;
  bool has_key_ = false;
  std::array<unsigned char, kSaltBytes> salt_{};
  std::array<unsigned char, kKeyBytes> key_{};
};

// Seals the text and writes it atomically (write_file_atomic); false when either failed.
bool write_encrypted_file(const std::string& path, std::string_view plain, PasswordBox& box);

}  // namespace eng
