// Reading a settings text into the record: all or nothing, first refusal in document order.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <vector>

#include "settings/settings.hpp"
#include "settings/toml_depth.hpp"
#include "settings/toml_lib.hpp"
#include "unicode/utf.hpp"

namespace nuvra_core {

namespace {

using Refusal = std::optional<ReadError>;

// Longest excerpt in characters, not bytes, before the ellipses are added.
constexpr std::size_t kExcerptChars = 80;

// True for every byte except a UTF-8 continuation byte (10xxxxxx), so counting these counts
// characters.
bool is_lead_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Line `line` of the text, made printable and cut to a window around `column` when long.
std::string line_excerpt(std::string_view text, std::uint32_t line, std::uint32_t column) {
  // A leading byte order mark is dropped, so it never shows in the excerpt of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t start = 0;
  // Lines are counted from 1; a line past the end of the text gives an empty excerpt.
  for (std::uint32_t n = 1; n < line; ++n) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  const std::size_t end = text.find('\n', start);
  std::string_view raw = text.substr(start, end == std::string_view::npos ? end : end - start);
  // Drops the CR of a CRLF line ending.
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
  // Ill-formed bytes become replacement characters before the count, so the character starts match
  // what is shown. Control characters, tab included, then become spaces.
  std::string printable = unicode::utf8_lossy(raw);
  for (char& c : printable) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }

  // Byte offsets of every character, to cut at character bounds.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < printable.size(); ++i) {
    if (is_lead_byte(printable[i])) starts.push_back(i);
  }
  if (starts.size() <= kExcerptChars) return printable;
  // The window starts 40 characters before the column, taken as 1-based, and is pulled back so it
  // never runs past the end. For a 200-character line and column 100, first is 59 and last is 139,
  // so the offending character is the 41st shown and both ends get an ellipsis. For column 190,
  // first is capped at 120 and only a leading ellipsis appears.
  const std::size_t first = std::min<std::size_t>(column > kExcerptChars / 2 ? column - 1 - kExcerptChars / 2 : 0,
                                                  starts.size() - kExcerptChars);
  const std::size_t last = first + kExcerptChars;  // one past the last character shown
  const std::size_t begin_byte = starts[first];
  const std::size_t end_byte = last < starts.size() ? starts[last] : printable.size();
  std::string excerpt = first > 0 ? "…" : "";
  excerpt += printable.substr(begin_byte, end_byte - begin_byte);
  if (last < starts.size()) excerpt += "…";
  return excerpt;
}

ReadError make_error(std::string_view text, std::string message, std::uint32_t line, std::uint32_t column) {
  ReadError error{std::move(message), line, column, {}};
  if (line > 0) error.line_text = line_excerpt(text, line, column);
  return error;
}

// Names the kind of a node for the message; a node of type none, or any other value, gives
// "nothing".
std::string_view kind_of(const toml::node& value) {
  switch (value.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a float";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date-time";
    case toml::node_type::none: break;
  }
  return "nothing";
}

// Reads the values of one text; every refusal carries the place of the offending value.
class ValueReader {
 public:
  // Holds only a view, so the text must outlive the reader; it is kept to quote the offending
  // line.
  explicit ValueReader(std::string_view text) : text_(text) {}

  // The place is where the node begins in the text, as the library recorded it.
  Refusal refuse(const toml::node& at, std::string message) const {
    const auto& begin = at.source().begin;
    return make_error(text_, std::move(message), begin.line, begin.column);
  }

  Refusal wrong_kind(const toml::node& value, std::string_view expected) const {
    return refuse(value, "invalid type: found " + std::string(kind_of(value)) + ", expected " + std::string(expected));
  }

  Refusal read(const toml::node& value, bool& out) const {
    const auto* b = value.as_boolean();
    if (!b) return wrong_kind(value, "a boolean");
    out = b->get();
    return std::nullopt;
  }

  Refusal read(const toml::node& value, std::string& out) const {
    const auto* s = value.as_string();
    if (!s) return wrong_kind(value, "a string");
    out = s->get();
    return std::nullopt;
  }

  template <class Unsigned>
  Refusal read_unsigned(const toml::node& value, Unsigned& out, std::string_view width) const {
    // Capped at the int64 maximum because a TOML integer is signed 64-bit: 65535 for 16 bits,
    // 4294967295 for 32, 9223372036854775807 for 64.
    constexpr auto kMax = std::min<std::uint64_t>(std::numeric_limits<Unsigned>::max(),
                                                  std::numeric_limits<std::int64_t>::max());
    const auto* i = value.as_integer();
    if (!i) return wrong_kind(value, width);
    const std::int64_t n = i->get();
    // For example, -1 for a 16-bit field is refused with "(0 to 65535)"; out keeps its value on
    // refusal.
    if (n < 0 || static_cast<std::uint64_t>(n) > kMax) {
      return refuse(value, "invalid value: " + std::to_string(n) + " is out of range for " + std::string(width) +
                               " (0 to " + std::to_string(kMax) + ")");
    }
    out = static_cast<Unsigned>(n);
    return std::nullopt;
  }
  Refusal read(const toml::node& value, std::uint16_t& out) const {
    return read_unsigned(value, out, "an unsigned 16-bit integer");
  }
  Refusal read(const toml::node& value, std::uint32_t& out) const {
    return read_unsigned(value, out, "an unsigned 32-bit integer");
  }
  Refusal read(const toml::node& value, std::uint64_t& out) const {
    return read_unsigned(value, out, "an unsigned 64-bit integer");
  }

