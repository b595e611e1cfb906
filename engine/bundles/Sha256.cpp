/*
 * Computes SHA-256 through OpenSSL's EVP interface and converts digests to and from hex. A
 * stream's context is ready for input from construction on; Add feeds it, and Finish takes the
 * digest and readies it again. An OpenSSL failure in any of these steps aborts the process.
 */
#include "engine/bundles/Sha256.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace Engine {

struct Sha256Stream::Impl {
  EVP_MD_CTX* ctx = nullptr;
};

Sha256Stream::Sha256Stream() : impl_(std::make_unique<Impl>()) {
  impl_->ctx = EVP_MD_CTX_new();
  // Without a context or the digest nothing can be verified: stopping beats trusting data.
  if (!impl_->ctx || EVP_DigestInit_ex(impl_->ctx, EVP_sha256(), nullptr) != 1) std::abort();
}

Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(impl_->ctx); }

void Sha256Stream::Add(std::string_view data) {
  if (!data.empty() && EVP_DigestUpdate(impl_->ctx, data.data(), data.size()) != 1) std::abort();
}

Sha256Digest Sha256Stream::Finish() {
  Sha256Digest digest{};
  unsigned int length = 0;
  // A finalised context takes no more data until it is initialised again, hence the second call.
  if (EVP_DigestFinal_ex(impl_->ctx, digest.data(), &length) != 1 || length != digest.size() ||
      EVP_DigestInit_ex(impl_->ctx, EVP_sha256(), nullptr) != 1)
    std::abort();
  return digest;
}

Sha256Digest Sha256(std::string_view data) {
  Sha256Stream stream;
  stream.Add(data);
  return stream.Finish();
}

std::string ToHex(const Sha256Digest& digest) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  for (uint8_t b : digest) {
    // High half first: 0xA7 gives 'a' (10), then '7'.
    hex.push_back(Digits[b >> 4]);
    hex.push_back(Digits[b & 15]);
  }
  return hex;
}

bool ParseSha256Hex(std::string_view hex, Sha256Digest& digest) {
  if (hex.size() != 64) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Bytes are written as pairs are read ("A7" gives 10 << 4 | 7 = 167), so a bad digit leaves the
  // earlier ones changed; the digest is meaningful only on true.
  for (size_t i = 0; i < 32; ++i) {
    int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    digest[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

}  // namespace Engine
