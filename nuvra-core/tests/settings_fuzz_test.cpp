// Any text at all must give a record or a reading error: never a crash, a hang or an exception.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "settings/settings.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_core;

namespace {

// Builds test texts from one seeded mt19937. Every method draws from the shared rng_, so the same
// seed and the same order of calls give the same texts on every run.
class TextMaker {
 public:
  explicit TextMaker(std::uint32_t seed) : rng_(seed) {}

  // Reduces the next draw modulo n. For example, below(5) gives 0 to 4, and an n of zero gives 0
  // rather than dividing by zero.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : rng_() % n; }
  // below(100) gives 0 to 99, so chance(20) is true for the twenty values 0 to 19.
  bool chance(unsigned percent) { return below(100) < percent; }

  std::string random_bytes(std::size_t max_length) {
    // The length is drawn from 0 to max_length inclusive, so empty texts are among the cases.
    std::string s(below(max_length + 1), '\0');
    for (char& c : s) c = static_cast<char>(rng_() & 0xFF);
    return s;
  }

  // Pieces that TOML gives meaning to, and pieces that break UTF-8.
  std::string token() {
    static const std::vector<std::string> tokens = {
        "[", "]", "[[", "]]", "{", "}", "\"", "'", "\"\"\"", "'''", "=", ".", ",", "#", "\n", "\r", "\r\n", "\\",
        "\\u", "\\U0010FFFF", " ", "\t", "lang", "quick", "ui_scale", "ui_auto", "\"Vi\"", "\"En\"", "true",
        "false", "-1", "65536", "1e400", "nan", "+inf", "0x", "0o7", "0b1", "1979-05-27T07:32:00Z",
        "9223372036854775808", "\xEF\xBB\xBF", "\xFF", "\xC3", "\xED\xA0\x80", "\xF4\x90\x80\x80", std::string(1, '\0'),
        "a.b.c", "\"a.b\"", "x = ", "\n[t]\n", "\n[[a]]\n", "{x = [", "[{", "\"\"", "''", "\u00e9", "\U0001F600"};
    return tokens[below(tokens.size())];
  }

  std::string token_soup(std::size_t max_tokens) {
    std::string s;
    // The count runs from zero to max_tokens, so an empty soup is possible.
    const std::size_t n = below(max_tokens + 1);
    for (std::size_t i = 0; i < n; ++i) s += token();
    return s;
  }

  std::string mutate(std::string s) {
    // Makes one to eight edits. Each position runs from 0 to size inclusive, so inserts may land
    // at the very end.
    const std::size_t edits = 1 + below(8);
    for (std::size_t e = 0; e < edits; ++e) {
      const std::size_t at = below(s.size() + 1);
      switch (below(5)) {
        case 0:
          // An overwrite needs an existing byte, so when at equals the size this edit does
          // nothing.
          if (at < s.size()) s[at] = static_cast<char>(rng_() & 0xFF);
          break;
        case 1: s.insert(at, token()); break;
        // std::string::erase clamps the count to what remains after at, so erasing past the end is
        // allowed.
        case 2: s.erase(at, below(16)); break;
        // Copies up to 63 bytes from a random offset back into the text. An offset equal to the
        // size copies nothing.
        case 3: s.insert(at, s.substr(below(s.size() + 1), below(64))); break;
        // Case 4 and above truncate the text at the chosen position.
        default: s.resize(at); break;
      }
    }
    return s;
  }

  // Nesting of every kind the grammar allows, often far deeper than any settings file.
  std::string deep() {
    // Depth is 1 to 1200 most of the time and 1 to 20000 one time in five, so it often passes any
    // nesting limit.
    const std::size_t depth = 1 + below(chance(20) ? 20000 : 1200);
    std::string s;
    switch (below(6)) {
      case 0:
        // A single dotted key with depth parts, then a value.
        for (std::size_t i = 0; i < depth; ++i) s += "a.";
        s += "b = 1\n";
        break;
      case 1:
        s = "[";
        // The same dotted path placed in a table header, followed by one real setting.
        for (std::size_t i = 0; i < depth; ++i) s += "k.";
        s += "z]\nlang = \"En\"\n";
        break;
      case 2:
        s = "x = ";
        // Arrays and inline tables are opened in random order and never closed.
        for (std::size_t i = 0; i < depth; ++i) s += chance(50) ? "[" : "{a = ";
        break;
      case 3:
        s = "x = [";
        // Makes depth/10+1 repetitions. Each one opens an inline table keyed by a ten-part dotted
        // key and then an array, so nesting grows by about a dozen levels per repetition.
        for (std::size_t i = 0; i < depth / 10 + 1; ++i) s += "{a.b.c.d.e.f.g.h.i.j = [\n";
        break;
      case 4:
        // Makes many array-of-tables headers, cycling over t0 to t6. This adds breadth rather than
        // depth.
        for (std::size_t i = 0; i < depth; ++i) s.append("[[t").append(std::to_string(i % 7)).append("]]\n");
        break;
      default:
        s = "[[";
        // Mixes literal and basic quoted key parts in one header path.
        for (std::size_t i = 0; i < depth; ++i) s += "'q'.\"r\".";
        s += "s]]\n";
        break;
    }
    // Half of the texts are mutated, so they are no longer cleanly formed.
    return chance(50) ? mutate(s) : s;
  }

