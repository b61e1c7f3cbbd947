// The written form of the record. It is produced directly rather than through the TOML
// library: the apps expect this exact layout (key order, array layout), and the library's
// tables are sorted by key.
#include <cstdint>
#include <exception>
#include <limits>

#include "settings/settings.hpp"
#include "unicode/utf.hpp"

namespace nuvra_core {

namespace {

constexpr std::uint64_t kLargestTomlInteger = std::numeric_limits<std::int64_t>::max();

bool needs_escaping(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') return true;
  }
  return false;
}

// A TOML basic string that reads back as `text`. Texts of the record are UTF-8; should one not
// be, its ill-formed bytes become U+FFFD so that the file stays readable.
void write_string(std::string& out, std::string_view text) {
  const std::string repaired = unicode::is_valid_utf8(text) ? std::string() : unicode::utf8_lossy(text);
  if (!repaired.empty()) text = repaired;
  out += '"';
  if (!needs_escaping(text)) {
    out += text;
    out += '"';
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void write_bool(std::string& out, bool value) { out += value ? "true" : "false"; }

void write_name(std::string& out, std::string_view name) {
  out += '"';
  out += name;
  out += '"';
}

// Two or more items one per line, indented, each with a comma; shorter lists stay inline.
void write_quick(std::string& out, const std::vector<QuickCmd>& quick) {
  if (quick.size() < 2) {
    out += '[';
    if (!quick.empty()) write_name(out, variant_name(quick.front()));
    out += ']';
    return;
  }
  out += "[\n";
  for (const QuickCmd cmd : quick) {
    out += "    ";
    write_name(out, variant_name(cmd));
    out += ",\n";
  }
  out += ']';
}

// The value of one setting; false when TOML cannot hold it.
bool write_value(std::string& out, const Settings& s, SettingKey key) {
  switch (key) {
    case SettingKey::Lang: write_name(out, variant_name(s.lang)); break;
    case SettingKey::Theme: write_name(out, variant_name(s.theme)); break;
    case SettingKey::Motif: write_bool(out, s.motif); break;
    case SettingKey::OnboardingDone: write_bool(out, s.onboarding_done); break;
    case SettingKey::DisplayName: write_string(out, s.display_name); break;
    case SettingKey::SaveThumbnail: write_bool(out, s.save_thumbnail); break;
    case SettingKey::Paper: write_name(out, variant_name(s.paper)); break;
    case SettingKey::RibbonCollapsed: write_bool(out, s.ribbon_collapsed); break;
    case SettingKey::Quick: write_quick(out, s.quick); break;
    case SettingKey::Autosave: write_bool(out, s.autosave); break;
    case SettingKey::AutosaveEvery: out += std::to_string(s.autosave_every); break;
    case SettingKey::AutosaveHours: write_bool(out, s.autosave_hours); break;
    case SettingKey::UiScale: out += std::to_string(s.ui_scale); break;
    case SettingKey::MiniToolbar: write_bool(out, s.mini_toolbar); break;
    case SettingKey::SnapObjects: write_bool(out, s.snap_objects); break;
    case SettingKey::UpdateCheck: write_bool(out, s.update_check); break;
    case SettingKey::UpdateUrl: write_string(out, s.update_url); break;
    case SettingKey::UpdateSnooze:
      if (s.update_snooze > kLargestTomlInteger) return false;
      out += std::to_string(s.update_snooze);
      break;
    case SettingKey::UpdateSkip: write_string(out, s.update_skip); break;
    case SettingKey::UiAuto: write_bool(out, s.ui_auto); break;
    case SettingKey::ReopenTabs: write_bool(out, s.reopen_tabs); break;
    case SettingKey::TabsOneWindow: write_bool(out, s.tabs_one_window); break;
    case SettingKey::Renderer: write_name(out, variant_name(s.renderer)); break;
    case SettingKey::Smooth: write_bool(out, s.smooth); break;
  }
  return true;
}

}  // namespace

Settings Settings::defaults() { return Settings{}; }

std::variant<std::string, WriteError> Settings::to_toml() const {
  try {
    std::string out;
    out.reserve(512 + display_name.size() + update_url.size() + update_skip.size());
    for (std::size_t i = 0; i < kSettingCount; ++i) {
      const auto key = static_cast<SettingKey>(i);
      out += key_name(key);
      out += " = ";
      if (!write_value(out, *this, key)) {
        return WriteError{"update_snooze: " + std::to_string(update_snooze) +
                          " is out of range for a TOML integer (at most 9223372036854775807)"};
      }
      out += '\n';
    }
    return out;
  } catch (const std::exception& e) {  // out of memory
    return WriteError{e.what()};
  }
}

}  // namespace nuvra_core
