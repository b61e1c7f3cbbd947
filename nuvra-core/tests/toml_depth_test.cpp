// The depth scan must give the real depth of every text the TOML library accepts: never less
// (the parser could then overflow the stack), never more (a valid file would be refused).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "settings/toml_depth.hpp"
#include "settings/toml_lib.hpp"

using nuvra_core::settings_detail::first_too_deep;

namespace {

// Walks the tree with an explicit stack instead of recursion. The root is depth 0 and each table
// entry or array item is one deeper. Example: "a.b.c = 1" puts the integer under tables a and b at
// depth 3, which is why a limit of 3 accepts it.
std::size_t tree_depth(const toml::table& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const toml::node*, std::size_t>> todo{{&root, 0}};
  while (!todo.empty()) {
    auto [node, depth] = todo.back();
    todo.pop_back();
    deepest = std::max(deepest, depth);
    if (const auto* table = node->as_table()) {
      for (auto&& [key, value] : *table) todo.push_back({&value, depth + 1});
    } else if (const auto* array = node->as_array()) {
      for (const toml::node& item : *array) todo.push_back({&item, depth + 1});
    }
  }
  return deepest;
}

// A fold expression appends each part in order; every part must be appendable to std::string.
template <class... Parts>
std::string cat(const Parts&... parts) {
  std::string s;
  (s.append(parts), ...);
  return s;
}

// Random TOML that is valid most of the time, rich in what could mislead a scan: dots,
// brackets, braces, quotes and comment signs inside strings and quoted keys.
class TomlMaker {
 public:
  // A fixed seed gives the same sequence of documents on every run.
  explicit TomlMaker(std::uint32_t seed) : rng_(seed) {}

  // Each statement is a table header, an array-of-tables header, a comment line, or (two choices
  // of five) a key/value line. Headers and dotted keys can clash with earlier ones, so some
  // documents are invalid and the caller skips them.
  std::string document() {
    std::string s;
    const std::size_t statements = 1 + below(8);
    for (std::size_t i = 0; i < statements; ++i) {
      switch (below(5)) {
        case 0: s += cat("[", key_path(), "]", blank(), comment(), "\n"); break;
        case 1: s += cat("[[", key_path(), "]]\n"); break;
        case 2: s += cat(comment(), "\n"); break;
        default: s += cat(key_path(), blank(), "=", blank(), value(4), blank(), comment(), "\n"); break;
      }
    }
    return s;
  }

 private:
  // n must be above zero.
  std::size_t below(std::size_t n) { return rng_() % n; }

  // counter_ is never reset, so every generated key name is distinct, even across documents.
  std::string fresh() { return cat("k", std::to_string(counter_++)); }
  std::string blank() { return below(3) == 0 ? " \t" : (below(2) ? " " : ""); }
  std::string comment() { return below(3) == 0 ? "# a.b [c] {d} \"e\" 'f'" : ""; }

  std::string key_part() {
    switch (below(4)) {
      // A quoted key holding a dot, brackets, braces, a hash and an escaped quote. A scan that
      // ignored quoting would count extra nesting or a comment here.
      case 0: return cat("\"", fresh(), ".x[y]{z}#\\\"\"");
      case 1: return cat("'", fresh(), ".w\"'");
      default: return fresh();
    }
  }

  std::string key_path() {
    std::string path = key_part();
    const std::size_t parts = below(4);
    for (std::size_t i = 0; i < parts; ++i) path += cat(blank(), ".", blank(), key_part());
    return path;
  }

  std::string scalar() {
    static const char* const values[] = {
        "1",        "-17",       "3.25",          "1e3",           "inf",       "true",
        "false",    "0x1F",      "1979-05-27",    "07:32:00",      "1979-05-27T07:32:00.5+01:00",
        "\"a.b [c] {d} # \\\" \\\\ '\"",          "'x.y [z] \"q\" \\'",
        "\"\"\"\nline [1]\n{2} \\\"\"\" \"\"\"\"", "'''\n''a.b'' [ ]'''",
        "\"\"",     "''"};
    return values[below(std::size(values))];
  }

  // The budget caps nesting: value(4) adds at most four levels of arrays or inline tables. One
  // draw in three stops early with a scalar. Array items always take a trailing comma, which TOML
  // allows; inline tables put commas only between entries.
  std::string value(int budget) {
    if (budget <= 0 || below(3) == 0) return scalar();
    if (below(2)) {
      std::string s = "[";
      const bool multiline = below(2);
      const std::size_t n = below(4);
      for (std::size_t i = 0; i < n; ++i) {
        if (multiline) s += cat("\n  ", comment(), "\n  ");
        s += cat(value(budget - 1), ",");
      }
      if (multiline) s += "\n";
      return s + "]";
    }
    std::string s = "{";
    const std::size_t n = below(4);
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0) s += ",";
      s += cat(blank(), key_path(), blank(), "=", blank(), value(budget - 1));
    }
    return cat(s, blank(), "}");
  }

  std::mt19937 rng_;
  std::size_t counter_ = 0;
};

}  // namespace

TEST(TomlDepth, ScanAgreesWithTheParsedTreeOnValidTexts) {
  TomlMaker maker(7);
  std::size_t compared = 0;
  for (int i = 0; i < 3000; ++i) {
    // Every odd document starts with a UTF-8 byte order mark, so the scan must handle one.
    const std::string text = cat(i % 2 ? "\xEF\xBB\xBF" : "", maker.document());
    // Only texts the library parses are compared, since depth is defined by the parsed tree.
    const toml::parse_result parsed = toml::parse(text);
    if (!parsed) continue;
    ++compared;
    const std::size_t depth = tree_depth(parsed.table());
    SCOPED_TRACE(text);
    // At the tree's exact depth nothing may be reported, and one level lower something must be.
    // Together these pin the scan's depth to the real one from both sides.
    EXPECT_FALSE(first_too_deep(text, depth).has_value()) << "depth " << depth;
    if (depth > 0) {
      EXPECT_TRUE(first_too_deep(text, depth - 1).has_value()) << "depth " << depth;
    }
    // Stops at the first failing document so the trace shows only that one text.
    if (HasFailure()) return;
  }
  // Makes sure the generator stays mostly valid, so the comparison actually covers thousands of
  // documents.
  EXPECT_GT(compared, 2000u);
}

TEST(TomlDepth, PlaceOfTheFirstSpotTooDeep) {
  const auto spot = first_too_deep("ok = 1\n\xEF\xBB\xBF\n  \"ä\".b.c = 1\n", 2);
  ASSERT_TRUE(spot.has_value());
  EXPECT_EQ(spot->line, 3u);
  EXPECT_EQ(spot->column, 3u);
  // The limit is inclusive: depth 3 passes a limit of 3.
  EXPECT_FALSE(first_too_deep("a.b.c = 1", 3).has_value());
}
