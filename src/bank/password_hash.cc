// Hashing and checking passwords through libsodium.
#include "bank/password_hash.h"

#include <sodium.h>

#include "common/run_error.h"

namespace mp {

namespace {

void StartLibrary() {
  if (sodium_init() < 0) Fail(kErrOutOfMemory);
}

}  // namespace

std::string HashPassword(std::string_view password) {
  StartLibrary();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    Fail(kErrOutOfMemory);
  return out;
}

bool PasswordMatches(const std::string& stored, std::string_view password) {
  StartLibrary();
  if (!LooksLikePasswordHash(stored) || stored.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void WipePassword(std::string& password) {
  if (!password.empty()) sodium_memzero(password.data(), password.size());
  password.clear();
}

bool LooksLikePasswordHash(std::string_view stored) {
  return stored.rfind(crypto_pwhash_argon2id_STRPREFIX, 0) == 0 && stored.size() < crypto_pwhash_STRBYTES;
}

}  // namespace mp
