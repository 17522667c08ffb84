// Ed25519 through libsodium.
#include "league/packet_signing.h"

#include <sodium.h>

#include <cstdlib>

namespace mp {

namespace {

// libsodium must be set up once before its first use; a library that cannot start (no random
// source) leaves the door unable to sign or check anything.
void EnsureSodium() {
  // The static runs sodium_init once, even with several threads arriving together. It returns 0 on
  // the first set-up, 1 when already set up and -1 on failure, so both successes count as ready.
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();
}

template <size_t N>
std::optional<std::array<uint8_t, N>> FromHex(std::string_view hex) {
  // The exact length is settled first, so the index below stays inside the text; a "0x" prefix or
  // a trailing newline makes the key text too long.
  if (hex.size() != 2 * N) return std::nullopt;
  std::array<uint8_t, N> out{};
  for (size_t i = 0; i < N; ++i) {
    int v = 0;
    for (int j = 0; j < 2; ++j) {
      const char c = hex[2 * i + j];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return std::nullopt;
      // The high digit comes first: "1f" gives 1, then 1 * 16 + 15 = 31.
      v = v * 16 + d;
    }
    out[i] = static_cast<uint8_t>(v);
  }
  return out;
}

}  // namespace

// The key types in the header spell their sizes as plain numbers. This stops the build if
// libsodium's sizes ever differ from them, since its functions write into those arrays without
// being told a length.
static_assert(crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_SECRETKEYBYTES == 64 &&
              crypto_sign_BYTES == 64);

KeyPair GenerateKeyPair() {
  EnsureSodium();
  KeyPair k;
  crypto_sign_keypair(k.publicKey.data(), k.secretKey.data());
  return k;
}

PublicKey PublicKeyOf(const SecretKey& secret) {
  EnsureSodium();
  PublicKey pk{};
  crypto_sign_ed25519_sk_to_pk(pk.data(), secret.data());
  return pk;
}

std::string SignBody(std::string_view body, const SecretKey& secret) {
  EnsureSodium();
  std::string sig(crypto_sign_BYTES, '\0');
  // The null pointer declines the signature's length, which is fixed for Ed25519 and already the
  // size of sig.
  crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                       secret.data());
  return sig;
}

bool VerifyBody(std::string_view body, std::string_view signature, const PublicKey& publicKey) {
  EnsureSodium();
  // The verify call reads 64 bytes without being given a length, so a shorter signature would be
  // read past its end.
  if (signature.size() != crypto_sign_BYTES) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(body.data()),
                                     body.size(), publicKey.data()) == 0;
}

std::string HexText(const uint8_t* bytes, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

std::optional<PublicKey> PublicKeyFromHex(std::string_view hex) { return FromHex<32>(hex); }
std::optional<SecretKey> SecretKeyFromHex(std::string_view hex) { return FromHex<64>(hex); }

}  // namespace mp