 private:
  std::mt19937 rng_;
};

// A record read from any text must write and read back as itself.
void check_one(const std::string& text) {
  auto read = Settings::from_toml(text);
  if (const auto* error = std::get_if<ReadError>(&read)) {
    const std::string shown = error->text();
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(unicode::is_valid_utf8(shown)) << shown;
    EXPECT_LT(error->line_text.size(), 400u);
    return;
  }
  const Settings& settings = std::get<Settings>(read);
  auto written = settings.to_toml();
  // An ASSERT here returns only from check_one, so the caller checks HasFatalFailure itself.
  ASSERT_TRUE(std::holds_alternative<std::string>(written));
  auto again = Settings::from_toml(std::get<std::string>(written));
  ASSERT_TRUE(std::holds_alternative<Settings>(again)) << std::get<ReadError>(again).text();
  EXPECT_EQ(std::get<Settings>(again), settings);
}

// Covers a BOM, a comment, escaped quotes, non-ASCII text, an array with a trailing comma, an
// inline table with a dotted key and a date, a sub-table and an array of tables.
constexpr std::string_view kSample =
    "\xEF\xBB\xBF# Nuvra Office\nlang = \"En\"\ntheme = \"Dark\"\ndisplay_name = \"Bình \\\"B\\\"\"\n"
    "quick = [\n    \"Save\",\n    \"Undo\",\n]\nui_scale = 125\nupdate_snooze = 1700000000\n"
    "other = { a = [1, 2.5, 'x'], b.c = 1979-05-27 }\n[app.vanban]\nzoom = 1.25\n[[recent]]\npath = 'C:\\a'\n";

}  // namespace

TEST(ReadSettingsRobustness, ThousandsOfMalformedTextsGiveARecordOrAnError) {
  // A fixed seed keeps any failing iteration reproducible by its index.
  TextMaker maker(20240611);
  // The written defaults serve as a well-formed base for mutation.
  const std::string defaults = std::get<std::string>(Settings::defaults().to_toml());
  std::size_t refused = 0, accepted = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    // The generators rotate by i % 5, so each one produces 800 of the 4000 texts.
    switch (i % 5) {
      // i % 50 == 0 implies i % 5 == 0, so every fiftieth text is random bytes of up to 100000
      // bytes.
      case 0: text = maker.random_bytes(i % 50 == 0 ? 100000 : 600); break;
      case 1: text = maker.token_soup(120); break;
      // Iterations 2, 7, 12 and so on alternate between the defaults (odd i) and kSample (even i).
      case 2: text = maker.mutate(i % 2 ? defaults : std::string(kSample)); break;
      case 3: text = maker.deep(); break;
      default: text = maker.mutate(maker.token_soup(40) + std::string(kSample) + maker.token_soup(40)); break;
    }
    SCOPED_TRACE(i);
    check_one(text);
    if (std::holds_alternative<ReadError>(Settings::from_toml(text))) ++refused; else ++accepted;
    // Stops the loop once a fatal failure inside check_one has been recorded, rather than
    // repeating it for every later text.
    if (HasFatalFailure()) return;
  }
  // Both outcomes must have been exercised for the run to mean anything.
  EXPECT_GT(refused, 1000u);
  EXPECT_GT(accepted, 100u);
}

TEST(ReadSettingsRobustness, ExtremeTexts) {
  // Covers a lone BOM, a truncated BOM, a doubled BOM, NUL bytes, megabyte runs of structural
  // characters, an 8 MiB string and unterminated multi-line strings.
  const std::string cases[] = {
      "\xEF\xBB\xBF",
      "\xEF\xBB",
      "\xEF\xBB\xBF\xEF\xBB\xBF",
      std::string(1, '\0'),
      std::string(1 << 20, '\0'),
      std::string(4 << 20, 'a'),
      std::string(1 << 20, '\n'),
      std::string(1 << 20, '['),
      std::string(1 << 20, '{'),
      std::string(1 << 20, '"'),
      "display_name = \"" + std::string(8 << 20, 'x') + "\"",
      "x = '''" + std::string(1 << 20, '\'') ,
      "x = \"\"\"" + std::string(1 << 20, '\\'),
  };
  for (const std::string& text : cases) {
    // The trace shows only 16 bytes so that megabyte cases do not flood the log.
    SCOPED_TRACE(text.substr(0, 16));
    check_one(text);
  }
  std::string many_keys;
  // Writes 50000 distinct tables, each only one level deep. This is breadth, which must be
  // accepted and not mistaken for depth.
  for (int i = 0; i < 50000; ++i) {
    const std::string n = std::to_string(i);
    many_keys.append("k").append(n).append(".x = ").append(n).append("\n");
  }
  many_keys += "lang = \"En\"\n";
  auto read = Settings::from_toml(many_keys);
  ASSERT_TRUE(std::holds_alternative<Settings>(read));
  // The setting written after all of those tables must still be read.
  EXPECT_EQ(std::get<Settings>(read).lang, Lang::En);
}
