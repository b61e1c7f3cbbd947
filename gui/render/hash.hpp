#pragma once
// FNV-1a over bytes: cache keys and picture ids (not for anything an attacker chooses to collide).
#include <cstddef>
#include <cstdint>

namespace gui {

inline std::uint64_t fnv1a(const void* bytes, std::size_t size, std::uint64_t h = 0xcbf29ce484222325ull) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace gui
