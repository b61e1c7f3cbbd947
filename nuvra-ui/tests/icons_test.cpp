/*
 * Checks the icon table and the registry built from it against known names, bodies and SVG
 * headers. kGiven pins a sample of names and bodies at 1-based table positions, and table_document
 * wraps a body the way the registry's documents are expected to be wrapped. The table tests check
 * the headers, positions, name uniqueness and body syntax. The registry tests check lookup, that
 * handles share the registry's document, the fallback to "question" with one warning per miss, and
 * that the later "font-color" wins. Several tests call log::setup_from_env, so the logging state
 * they leave behind carries into later tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "icons/icon_table.hpp"
#include "icons/registry.hpp"
#include "log/log.hpp"

using namespace nuvra_ui;
namespace log = nuvra_core::log;

namespace {

// Builds the expected document for a table icon with ICON_SVG_HEADER, so a registry document
// matches only if it used that header around the same body.
std::string table_document(std::string_view body) { return icons::document(icons::ICON_SVG_HEADER, body); }

// The bodies the setup program draws, at their table positions (counting from 1).
struct GivenBody {
  const char* name;
  // Counted from 1; tests subtract one before indexing, so "open" at 5 is ICON_TABLE[4].
  std::size_t position;
  const char* body;
};

// Bodies are compared byte for byte, so any whitespace change in a table body fails both the table
// and the registry tests; the "apps" body is three adjacent raw literals joined into one.
const GivenBody kGiven[] = {
    {"open", 5, R"(<path d="M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v1H3z"/><path d="M3 10h18l-2 9H5z"/>)"},
    {"template", 9, R"(<path d="M14 3H6v18h12V7z"/><path d="M14 3v4h4"/><path d="M9 11h6M9 14h6M9 17h4"/>)"},
    {"info", 11, R"(<circle cx="12" cy="12" r="9"/><path d="M12 11v6"/><path d="M12 7.5v.5"/>)"},
    {"settings", 12,
     R"(<circle cx="12" cy="12" r="3"/><path d="M12 2.5v3M12 18.5v3M21.5 12h-3M5.5 12h-3M18.7 5.3l-2.1 2.1M7.4 16.6l-2.1 2.1M18.7 18.7l-2.1-2.1M7.4 7.4L5.3 5.3"/>)"},
    {"check", 17, R"(<path d="M5 12l5 5 9-10"/>)"},
    {"sync", 30, R"(<path d="M20 12a8 8 0 0 1-14 5.3M4 12a8 8 0 0 1 14-5.3"/><path d="M18 3v4h-4M6 21v-4h4"/>)"},
    {"lock", 33, R"(<rect x="5" y="11" width="14" height="10" rx="2"/><path d="M8 11V8a4 4 0 0 1 8 0v3"/>)"},
    {"image", 54,
     R"(<rect x="3" y="4" width="18" height="16" rx="2"/><circle cx="9" cy="10" r="2"/><path d="M21 16l-5-5-9 9"/>)"},
    {"apps", 141,
     R"(<circle cx="6" cy="6" r="1.6"/><circle cx="12" cy="6" r="1.6"/><circle cx="18" cy="6" r="1.6"/>)"
     R"(<circle cx="6" cy="12" r="1.6"/><circle cx="12" cy="12" r="1.6"/><circle cx="18" cy="12" r="1.6"/>)"
     R"(<circle cx="6" cy="18" r="1.6"/><circle cx="12" cy="18" r="1.6"/><circle cx="18" cy="18" r="1.6"/>)"},
    {"validate", 143,
     R"(<rect x="3" y="4" width="13" height="16" rx="2"/><path d="m6 12 2.5 2.5L13 9.5"/><path d="m17 10 2.5 3 2.5-3"/>)"},
    {"warning", 146, R"(<path d="M12 4l9 16H3z"/><path d="M12 10v4M12 17v.5"/>)"},
    {"question", 181,
     R"(<circle cx="12" cy="12" r="9"/><path d="M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .9-1 1.7"/><path d="M12 17v.5"/>)"},
    {"font-size", 223, R"(<path d="M3 18L8 6l5 12M5 14h6"/><path d="M14 18l3.5-8 3.5 8M15.3 15.3h4.4"/>)"},
    {"folder", 303,
     R"(<path d="M3 6a1 1 0 0 1 1-1h5l2 2h9a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1z"/>)"},
    {"monitor", 311, R"(<rect x="3" y="4" width="18" height="12" rx="1.5"/><path d="M12 16v4M8 20h8"/>)"},
};

// The header form: `<svg`, then ` name="value"` pairs in this order, then `>`.
std::string header(std::initializer_list<std::pair<const char*, const char*>> attrs) {
  std::string s = "<svg";
  // Each pair adds ` k="v"`, e.g. {"width", "24"} gives ` width="24"`; values are not escaped, so
  // none may contain a quote.
  for (const auto& [k, v] : attrs) s += std::string(" ") + k + "=\"" + v + "\"";
  return s + ">";
}

}  // namespace

TEST(IconTable, HeadersHaveTheirAttributesInOrder) {
  // An exact string comparison, so attribute order matters as much as the values.
  EXPECT_EQ(icons::ICON_SVG_HEADER,
            header({{"xmlns", "http://www.w3.org/2000/svg"}, {"width", "24"}, {"height", "24"},
                    {"viewBox", "0 0 24 24"}, {"fill", "none"}, {"stroke", "#000"}, {"stroke-width", "1.75"},
                    {"stroke-linecap", "round"}, {"stroke-linejoin", "round"}}));
  EXPECT_EQ(icons::CAPTION_SVG_HEADER,
            header({{"xmlns", "http://www.w3.org/2000/svg"}, {"width", "12"}, {"height", "12"},
                    {"viewBox", "0 0 12 12"}, {"fill", "none"}, {"stroke", "#000"}, {"stroke-width", "1"}}));
}

TEST(IconTable, GivenBodiesStandAtTheirPositions) {
  for (const GivenBody& g : kGiven) {
    // at() throws if a position lies past the table's end, which fails the test instead of reading
    // out of range.
    const icons::IconEntry& e = icons::ICON_TABLE.at(g.position - 1);
    EXPECT_EQ(e.name, g.name) << "at " << g.position;
    EXPECT_EQ(e.body, g.body) << g.name;
  }
}

TEST(IconTable, NamesAreUniqueExceptFontColourTwice) {
  std::set<std::string_view> seen;
  std::vector<std::size_t> repeats;
  for (std::size_t i = 0; i < icons::ICON_TABLE.size(); ++i)
    if (!seen.insert(icons::ICON_TABLE[i].name).second) repeats.push_back(i + 1);
  EXPECT_EQ(icons::ICON_TABLE.size(), 313u);
  // Only position 307 (index 306) counts as a repeat; the "font-color" at index 247 is the first
  // one seen.
  EXPECT_EQ(repeats, std::vector<std::size_t>{307});
  EXPECT_EQ(icons::ICON_TABLE[247].name, "font-color");
  EXPECT_EQ(icons::ICON_TABLE[306].name, "font-color");
  EXPECT_EQ(icons::ICON_TABLE.front().name, "save");
  EXPECT_EQ(icons::ICON_TABLE[70].name, "blank");
  EXPECT_EQ(icons::ICON_TABLE.back().name, "motif");
}

// Every body is a run of path/rect/circle/ellipse elements with quoted attributes and "/>" endings,
// nothing between them; only `blank` is empty.
TEST(IconTable, BodiesHaveTheElementForm) {
  // One element has one or more attributes, each with a single leading space, a lowercase or
  // hyphenated name and a double-quoted value free of quotes and angle brackets, with "/>" right
  // after the last one; text, whitespace between elements, other tags or a space before "/>"
  // survive the replacement and fail.
  const std::regex element(R"re(<(path|rect|circle|ellipse)( [a-z-]+="[^"<>]*")+/>)re");
  auto check = [&](const icons::IconEntry& e) {
    if (e.name == "blank") {
      EXPECT_TRUE(e.body.empty());
      return;
    }
    EXPECT_FALSE(e.body.empty()) << e.name;
    const std::string body(e.body);
    std::string rest = std::regex_replace(body, element, "");
    EXPECT_EQ(rest, "") << e.name << ": " << body;
  };
  for (const auto& e : icons::ICON_TABLE) check(e);
  // Caption glyphs must keep the same element form.
  for (const auto& e : icons::CAPTION_GLYPHS) check(e);
}

TEST(IconRegistry, HoldsEveryNameWithRoomForAllEntries) {
  const icons::IconMap& map = icons::registry();
  // 316 is the 313 table entries less the one repeated name, plus the four caption names checked
  // below.
  EXPECT_EQ(map.size(), 316u);
  // bucket_count times max_load_factor is the size the map reaches before it rehashes; 317 covers
  // all 313 table entries and 4 captions, the duplicate included.
  EXPECT_GE(static_cast<double>(map.bucket_count()) * map.max_load_factor(), 317.0);
  for (const auto& e : icons::ICON_TABLE) EXPECT_TRUE(map.contains(e.name)) << e.name;
  for (const char* cap : {"cap-min", "cap-max", "cap-restore", "cap-close"}) EXPECT_TRUE(map.contains(cap)) << cap;
}

TEST(IconRegistry, KnownNamesReturnTheirDocumentSilently) {
  log::setup_from_env();
  log::Capture capture;
  for (const GivenBody& g : kGiven) {
    // Each get returns a handle whose document must equal the one held in the registry, and must
    // be that same object.
    const gui::SvgHandle h = icons::get(g.name);
    EXPECT_EQ(h.document(), table_document(g.body)) << g.name;
    // A clone shares the registry's document rather than copying it.
    EXPECT_EQ(&h.document(), &icons::registry().find(std::string_view(g.name))->second.document()) << g.name;
  }
  // Caption icons are wrapped with the caption header, not the icon header.
  EXPECT_EQ(icons::get("cap-close").document(),
            icons::document(icons::CAPTION_SVG_HEADER, R"(<path d="M2 2l8 8M10 2l-8 8"/>)"));
  // An empty capture means no successful lookup logged anything.
  EXPECT_TRUE(capture.records().empty());
}

TEST(IconRegistry, EachMissLogsOneWarningAndYieldsQuestion) {
  log::setup_from_env();
  const std::string question = icons::get("question").document();
  // "nope" appears twice to show that each miss warns again. The other names show that lookup is
  // exact: an empty name, a case change, a trailing space, "_" for "-" and a space for "-" all
  // miss.
  const char* misses[] = {"nope", "nope", "", "Check", "check ", "cap_close", "font color"};
  for (const char* name : misses) {
    // A fresh capture for each name, so each miss must produce exactly one record.
    log::Capture capture;
    EXPECT_EQ(icons::get(name).document(), question) << name;
    const std::vector<log::Record> want{
        {std::string(log::kIconsTarget), log::Level::Warn, std::string("thiếu biểu tượng `") + name + "`"}};
    EXPECT_EQ(capture.records(), want) << name;
  }
}

TEST(IconRegistry, MissIsSilentWhenWarningsAreFilteredOut) {
  // The "error" level filters out Warn, so the miss still yields "question" but logs nothing.
  _putenv_s("NUVRA_LOG", "error");
  log::setup_from_env();
  {
    log::Capture capture;
    EXPECT_EQ(icons::get("nope").document(), icons::registry().at("question").document());
    EXPECT_TRUE(capture.records().empty());
  }
  // An empty value removes the variable, and the default level lets the warning through again, as
  // the single record shows; later tests also run with that default.
  _putenv_s("NUVRA_LOG", "");
  log::setup_from_env();
  log::Capture capture;
  icons::get("nope");
  EXPECT_EQ(capture.records().size(), 1u);
}

TEST(IconRegistry, LaterFontColourWins) {
  // The registry keeps one entry per name, and the body at index 306 has replaced the one at 247.
  const std::string doc = icons::get("font-color").document();
  EXPECT_EQ(doc, table_document(icons::ICON_TABLE[306].body));
  EXPECT_NE(doc, table_document(icons::ICON_TABLE[247].body));
  const std::string body(icons::ICON_TABLE[306].body);
  EXPECT_TRUE(body.starts_with(R"(<path d="M6.5 16L12 3.5 17.5 16"/><path )")) << body;
  // Each path element becomes "x", so "xx" means the body is exactly two paths with nothing around
  // them.
  EXPECT_EQ(std::regex_replace(body, std::regex("<path [^>]*/>"), "x"), "xx") << body;
}

TEST(IconRegistry, BlankIsAnEmptyDrawingOnTheGrid) {
  // With an empty body, the document is the header followed directly by "</svg>".
  EXPECT_EQ(icons::get("blank").document(), std::string(icons::ICON_SVG_HEADER) + "</svg>");
}

TEST(IconRegistry, GridAndStrokeOfEveryDocument) {
  for (const auto& [name, handle] : icons::registry()) {
    const std::string& doc = handle.document();
    // The header is chosen by the "cap-" prefix, so a table icon whose name started with "cap-"
    // would be checked against the caption header.
    const bool caption = name.starts_with("cap-");
    EXPECT_TRUE(doc.starts_with(caption ? icons::CAPTION_SVG_HEADER : icons::ICON_SVG_HEADER)) << name;
    EXPECT_TRUE(doc.ends_with("</svg>")) << name;
  }
  const std::string& close = icons::registry().at("cap-close").document();
  EXPECT_NE(close.find(R"(width="12" height="12" viewBox="0 0 12 12")"), std::string::npos);
  EXPECT_NE(close.find(R"(stroke-width="1">)"), std::string::npos);
}
