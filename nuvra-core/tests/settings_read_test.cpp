/*
 * Table-driven tests of Settings::from_toml. Accepted texts must equal a default Settings with a
 * per-case change applied. Refused texts must yield a ReadError whose message holds given
 * fragments at a given line and column. Further tests check that the first refusal in text order
 * is the one reported, the format and windowing of the error text, CRLF handling, and a nesting
 * limit enforced before parsing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "settings/settings.hpp"

using namespace nuvra_core;

namespace {

// The expected record is a default-constructed Settings after expected_change, so set_nothing
// stands for "all defaults".
struct Accepted {
  std::string text;
  std::function<void(Settings&)> expected_change;  // applied to the defaults
};

// Line and column are 1-based. For "ui_scale = 65536", the eleven characters of "ui_scale = " put
// the number at column 12. An empty fragments list checks only the position.
struct Refused {
  std::string text;
  std::vector<std::string> fragments;  // each must be in the error's message
  std::uint32_t line, column;
};

void set_nothing(Settings&) {}

std::string repeat(std::string_view part, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

}  // namespace

TEST(ReadSettings, AcceptedTexts) {
  // The cases show that keys match exactly ("Lang" and "LANG" are skipped), that hex and
  // underscored integers are read, that duplicate quick entries are kept, and that each numeric
  // width accepts its maximum.
  const Accepted cases[] = {
      {"", set_nothing},
      {"  \t\n\n# only a comment\n   # another\r\n\n", set_nothing},
      {"\xEF\xBB\xBF", set_nothing},
      {"\xEF\xBB\xBFlang = \"En\"\n", [](Settings& s) { s.lang = Lang::En; }},
      {"lang = \"En\"", [](Settings& s) { s.lang = Lang::En; }},
      {"lang = \"En\" # trailing comment\n", [](Settings& s) { s.lang = Lang::En; }},
      {"\"lang\" = \"En\"", [](Settings& s) { s.lang = Lang::En; }},
      {"'lang' = 'En'", [](Settings& s) { s.lang = Lang::En; }},
      {"Lang = \"En\"\nLANG = 5", set_nothing},
      // Keys that name no setting are skipped whatever they hold, including setting-like keys
      // below the root table.
      {"x = 1\ny = [1, \"a\", {b = 2}, [[]]]\nz = {a.b = 1, lang = \"vi\"}\nw = 1979-05-27T07:32:00Z\n"
       "[t]\nlang = \"vi\"\nui_scale = -5\n[t.u.v]\nq = 1.5\n[[arr]]\nmotif = \"no\"\n[[arr]]\n[[arr.sub]]\n",
       set_nothing},
      {"ui_scale = 65535", [](Settings& s) { s.ui_scale = 65535; }},
      {"ui_scale = 0", [](Settings& s) { s.ui_scale = 0; }},
      {"ui_scale = 0x7D", [](Settings& s) { s.ui_scale = 125; }},
      {"ui_scale = 1_25", [](Settings& s) { s.ui_scale = 125; }},
      {"autosave_every = 4294967295", [](Settings& s) { s.autosave_every = 4294967295u; }},
      {"update_snooze = 9223372036854775807", [](Settings& s) { s.update_snooze = 9223372036854775807ull; }},
      {"quick = []", [](Settings& s) { s.quick.clear(); }},
      {"quick = [\"Save\", \"Save\"]", [](Settings& s) { s.quick = {QuickCmd::Save, QuickCmd::Save}; }},
      {"quick = [  # first\n  \"Print\",\n\n  'New', # second\n]\n",
       [](Settings& s) { s.quick = {QuickCmd::Print, QuickCmd::New}; }},
      {"display_name = \"\"", set_nothing},
      {"display_name = \"  An \\u00e9\\t\\\"x\\\"  \"", [](Settings& s) { s.display_name = "  An é\t\"x\"  "; }},
      {"display_name = 'C:\\Users\\An'", [](Settings& s) { s.display_name = "C:\\Users\\An"; }},
      {"display_name = \"\"\"\nline 1\nline 2\"\"\"", [](Settings& s) { s.display_name = "line 1\nline 2"; }},
      {"display_name = '''\n'quoted' \\n'''", [](Settings& s) { s.display_name = "'quoted' \\n"; }},
      {"motif = false\nsmooth = false\ntheme = \"Dark\"\npaper = \"White\"\nrenderer = \"Cpu\"",
       [](Settings& s) {
         s.motif = false;
         s.smooth = false;
         s.theme = ThemeChoice::Dark;
         s.paper = PaperTone::White;
         s.renderer = RendererChoice::Cpu;
       }},
      {"lang = \"En\"\r\nquick = [\r\n    \"Undo\",\r\n]\r\nui_scale = 150\r\n",
       [](Settings& s) {
         s.lang = Lang::En;
         s.quick = {QuickCmd::Undo};
         s.ui_scale = 150;
       }},
      // Reading alone keeps ui_auto as written or defaulted; the file-level rule is separate.
      {"ui_scale = 125", [](Settings& s) { s.ui_scale = 125; }},
  };
  // A refused case is recorded and skipped, so one failure does not hide the cases after it.
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case starts from fresh defaults.
    Settings expected;
    c.expected_change(expected);
    auto read = Settings::from_toml(c.text);
    if (const auto* error = std::get_if<ReadError>(&read)) {
      ADD_FAILURE() << error->text();
      continue;
    }
    EXPECT_EQ(std::get<Settings>(read), expected);
  }
}

TEST(ReadSettings, CrLfAndLfReadAlike) {
  const std::string lf =
      "lang = \"En\"\ntheme = \"Light\"\nquick = [\n    \"New\",\n    \"Redo\",\n]\ndisplay_name = \"\"\"\nA\nB\"\"\"\n";
  std::string crlf;
  // Every LF becomes CRLF, including those inside the multi-line string, so the equal results show
  // CRLF there is read as LF.
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto from_lf = Settings::from_toml(lf);
  auto from_crlf = Settings::from_toml(crlf);
  ASSERT_TRUE(std::holds_alternative<Settings>(from_lf));
  ASSERT_TRUE(std::holds_alternative<Settings>(from_crlf));
  EXPECT_EQ(std::get<Settings>(from_lf), std::get<Settings>(from_crlf));
  EXPECT_EQ(std::get<Settings>(from_lf).display_name, "A\nB");
}

TEST(ReadSettings, RefusedTexts) {
  // Both syntax errors and type, range and name errors must point at the offending token. A
  // section or dotted key named like a setting is reported at the start of its line.
  const Refused cases[] = {
      // Not TOML: the reader's own description, before any value is looked at.
      {"lang = \"En\"\nlang = \"Vi\"", {"redefine", "lang"}, 2, 8},
      {"lang = \"En\"\n\"lang\" = \"Vi\"", {"redefine"}, 2, 10},
      {"lang = Vi", {}, 1, 8},
      {"motif = True", {}, 1, 9},
      {"lang = \"En", {}, 1, 11},
      {"update_snooze = 9223372036854775808", {"9223372036854775808"}, 1, 36},
      {"lang = \"xx\"\nok = 1\nthis line is broken", {}, 3, 6},
      {"lang = \"En\"\nui_scale = 125\n[", {}, 3, 2},
      {"lang = \"En\"\rui_scale = 1", {}, 1, 13},
      {"display_name = \"\xC3\x28\"", {"utf-8"}, 1, 16},
      {std::string("display_name = \"a\0b\"", 20), {}, 1, 18},
      // Values of the wrong kind.
      {"motif = \"true\"", {"invalid type", "found a string", "expected a boolean"}, 1, 9},
      {"display_name = 5", {"found an integer", "expected a string"}, 1, 16},
      {"ui_scale = 100.0", {"found a float", "unsigned 16-bit integer"}, 1, 12},
      {"autosave_every = 1e3", {"found a float", "unsigned 32-bit integer"}, 1, 18},
      {"lang = 1", {"found an integer", "expected a string"}, 1, 8},
      {"quick = \"Save\"", {"found a string", "expected an array"}, 1, 9},
      {"quick = [\"Save\", 3]", {"found an integer", "expected a string"}, 1, 18},
      {"quick = [\"Save\", [\"Undo\"]]", {"found an array", "expected a string"}, 1, 18},
      {"update_url = [\"a\"]", {"found an array", "expected a string"}, 1, 14},
      {"theme = { Dark = {} }", {"found a table", "expected a string"}, 1, 9},
      {"smooth = 1979-05-27", {"found a date", "expected a boolean"}, 1, 10},
      // Numbers out of range: the number and the unsigned width.
      {"ui_scale = 65536", {"65536", "unsigned 16-bit integer"}, 1, 12},
      {"ui_scale = -1", {"-1", "unsigned 16-bit integer"}, 1, 12},
      {"autosave_every = 4294967296", {"4294967296", "unsigned 32-bit integer"}, 1, 18},
      {"update_snooze = -1", {"-1", "unsigned 64-bit integer"}, 1, 17},
      // Names that are no variant: the text found and the accepted names.
      {"lang = \"vi\"", {"unknown variant `vi`, expected `Vi` or `En`"}, 1, 8},
      {"lang = \"VI\"", {"unknown variant `VI`, expected `Vi` or `En`"}, 1, 8},
      {"lang = \"Vi \"", {"unknown variant `Vi `, expected `Vi` or `En`"}, 1, 8},
      {"paper = \"Cpu\"", {"unknown variant `Cpu`, expected one of `Auto`, `White`, `Cream`, `Dark`"}, 1, 9},
      {"quick = [\n    \"Save\",\n    \"Copy\",\n]",
       {"unknown variant `Copy`, expected one of `New`, `Open`, `Save`, `Undo`, `Redo`, `Print`"}, 3, 5},
      // A section named like a setting gives it a table; so does a dotted key.
      {"[motif]\nx = 1", {"found a table", "expected a boolean"}, 1, 1},
      {"lang = \"En\"\n\n[quick]\n", {"found a table", "expected an array"}, 3, 1},
      {"[display_name.sub]\n", {"found a table", "expected a string"}, 1, 1},
      {"[[quick]]\n", {"found a table", "expected a string"}, 1, 1},
      {"ui_scale.x = 1", {"found a table", "unsigned 16-bit integer"}, 1, 1},
      // All or nothing: a valid setting before a refused one does not help.
      {"lang = \"En\"\nui_scale = 70000\n", {"70000"}, 2, 12},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = Settings::from_toml(c.text);
    const auto* error = std::get_if<ReadError>(&read);
    if (!error) {
      ADD_FAILURE() << "accepted";
      continue;
    }
    for (const std::string& fragment : c.fragments) {
      // Fragments are searched in message only, so the shown line cannot satisfy them by accident.
      EXPECT_NE(error->message.find(fragment), std::string::npos) << error->message;
    }
    EXPECT_EQ(error->line, c.line) << error->text();
    EXPECT_EQ(error->column, c.column) << error->text();
  }
}

TEST(ReadSettings, TheFirstRefusalInDocumentOrderDecides) {
  // The parsed table is sorted by key; the text's order must win over it.
  const struct {
    std::string text;
    std::string fragment;
    std::uint32_t line;
  } cases[] = {
      {"ui_scale = -1\nlang = \"xx\"\n", "-1", 1},
      {"lang = \"xx\"\nautosave_every = -1\n", "`xx`", 1},
      {"smooth = 2\nautosave = 3\n", "found an integer, expected a boolean", 1},
      {"zzz = 1\ntheme = 1\n[autosave]\n", "expected a string", 2},
      {"[t]\nx = 1\n[paper]\n[[quick]]\n", "expected a string", 3},
      {"quick = [\"Save\", \"Nope\", 7]\n", "`Nope`", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto read = Settings::from_toml(c.text);
    ASSERT_TRUE(std::holds_alternative<ReadError>(read));
    const ReadError& error = std::get<ReadError>(read);
    EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.text();
    EXPECT_EQ(error.line, c.line) << error.text();
  }
}

TEST(ReadSettings, ErrorTextGivesLineColumnMessageAndTheLine) {
  // The form is "line L, column C: message | line text". The trailing CR is not part of the shown
  // line.
  auto read = Settings::from_toml("# settings\nlang = \"vi\"\r\n");
  ASSERT_TRUE(std::holds_alternative<ReadError>(read));
  EXPECT_EQ(std::get<ReadError>(read).text(),
            "line 2, column 8: unknown variant `vi`, expected `Vi` or `En` | lang = \"vi\"");
}

TEST(ReadSettings, ErrorTextShowsAWindowOfALongLine) {
  const std::string text = "display_name = \"" + repeat("ă", 300) + "\"\nlang = 7\nui_scale = \"" +
                           repeat("x", 200) + "\"";
  auto read = Settings::from_toml(text);
  ASSERT_TRUE(std::holds_alternative<ReadError>(read));
  const ReadError& error = std::get<ReadError>(read);
  EXPECT_EQ(error.line_text, "lang = 7");

  // The column is 5 for "x = \"", plus 300, plus the closing quote and a space, which puts the
  // bare lang at column 308.
  auto tail = Settings::from_toml("x = \"" + repeat("y", 300) + "\" lang");
  ASSERT_TRUE(std::holds_alternative<ReadError>(tail));
  const ReadError& tail_error = std::get<ReadError>(tail);
  EXPECT_EQ(tail_error.column, 308u);
  // The ellipsis is three bytes in UTF-8, which marks that the window starts partway into the
  // line.
  EXPECT_EQ(tail_error.line_text.substr(0, 3), "…");
  EXPECT_NE(tail_error.line_text.find("\" lang"), std::string::npos) << tail_error.line_text;
  EXPECT_LT(tail_error.line_text.size(), 100u);
}

// Each case here must be refused with a message naming the 1000-level limit.
TEST(ReadSettings, DeepNestingIsRefusedBeforeParsing) {
  // Depth within the limit is read (and skipped) as usual.
  const std::string fine = "lang = \"En\"\n" + repeat("a.", 900) + "b = 1\n";
  auto read = Settings::from_toml(fine);
  ASSERT_TRUE(std::holds_alternative<Settings>(read));
  EXPECT_EQ(std::get<Settings>(read).lang, Lang::En);

  // The third case shows that header depth and key depth add up (601 + 601 > 1000). The fourth
  // nests about 53 levels per repetition. The last ends in a syntax error, yet the depth refusal
  // is the one reported.
  const std::string deep_cases[] = {
      "lang = \"En\"\n" + repeat("a.", 100000) + "b = 1\n",
      "[" + repeat("a.", 100000) + "b]\n",
      "[" + repeat("a.", 600) + "b]\n" + repeat("c.", 600) + "d = 1\n",
      "x = [" + repeat("{a" + repeat(".a", 50) + " = [\n", 100),
      repeat("a.", 100000) + "b = 1\n!!!",
  };
  for (const std::string& text : deep_cases) {
    auto refused = Settings::from_toml(text);
    ASSERT_TRUE(std::holds_alternative<ReadError>(refused));
    EXPECT_NE(std::get<ReadError>(refused).message.find("nested more than 1000 levels"), std::string::npos)
        << std::get<ReadError>(refused).message;
  }
}
