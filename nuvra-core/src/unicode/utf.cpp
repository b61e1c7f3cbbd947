/*
 * Converts between UTF-8 and UTF-16 by decoding one scalar value at a time with next_scalar and
 * re-encoding it with append_utf8 or as a surrogate pair. The decoder narrows the range allowed
 * for each lead byte's second byte, so overlong forms, surrogates and values past U+10FFFF all
 * fail. A failure consumes only the bytes examined so far. is_valid_utf8 reuses the same decoder
 * and tells a genuine U+FFFD in the input from one produced for bad bytes.
 */
#include "unicode/utf.hpp"

#include <cstdint>

namespace nuvra_core {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one scalar value at `pos`, advancing it. An ill-formed sequence yields U+FFFD and
// advances past its maximal subpart only, as Unicode recommends.
char32_t next_scalar(std::string_view s, std::size_t& pos) {
  // Bytes are read as unsigned so that values of 0x80 and above compare as intended; pos must be
  // below s.size() on entry, which every caller's loop ensures.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t b0 = byte(pos++);
  if (b0 < 0x80) return b0;

  int extra;
  char32_t cp;
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  // Example: é is C3 A9. C3 gives extra 1 and cp 3, then A9 adds its low six bits: (3 << 6) | 0x29
  // = 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F;
    // E0 followed by a byte below A0 would be an overlong three-byte form.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07;
    // F0 followed by a byte below 90 would be overlong, and F4 followed by a byte above 8F would
    // go past U+10FFFF.
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // C0, C1, F5 to FF and stray continuation bytes end here, with one byte consumed.
    return kReplacement;
  }
  for (int i = 0; i < extra; ++i) {
    // A sequence cut off at the end yields U+FFFD after consuming only the bytes that were there.
    if (pos >= s.size()) return kReplacement;
    const std::uint8_t b = byte(pos);
    // A bad continuation byte is not consumed, so the next call starts decoding at it.
    if (i == 0 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
    ++pos;
  }
  return cp;
}

// Encodes in the shortest form; callers pass only scalar values up to U+10FFFF.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::wstring to_wide(std::string_view utf8) {
  std::wstring out;
  // UTF-16 never needs more units than the UTF-8 has bytes: four bytes become two units, shorter
  // forms one, and each replacement stands for at least one byte.
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char32_t cp = next_scalar(utf8, pos);
    // Example: U+1F600 minus 0x10000 is 0xF600, which splits into D83D and DE00.
    if (cp >= 0x10000) {
      out += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<wchar_t>(cp);
    }
  }
  return out;
}

std::string to_utf8(std::wstring_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t u = static_cast<std::uint16_t>(utf16[i]);
    // A high surrogate combines only with a low one directly after it; otherwise it reaches the
    // replacement below.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size()) {
      const char32_t v = static_cast<std::uint16_t>(utf16[i + 1]);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    // Both a lone high and a lone low surrogate become U+FFFD.
    append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u);
  }
  return out;
}

std::string utf8_lossy(std::string_view bytes) {
  // Valid input is copied as it is, without a second decoding pass.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  // Slack for replacements, which take three bytes each even where a single bad byte stood; the
  // string still grows past it if needed.
  out.reserve(bytes.size() + 8);
  for (std::size_t pos = 0; pos < bytes.size();) append_utf8(out, next_scalar(bytes, pos));
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    const std::size_t start = pos;
    const char32_t cp = next_scalar(bytes, pos);
    // A real U+FFFD in the input is three bytes long; a replacement for bad input is not.
    if (cp == kReplacement && pos - start != 3) return false;
    // A four-byte lead cut off after its third byte, such as F0 90 80 followed by an ASCII letter,
    // also yields U+FFFD after exactly three bytes, so the bytes themselves must be EF BF BD.
    if (cp == kReplacement && bytes.substr(start, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

bool is_valid_utf16(std::wstring_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<std::uint16_t>(text[i]);
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A high surrogate at the end, or before anything but a low one, is unpaired; a low
      // surrogate reached in the branch below had no high before it.
      if (i + 1 == text.size()) return false;
      const auto v = static_cast<std::uint16_t>(text[i + 1]);
      if (v < 0xDC00 || v > 0xDFFF) return false;
      ++i;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace nuvra_core
