/*
 * Decodes and encodes UTF-8 and UTF-16 around one scanner: scan reads the code point or maximal
 * ill-formed subpart at a byte offset and reports its length and whether it was well-formed.
 * Forward decoding, conversion to UTF-16, lossy repair and validation all advance by scan's
 * lengths. previous_start rescans from a candidate lead byte, so backward steps meet the same
 * bounds as forward ones. append_utf8 turns surrogates and values above U+10FFFF into U+FFFD
 * before writing, so every encoder path emits well-formed text.
 */
#include "unicode/utf.hpp"

#include <cstdint>

namespace unicode {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool is_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDFFF; }
bool is_high_surrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool is_continuation(char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; }

struct Scan {
  char32_t code_point;
  std::size_t length;
  bool well_formed;
};

// The lead byte fixes the sequence's length and the range of its second byte (which rules out
// overlong forms, surrogates and values above U+10FFFF); the scan stops at the first byte that
// cannot continue, so an ill-formed sequence takes its maximal subpart only.
Scan scan(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  const std::uint8_t b0 = byte(at);
  if (b0 < 0x80) return {b0, 1, true};

  std::size_t extra;
  char32_t cp;
  // Example: after E0 the second byte must be A0..BF, so E0 9F BF (an overlong U+07FF) stops at 9F
  // with length 1.
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    // Capping ED's second byte at 9F excludes ED A0..ED BF, the encodings of U+D800..U+DFFF.
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    // F0 needs 90 or more to rule out overlong forms below U+10000; F4 capped at 8F keeps the
    // result at or below U+10FFFF.
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    // C0, C1, F5..FF and a lone continuation byte each take exactly one byte.
    return {kReplacement, 1, false};
  }
  for (std::size_t i = 1; i <= extra; ++i) {
    // A sequence cut by the end of text takes the i bytes already matched: E1 80 at the end gives
    // one replacement of length 2.
    if (at + i >= s.size()) return {kReplacement, i, false};
    const std::uint8_t b = byte(at + i);
    // The offending byte is not consumed and starts the next scan: F0 9F C3 A9 gives lengths 2
    // then 2.
    if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return {kReplacement, i, false};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, extra + 1, true};
}

void append_utf16(std::wstring& out, char32_t cp) {
  if (cp >= 0x10000) {
    // Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D give D83D and its low ten
    // bits 0x200 give DE00.
    out += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
    out += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    out += static_cast<wchar_t>(cp);
  }
}

}  // namespace

Decoded decode_utf8(std::string_view text, std::size_t at) {
  const Scan s = scan(text, at);
  return {s.code_point, s.length};
}

std::size_t previous_start(std::string_view text, std::size_t at) {
  // An offset past the end is clamped, so it finds the start of the last code point.
  if (at > text.size()) at = text.size();
  if (at == 0) return 0;
  // Every byte that is not a continuation starts a code point or subpart; the continuations after
  // it belong to it as far as it reaches, and each one beyond stands alone.
  for (std::size_t back = 1; back <= 4 && back <= at; ++back) {
    const std::size_t lead = at - back;
    // The lead owns byte at-1 only if its scan reaches that far; otherwise at-1 is a stray
    // continuation standing alone. Example: C3 A9 A9 with at 3 scans C3 to length 2, which stops
    // before 3, so the result is 2.
    if (!is_continuation(text[lead])) return lead + scan(text, lead).length >= at ? lead : at - 1;
  }
  // Four continuations in a row before at cannot all follow one lead, so byte at-1 stands alone.
  return at - 1;
}

void append_utf8(std::string& out, char32_t cp) {
  if (is_surrogate(cp) || cp > kMaxCodePoint) cp = kReplacement;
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

std::wstring to_wide(std::string_view utf8) {
  std::wstring out;
  // Each UTF-8 sequence or subpart yields at most as many UTF-16 units as it has bytes, so this
  // reserve is enough.
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const Scan s = scan(utf8, at);
    append_utf16(out, s.code_point);
    at += s.length;
  }
  return out;
}

std::string to_utf8(std::wstring_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char32_t u = static_cast<std::uint16_t>(utf16[i]);
    // A high surrogate joins only an immediately following low one; anything else falls through to
    // append_utf8 below.
    if (is_high_surrogate(u) && i + 1 < utf16.size()) {
      const char32_t v = static_cast<std::uint16_t>(utf16[i + 1]);
      if (is_low_surrogate(v)) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    append_utf8(out, u);  // a lone surrogate appends U+FFFD
  }
  return out;
}

std::string utf8_lossy(std::string_view bytes) {
  // Valid input is copied unchanged; otherwise every subpart scan marks as ill-formed is rewritten
  // as U+FFFD.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + 8);
  for (std::size_t at = 0; at < bytes.size();) {
    const Scan s = scan(bytes, at);
    append_utf8(out, s.code_point);
    at += s.length;
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const Scan s = scan(bytes, at);
    if (!s.well_formed) return false;
    at += s.length;
  }
  return true;
}

bool is_valid_utf16(std::wstring_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t u = static_cast<std::uint16_t>(text[i]);
    if (is_high_surrogate(u)) {
      // A high surrogate at the end, or before anything but a low one, is lone; a pair is skipped
      // as a whole.
      if (i + 1 == text.size() || !is_low_surrogate(static_cast<std::uint16_t>(text[i + 1]))) return false;
      ++i;
    } else if (is_low_surrogate(u)) {
      return false;
    }
  }
  return true;
}

}  // namespace unicode
