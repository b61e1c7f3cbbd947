/*
 * Checks that Settings::to_toml writes a fixed text with one key per line in field order, and that
 * Settings::from_toml turns that text back into an equal Settings. The helpers written and
 * read_back unwrap the variant each call returns. On an error they record a non-fatal failure and
 * return an empty value, so the remaining checks still run. line_of cuts one key's line out of
 * written text so it can be compared exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "settings/settings.hpp"

using namespace nuvra_core;

namespace {

// Exact output expected for Settings::defaults(). The quick list with three commands spans five
// lines here, and the special-character test compares its line-feed count against this text.
constexpr std::string_view kDefaultText =
    "lang = \"Vi\"\n"
    "theme = \"System\"\n"
    "motif = true\n"
    "onboarding_done = false\n"
    "display_name = \"\"\n"
    "save_thumbnail = true\n"
    "paper = \"Auto\"\n"
    "ribbon_collapsed = false\n"
    "quick = [\n"
    "    \"Save\",\n"
    "    \"Undo\",\n"
    "    \"Redo\",\n"
    "]\n"
    "autosave = false\n"
    "autosave_every = 10\n"
    "autosave_hours = false\n"
    "ui_scale = 100\n"
    "mini_toolbar = true\n"
    "snap_objects = true\n"
    "update_check = true\n"
    "update_url = \"\"\n"
    "update_snooze = 0\n"
    "update_skip = \"\"\n"
    "ui_auto = true\n"
    "reopen_tabs = false\n"
    "tabs_one_window = true\n"
    "renderer = \"Auto\"\n"
    "smooth = true\n";

std::string written(const Settings& settings) {
  auto text = settings.to_toml();
  if (const auto* failed = std::get_if<WriteError>(&text)) {
    ADD_FAILURE() << failed->text;
    return {};
  }
  return std::get<std::string>(text);
}

// The line of `text` that starts with `key = `, without its line feed.
std::string line_of(const std::string& text, std::string_view key) {
  const std::string start = std::string(key) + " = ";
  const auto at = text.find("\n" + start);
  // Example: "lang" is the first line, so rfind at position 0 matches and begin is 0. For "theme",
  // begin is one past the line feed that find located. Matching only after a line feed keeps a key
  // from matching text inside another line. If the key is absent, npos + 1 wraps to 0 and the
  // first line comes back.
  const auto begin = text.rfind(start, 0) == 0 ? 0 : at + 1;
  // If the text has no line feed after this line, the length is npos minus begin and substr stops
  // at the end of the text.
  return text.substr(begin, text.find('\n', begin) - begin);
}

Settings read_back(const std::string& text) {
  auto read = Settings::from_toml(text);
  if (const auto* error = std::get_if<ReadError>(&read)) {
    ADD_FAILURE() << error->text();
    return {};
  }
  return std::get<Settings>(read);
}

}  // namespace

TEST(ToToml, DefaultsGiveExactlyTheTwentyEightLines) {
  EXPECT_EQ(written(Settings::defaults()), kDefaultText);
  EXPECT_EQ(read_back(std::string(kDefaultText)), Settings::defaults());
}

TEST(ToToml, EnglishDiffersFromTheDefaultsInTheFirstLineOnly) {
  Settings settings;
  settings.lang = Lang::En;
  const std::string text = written(settings);
  // The expected text is kDefaultText with only its first line replaced. So a default-constructed
  // Settings must write the default value for every other key.
  EXPECT_EQ(text, "lang = \"En\"\n" + std::string(kDefaultText.substr(kDefaultText.find('\n') + 1)));
}

TEST(ToToml, QuickListLayoutByLength) {
  // An empty list stays "[]" and a single command stays inline. Two or more commands go one per
  // line, indented four spaces, each with a trailing comma. The leading line feed anchors the
  // match at a line start, and the "autosave" after it shows that the list ends right before the
  // next key.
  struct {
    std::vector<QuickCmd> quick;
    std::string expected;
  } cases[] = {
      {{}, "quick = []\nautosave"},
      {{QuickCmd::Print}, "quick = [\"Print\"]\nautosave"},
      {{QuickCmd::New, QuickCmd::New}, "quick = [\n    \"New\",\n    \"New\",\n]\nautosave"},
      {{QuickCmd::New, QuickCmd::Open, QuickCmd::Save, QuickCmd::Undo, QuickCmd::Redo, QuickCmd::Print},
       "quick = [\n    \"New\",\n    \"Open\",\n    \"Save\",\n    \"Undo\",\n    \"Redo\",\n    \"Print\",\n]\n"
       "autosave"},
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.quick = c.quick;
    const std::string text = written(settings);
    EXPECT_NE(text.find("\n" + c.expected), std::string::npos) << text;
    EXPECT_EQ(read_back(text).quick, c.quick);
  }
}

TEST(ToToml, EveryFieldIsWrittenAndReadsBack) {
  Settings s;
  s.lang = Lang::En;
  s.theme = ThemeChoice::Dark;
  s.motif = false;
  s.onboarding_done = true;
  s.display_name = "Nguyễn Văn A";
  s.save_thumbnail = false;
  s.paper = PaperTone::Cream;
  s.ribbon_collapsed = true;
  s.quick = {QuickCmd::Print, QuickCmd::Undo};
  s.autosave = true;
  // 4294967295 is the largest 32-bit unsigned value and 9223372036854775807 the largest signed
  // 64-bit one. Both must come out in full decimal and read back equal.
  s.autosave_every = 4294967295u;
  s.autosave_hours = true;
  s.ui_scale = 65535;
  s.mini_toolbar = false;
  s.snap_objects = false;
  s.update_check = false;
  s.update_url = "https://example.test/nuvra";
  s.update_snooze = 9223372036854775807ull;
  s.update_skip = "0.1.34";
  s.ui_auto = false;
  s.reopen_tabs = true;
  s.tabs_one_window = false;
  s.renderer = RendererChoice::Cpu;
  s.smooth = false;
  const std::string text = written(s);
  EXPECT_EQ(line_of(text, "display_name"), "display_name = \"Nguyễn Văn A\"");
  EXPECT_EQ(line_of(text, "autosave_every"), "autosave_every = 4294967295");
  EXPECT_EQ(line_of(text, "update_snooze"), "update_snooze = 9223372036854775807");
  EXPECT_EQ(line_of(text, "paper"), "paper = \"Cream\"");
  EXPECT_EQ(line_of(text, "smooth"), "smooth = false");
  EXPECT_EQ(read_back(text), s);
}

TEST(ToToml, TextsWithSpecialCharactersReadBackUnchanged) {
  // std::string(..., 5) keeps the embedded NUL that a plain literal would cut off. The other texts
  // carry quotes, backslashes, line breaks, control bytes and TOML syntax.
  const std::string texts[] = {
      "say \"hi\"",          "C:\\Users\\An",          "two\nlines",        "crlf\r\nend",   "tab\there",
      std::string("nul\0x", 5), "bell\x07 del\x7F esc\x1B", "\"\"\"",             "\\u0041",       "'single'",
      "trailing\\",          "Tiếng Việt có dấu — ✓",   "# not a comment",   "a = 1",         "]\n[table]",
  };
  // Each text goes into two string fields. The written line must hold no raw carriage return, both
  // fields must read back byte for byte, and the line count must equal the defaults', so line
  // breaks inside values are escaped.
  for (const std::string& text : texts) {
    Settings settings;
    settings.display_name = text;
    settings.update_skip = text;
    const std::string toml = written(settings);
    const std::string line = line_of(toml, "display_name");
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    const Settings back = read_back(toml);
    EXPECT_EQ(back.display_name, text);
    EXPECT_EQ(back.update_skip, text);
    // The written form stays one line per key.
    EXPECT_EQ(std::count(toml.begin(), toml.end(), '\n'), std::count(kDefaultText.begin(), kDefaultText.end(), '\n'));
  }
}

TEST(ToToml, PlainTextsAreWrittenUnchanged) {
  Settings settings;
  settings.display_name = "Trần Thị Bình 42";
  settings.update_url = "https://example.test/a?b=c&d=e#f";
  const std::string text = written(settings);
  EXPECT_EQ(line_of(text, "display_name"), "display_name = \"Trần Thị Bình 42\"");
  EXPECT_EQ(line_of(text, "update_url"), "update_url = \"https://example.test/a?b=c&d=e#f\"");
}

TEST(ToToml, IllFormedUtf8InATextIsRepairedSoTheFileStaysReadable) {
  Settings settings;
  // 0xFF never occurs in UTF-8 and 0xC3 is a lead byte with nothing after it, so each one becomes
  // a single U+FFFD, encoded EF BF BD.
  settings.display_name = "ab\xFF\xC3";
  const Settings back = read_back(written(settings));
  EXPECT_EQ(back.display_name, "ab\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ToToml, UpdateSnoozeAboveTheLargestTomlIntegerFailsTheWholeWrite) {
  Settings settings;
  // One above the largest signed 64-bit value. The error text must name the number and say "out of
  // range".
  settings.update_snooze = 9223372036854775808ull;
  auto text = settings.to_toml();
  ASSERT_TRUE(std::holds_alternative<WriteError>(text));
  EXPECT_NE(std::get<WriteError>(text).text.find("9223372036854775808"), std::string::npos);
  EXPECT_NE(std::get<WriteError>(text).text.find("out of range"), std::string::npos);

  settings.update_snooze = UINT64_MAX;
  EXPECT_TRUE(std::holds_alternative<WriteError>(settings.to_toml()));
}
