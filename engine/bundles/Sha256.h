#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

using Sha256Digest = std::array<uint8_t, 32>;

/// SHA-256 of `data`.
Sha256Digest Sha256(std::string_view data);
/// 64 lower-case hex digits.
std::string ToHex(const Sha256Digest& digest);
/// Reads 64 hex digits (either case); false for anything else.
bool ParseSha256Hex(std::string_view hex, Sha256Digest& digest);

/// SHA-256 fed in pieces.
class Sha256Stream {
 public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;
  void Add(std::string_view data);
  /// The digest of everything added; the stream starts over.
  Sha256Digest Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
