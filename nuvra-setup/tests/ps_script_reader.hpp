#pragma once
#include <string>
#include <string_view>
#include <vector>

// Reads PowerShell code the way its tokenizer treats single-quoted strings: a literal starts at any
// of ' U+2018 U+2019 U+201A U+201B, ends at the next one of them unless another follows it (a
// doubled quote stands for the second one). Gives the code with every literal replaced by "{}",
// and the literals' values in order.
struct PsLine {
  std::string code;
  std::vector<std::string> literals;
  bool unterminated = false;
};

inline std::size_t ps_quote_len(std::string_view s, std::size_t i) {
  if (i < s.size() && s[i] == '\'') return 1;
  if (i + 2 < s.size() && s[i] == '\xE2' && s[i + 1] == '\x80' && static_cast<unsigned char>(s[i + 2]) >= 0x98 &&
      static_cast<unsigned char>(s[i + 2]) <= 0x9B) {
    return 3;
  }
  return 0;
}

inline PsLine read_ps_line(std::string_view s) {
  PsLine out;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t q = ps_quote_len(s, i);
    if (q == 0) {
      out.code.push_back(s[i++]);
      continue;
    }
    i += q;
    std::string value;
    bool closed = false;
    while (i < s.size()) {
      const std::size_t e = ps_quote_len(s, i);
      if (e == 0) {
        value.push_back(s[i++]);
        continue;
      }
      const std::size_t next = ps_quote_len(s, i + e);
      if (next != 0) {
        value.append(s.substr(i + e, next));
        i += e + next;
        continue;
      }
      i += e;
      closed = true;
      break;
    }
    out.unterminated = out.unterminated || !closed;
    out.code += "{}";
    out.literals.push_back(std::move(value));
  }
  return out;
}
