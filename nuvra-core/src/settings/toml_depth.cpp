#include "settings/toml_depth.hpp"

#include <vector>

namespace nuvra_core::settings_detail {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Characters of a bare key; bytes of other scripts count too, so that no key is cut short.
bool is_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || static_cast<unsigned char>(c) >= 0x80;
}

class DepthScan {
 public:
  DepthScan(std::string_view text, std::size_t limit) : s_(text), limit_(limit) {
    if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = line_start_ = 3;
  }

  std::optional<TextSpot> run() {
    std::size_t table_depth = 0;  // depth of the table that the last header opened
    while (!eof() && !found_) {
      const char c = peek();
      if (is_blank(c) || c == '\n' || c == '\r') {
        advance();
      } else if (c == '#') {
        skip_comment();
      } else if (c == '[') {
        const bool array_of_tables = peek(1) == '[';
        advance();
        if (array_of_tables) advance();
        const std::size_t key_pos = pos_;
        // [[a.b]] adds the array's element table below b.
        table_depth = skip_key() + (array_of_tables ? 1 : 0);
        check(table_depth, key_pos);
      } else {
        const std::size_t key_pos = pos_;
        const std::size_t segments = skip_key();
        if (segments == 0) {
          advance();  // not a key: step over it, the parser reports it
          continue;
        }
        skip_blanks();
        if (peek() != '=') continue;
        advance();
        if (check(table_depth + segments, key_pos)) value(table_depth + segments);
      }
    }
    return found_;
  }

 private:
  enum class Want { Value, AfterValue, Key };
  struct Open {
    bool inline_table;  // else an array
    std::size_t depth;
  };

  bool eof() const { return pos_ >= s_.size(); }
  char peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
  void advance() {
    if (s_[pos_] == '\n') {
      ++line_;
      line_start_ = pos_ + 1;
    }
    ++pos_;
  }

  // False (and the place noted) when `depth` is beyond the limit.
  bool check(std::size_t depth, std::size_t at) {
    if (depth <= limit_) return true;
    if (!found_) {
      std::uint32_t column = 1;
      for (std::size_t i = line_start_; i < at && i < s_.size(); ++i) {
        if ((static_cast<unsigned char>(s_[i]) & 0xC0) != 0x80) ++column;
      }
      found_ = TextSpot{line_, column};
    }
    return false;
  }

  void skip_blanks() {
    while (!eof() && is_blank(peek())) advance();
  }

  void skip_comment() {
    while (!eof() && peek() != '\n') advance();
  }

  // Blanks, line ends and comments, as allowed between the items of an array.
  void skip_space_in_brackets() {
    while (!eof()) {
      const char c = peek();
      if (is_blank(c) || c == '\n' || c == '\r') {
        advance();
      } else if (c == '#') {
        skip_comment();
      } else {
        return;
      }
    }
  }

  // A basic or literal string, single- or multi-line, from its opening quote.
  void skip_string() {
    const char quote = peek();
    const bool basic = quote == '"';
    if (peek(1) == quote && peek(2) == quote) {
      for (int i = 0; i < 3; ++i) advance();
      while (!eof()) {
        if (basic && peek() == '\\') {
          advance();
          if (!eof()) advance();
        } else if (peek() == quote && peek(1) == quote && peek(2) == quote) {
          for (int i = 0; i < 3; ++i) advance();
          // Up to two quotes of the content may stand right before the closing three.
          for (int i = 0; i < 2 && peek() == quote; ++i) advance();
          return;
        } else {
          advance();
        }
      }
      return;
    }
    advance();
    while (!eof() && peek() != '\n') {
      const char c = peek();
      advance();
      if (c == quote) return;
      if (basic && c == '\\' && !eof() && peek() != '\n') advance();
    }
  }

  // A possibly dotted key; the number of its parts (0 when there is no key here).
  std::size_t skip_key() {
    std::size_t segments = 0;
    for (;;) {
      skip_blanks();
      const char c = peek();
      if (c == '"' || c == '\'') {
        skip_string();
      } else if (is_key_char(c) && !eof()) {
        while (!eof() && is_key_char(peek())) advance();
      } else {
        return segments;
      }
      ++segments;
      skip_blanks();
      if (peek() != '.') return segments;
      advance();
    }
  }

  // One value whose node lies at `depth`, with everything nested in it, without recursion.
  void value(std::size_t depth) {
    std::vector<Open> open;
    Want want = Want::Value;
    while (!found_) {
      if (open.empty()) {
        skip_blanks();
      } else {
        skip_space_in_brackets();
      }
      if (eof()) return;
      const char c = peek();
      switch (want) {
        case Want::Value:
          if (c != ']' && c != '}' && c != ',' && !check(depth, pos_)) return;
          if (c == '[') {
            open.push_back({false, depth});
            advance();
            ++depth;  // the items
          } else if (c == '{') {
            open.push_back({true, depth});
            advance();
            want = Want::Key;
          } else if (c == '"' || c == '\'') {
            skip_string();
            want = Want::AfterValue;
          } else if (c == ']' || c == '}' || c == ',') {
            want = Want::AfterValue;  // an empty array, a trailing comma, or an error
          } else {
            while (!eof()) {
              const char d = peek();
              if (is_blank(d) || d == '\n' || d == '\r' || d == ',' || d == ']' || d == '}' || d == '#') break;
              advance();
            }
            want = Want::AfterValue;
          }
          if (open.empty() && want == Want::AfterValue) return;
          break;
        case Want::AfterValue:
          if (open.empty()) return;
          if (c == ',') {
            advance();
            want = open.back().inline_table ? Want::Key : Want::Value;
            depth = open.back().depth + 1;
          } else if ((c == ']' && !open.back().inline_table) || (c == '}' && open.back().inline_table)) {
            advance();
            open.pop_back();
            if (open.empty()) return;
          } else {
            advance();  // not valid here: the parser stops at it
          }
          break;
        case Want::Key: {
          if (c == '}') {
            advance();
            open.pop_back();
            want = Want::AfterValue;
            if (open.empty()) return;
            break;
          }
          const std::size_t key_pos = pos_;
          const std::size_t segments = skip_key();
          if (segments == 0) {
            advance();
            break;
          }
          skip_blanks();
          if (peek() == '=') advance();
          depth = open.back().depth + segments;
          if (!check(depth, key_pos)) return;
          want = Want::Value;
          break;
        }
      }
    }
  }

  std::string_view s_;
  std::size_t limit_;
  std::size_t pos_ = 0;
  std::size_t line_start_ = 0;
  std::uint32_t line_ = 1;
  std::optional<TextSpot> found_;
};

}  // namespace

std::optional<TextSpot> first_too_deep(std::string_view text, std::size_t limit) {
  return DepthScan(text, limit).run();
}

}  // namespace nuvra_core::settings_detail
