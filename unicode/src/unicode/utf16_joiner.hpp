#pragma once
// Joins UTF-16 units that arrive one at a time (one window message each) into code points. A
// character outside the BMP comes as a high then a low surrogate; an unpaired one becomes U+FFFD.
#include <vector>

#include "unicode/utf.hpp"

namespace unicode {

class Utf16Joiner {
 public:
  // The code points completed by `unit` (none while a high surrogate waits for its partner).
  std::vector<char32_t> push(char16_t unit) {
    std::vector<char32_t> out;
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (pending_ && low) {
      out.push_back(0x10000 + ((char32_t(pending_) - 0xD800) << 10) + (unit - 0xDC00));
      pending_ = 0;
      return out;
    }
    if (pending_) out.push_back(kReplacement);
    pending_ = 0;
    if (high) pending_ = unit;
    else if (low) out.push_back(kReplacement);
    else out.push_back(unit);
    return out;
  }
  void reset() { pending_ = 0; }

 private:
  char16_t pending_ = 0;  // a high surrogate waiting for its low one, or 0
};

}  // namespace unicode
