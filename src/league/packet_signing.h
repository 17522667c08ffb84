// The league's signatures: Ed25519 (libsodium's crypto_sign) over a packet's body, made with the
// sending board's secret key and checked with the public key its members line gives. Keys travel
// as hexadecimal text (the key file, the members file).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mp {

using PublicKey = std::array<uint8_t, 32>;
using SecretKey = std::array<uint8_t, 64>;

struct KeyPair {
  PublicKey publicKey{};
  SecretKey secretKey{};
};

// A new key pair from the system's random source.
KeyPair GenerateKeyPair();

// The public half of a secret key (libsodium keeps it in the secret key's second half).
PublicKey PublicKeyOf(const SecretKey& secret);

// The 64-byte detached signature of body.
std::string SignBody(std::string_view body, const SecretKey& secret);

// Whether signature is body's, made with the secret key of publicKey.
bool VerifyBody(std::string_view body, std::string_view signature, const PublicKey& publicKey);

// Lower-case hexadecimal of bytes, and back (either case; nullopt unless exactly the size).
std::string HexText(const uint8_t* bytes, size_t n);
template <size_t N>
std::string HexText(const std::array<uint8_t, N>& a) {
  return HexText(a.data(), N);
}
std::optional<PublicKey> PublicKeyFromHex(std::string_view hex);
std::optional<SecretKey> SecretKeyFromHex(std::string_view hex);

}  // namespace mp