  // A variant name as a string. The one-key-table form of an enumeration value is not accepted.
  template <class Enum>
    requires std::is_enum_v<Enum>
  Refusal read(const toml::node& value, Enum& out) const {
    const auto* s = value.as_string();
    if (!s) return wrong_kind(value, "a string");
    // The refusal text comes from from_name as it stands.
    auto named = from_name<Enum>(s->get());
    if (const auto* unknown = std::get_if<UnknownVariant>(&named)) return refuse(value, unknown->text);
    out = std::get<Enum>(named);
    return std::nullopt;
  }

  // An array of QuickCmd names; the first bad item decides.
  Refusal read(const toml::node& value, std::vector<QuickCmd>& out) const {
    const auto* array = value.as_array();
    if (!array) return wrong_kind(value, "an array of strings");
    // Items gather in a local list, so out stays unchanged when any item is refused; each item
    // goes through the read for a single QuickCmd.
    std::vector<QuickCmd> list;
    list.reserve(array->size());
    for (const toml::node& item : *array) {
      QuickCmd cmd{};
      if (Refusal refused = read(item, cmd)) return refused;
      list.push_back(cmd);
    }
    out = std::move(list);
    return std::nullopt;
  }

 private:
  std::string_view text_;
};

// Dispatches one key to its field, and the field's type picks the reader overload; a key outside
// the listed ones reads nothing.
Refusal read_setting(const ValueReader& r, SettingKey key, const toml::node& v, Settings& s) {
  switch (key) {
    case SettingKey::Lang: return r.read(v, s.lang);
    case SettingKey::Theme: return r.read(v, s.theme);
    case SettingKey::Motif: return r.read(v, s.motif);
    case SettingKey::OnboardingDone: return r.read(v, s.onboarding_done);
    case SettingKey::DisplayName: return r.read(v, s.display_name);
    case SettingKey::SaveThumbnail: return r.read(v, s.save_thumbnail);
    case SettingKey::Paper: return r.read(v, s.paper);
    case SettingKey::RibbonCollapsed: return r.read(v, s.ribbon_collapsed);
    case SettingKey::Quick: return r.read(v, s.quick);
    case SettingKey::Autosave: return r.read(v, s.autosave);
    case SettingKey::AutosaveEvery: return r.read(v, s.autosave_every);
    case SettingKey::AutosaveHours: return r.read(v, s.autosave_hours);
    case SettingKey::UiScale: return r.read(v, s.ui_scale);
    case SettingKey::MiniToolbar: return r.read(v, s.mini_toolbar);
    case SettingKey::SnapObjects: return r.read(v, s.snap_objects);
    case SettingKey::UpdateCheck: return r.read(v, s.update_check);
    case SettingKey::UpdateUrl: return r.read(v, s.update_url);
    case SettingKey::UpdateSnooze: return r.read(v, s.update_snooze);
    case SettingKey::UpdateSkip: return r.read(v, s.update_skip);
    case SettingKey::UiAuto: return r.read(v, s.ui_auto);
    case SettingKey::ReopenTabs: return r.read(v, s.reopen_tabs);
    case SettingKey::TabsOneWindow: return r.read(v, s.tabs_one_window);
    case SettingKey::Renderer: return r.read(v, s.renderer);
    case SettingKey::Smooth: return r.read(v, s.smooth);
  }
  return std::nullopt;
}

// The record from the root table. The library keeps a table sorted by key, so the settings
// are visited in the order in which their keys first appear in the text.
std::variant<Settings, ReadError> read_table(const toml::table& table, std::string_view text) {
  struct Entry {
    SettingKey key;
    toml::source_position at;
    const toml::node* value;
  };
  std::vector<Entry> entries;
  for (auto&& [name, value] : table) {
    // Names that settings_key_index does not know are skipped, so unknown keys are no error.
    if (const auto key = settings_key_index(name.str())) entries.push_back({*key, name.source().begin, &value});
  }
  // Sorting by the source position of each key restores text order, so the first refusal returned
  // is the earliest in the file.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.at < b.at; });

  const ValueReader reader(text);
  Settings settings;  // every setting that the text lacks keeps its default
  for (const Entry& entry : entries) {
    // Stops at the first refusal and drops the partly filled record, which makes reading all or
    // nothing.
    if (Refusal refused = read_setting(reader, entry.key, *entry.value, settings)) return *std::move(refused);
  }
  return settings;
}

}  // namespace

std::string ReadError::text() const {
  if (line == 0) return message;
  std::string out = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
  if (!line_text.empty()) out += " | " + line_text;
  return out;
}

std::variant<Settings, ReadError> Settings::from_toml(std::string_view text) {
  // Only running out of memory can throw here; it stays inside as a reading error.
  try {
    // The depth scan runs before toml::parse, so text nested beyond kMaxTomlDepth is refused with
    // its place and is never handed to the parser.
    if (const auto deep = settings_detail::first_too_deep(text, settings_detail::kMaxTomlDepth)) {
      return make_error(text, "nested more than " + std::to_string(settings_detail::kMaxTomlDepth) + " levels deep",
                        deep->line, deep->column);
    }
    const toml::parse_result parsed = toml::parse(text);
    if (!parsed) {
      const toml::parse_error& error = parsed.error();
      return make_error(text, std::string(error.description()), error.source().begin.line,
                        error.source().begin.column);
    }
    return read_table(parsed.table(), text);
  } catch (const std::exception& e) {
    return ReadError{e.what(), 0, 0, {}};
  }
}

}  // namespace nuvra_core
