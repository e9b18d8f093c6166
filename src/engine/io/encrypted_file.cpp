/*
 * Turns text into a sealed byte string and back, under a key that is derived when first needed and
 * then cached with its salt. Both directions get that key through key_for, so has_key_, salt_ and
 * key_ must change together. Sealing and opening can therefore both modify the box, and nothing
 * here locks it.
 */
#include "engine/io/encrypted_file.h"

#include <sodium.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace eng {

namespace {

// sodium_init returns 1 when the library is already running, so only a negative result counts as
// failure.
bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

PasswordBox::PasswordBox(std::string password) : password_(std::move(password)) {
  usable_ = sodium_ready() && !password_.empty();
  if (!sodium_ready()) log_error("encrypted files: the crypto library did not start");
}

// Unlike a plain memset on a dying object, sodium_memzero is not optimized away.
PasswordBox::~PasswordBox() {
  sodium_memzero(key_.data(), key_.size());
  sodium_memzero(password_.data(), password_.size());
}

bool PasswordBox::key_for(const std::array<unsigned char, kSaltBytes>& salt) {
  if (has_key_ && salt == salt_) return true;
  // The derivation writes into key_, so the old pairing is dropped first: after a failure, salt_
  // must not vouch for a key that no longer matches it.
  has_key_ = false;
  if (crypto_pwhash(key_.data(), key_.size(), password_.data(), password_.size(), salt.data(),
                    kOpsLimit, kMemLimit,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    log_error("encrypted files: the key could not be derived (out of memory)");
    return false;
  }
  salt_ = salt;
  has_key_ = true;
  return true;
}

std::optional<std::string> PasswordBox::seal(std::string_view plain) {
  if (!usable_) return std::nullopt;
  // A box that has derived a key while opening a file goes on with that file's salt.
  if (!has_key_) {
    std::array<unsigned char, kSaltBytes> salt{};
    randombytes_buf(salt.data(), salt.size());
    if (!key_for(salt)) return std::nullopt;
  }
  // The header takes 4 + 1 + 16 + 24 = 45 bytes, so 100 bytes of text give 45 + 16 + 100 = 161.
  std::string out(kHeaderBytes + kTagBytes + plain.size(), '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(p, kMagic.data(), kMagic.size());
  p[4] = kVersion;
  std::memcpy(p + 5, salt_.data(), kSaltBytes);
  unsigned char* nonce = p + 5 + kSaltBytes;
  randombytes_buf(nonce, kNonceBytes);
  crypto_secretbox_easy(p + kHeaderBytes, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        key_.data());
  return out;
}

PasswordBox::Opened PasswordBox::open(std::string_view bytes) {
  if (!usable_) return {std::nullopt, Refusal::unusable};
  // The size test comes first, so that bytes[4] and the copies below stay in range. The shortest
  // input let through has 61 bytes, which is an empty text.
  if (bytes.size() < kHeaderBytes + kTagBytes || bytes.substr(0, kMagic.size()) != kMagic ||
      static_cast<std::uint8_t>(bytes[4]) != kVersion) {
    return {std::nullopt, Refusal::not_ours};
  }
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::array<unsigned char, kSaltBytes> salt{};
  std::memcpy(salt.data(), p + 5, kSaltBytes);
  if (!key_for(salt)) return {std::nullopt, Refusal::unusable};
  const unsigned char* nonce = p + 5 + kSaltBytes;
  const std::size_t sealed = bytes.size() - kHeaderBytes;
  std::string plain(sealed - kTagBytes, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), p + kHeaderBytes, sealed, nonce,
                                 key_.data()) != 0) {
    return {std::nullopt, Refusal::wrong_password_or_tampered};
  }
  return {std::move(plain), Refusal::none};
}

const char* PasswordBox::describe(Refusal r) {
  switch (r) {
    case Refusal::none:
      return "opened";
    case Refusal::unusable:
      return "no key (the crypto library or the configured password is missing)";
    case Refusal::not_ours:
      return "not an encrypted file of this game";
    case Refusal::wrong_password_or_tampered:
      return "it fails its check: damaged, edited or sealed with another password";
  }
  return "?";
}

bool write_encrypted_file(const std::string& path, std::string_view plain, PasswordBox& box) {
  std::optional<std::string> sealed = box.seal(plain);
  if (!sealed) return false;
  return write_file_atomic(path, *sealed);
}

}  // namespace eng
