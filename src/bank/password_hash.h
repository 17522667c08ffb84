// Players' passwords, kept only as memory-hard hashes (libsodium's crypto_pwhash, Argon2id): the
// stored text carries its own salt and costs, so a later change of the costs still verifies the
// passwords hashed before it.
#pragma once

#include <string>
#include <string_view>

namespace mp {

// The stored form of a password ("$argon2id$v=19$m=19456,t=2,p=1$salt$hash"), with a random salt.
// Throws RunError (out of memory) when it cannot hash.
std::string HashPassword(std::string_view password);

// Whether the password is the one the stored form was made from; false for a stored form that is
// not one.
bool PasswordMatches(const std::string& stored, std::string_view password);

// Overwrites a typed password in memory before it is let go.
void WipePassword(std::string& password);

// Whether a text is a stored form this door writes (for the players file's check).
bool LooksLikePasswordHash(std::string_view stored);

}  // namespace mp
