#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The TOML library builds, walks and frees its document tree recursively, so a few kilobytes of
// dotted keys ("a.a.a. ... = 1") would overflow the stack. This scan finds such depth before
// the text is parsed. It follows TOML's structure (headers, dotted and quoted keys, strings,
// arrays, inline tables) closely enough to give the real depth of every valid text; for an
// invalid one it may stop early, but the library builds nothing past the first error either.
namespace nuvra_core::settings_detail {

inline constexpr std::size_t kMaxTomlDepth = 1000;

struct TextSpot {
  std::uint32_t line = 0;    // 1-based
  std::uint32_t column = 0;  // 1-based, in characters
};

// Where the first key or value lies more than `limit` levels below the root table, or none.
std::optional<TextSpot> first_too_deep(std::string_view text, std::size_t limit);

}  // namespace nuvra_core::settings_detail
