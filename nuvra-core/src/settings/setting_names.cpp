/*
 * Maps each settings enumeration, and each SettingKey, to the name written in a settings file and
 * back. Every enumeration has one array of names in which position i is the name of value i;
 * names_of<Enum> picks that array. variant_name and key_name index the arrays, while from_name and
 * settings_key_index search them byte for byte. A name that matches nothing turns into an
 * UnknownVariant whose text lists the names that are accepted.
 */
#include "settings/setting_names.hpp"

#include <array>
#include <span>

namespace nuvra_core {

namespace {

constexpr std::array<std::string_view, 2> kLangNames{"Vi", "En"};
constexpr std::array<std::string_view, 3> kThemeNames{"Light", "Dark", "System"};
constexpr std::array<std::string_view, 4> kPaperNames{"Auto", "White", "Cream", "Dark"};
constexpr std::array<std::string_view, 6> kQuickNames{"New", "Open", "Save", "Undo", "Redo", "Print"};
constexpr std::array<std::string_view, 2> kRendererNames{"Auto", "Cpu"};

// Position i is the key of SettingKey value i, so this order must follow the enumeration's.
constexpr std::array<std::string_view, kSettingCount> kKeyNames{
    "lang", "theme", "motif", "onboarding_done", "display_name", "save_thumbnail", "paper",
    "ribbon_collapsed", "quick", "autosave", "autosave_every", "autosave_hours", "ui_scale",
    "mini_toolbar", "snap_objects", "update_check", "update_url", "update_snooze", "update_skip",
    "ui_auto", "reopen_tabs", "tabs_one_window", "renderer", "smooth"};

// Only the five specialisations below are defined, so using another enumeration here fails at link
// time.
template <class Enum>
std::span<const std::string_view> names_of();
template <>
std::span<const std::string_view> names_of<Lang>() { return kLangNames; }
template <>
std::span<const std::string_view> names_of<ThemeChoice>() { return kThemeNames; }
template <>
std::span<const std::string_view> names_of<PaperTone>() { return kPaperNames; }
template <>
std::span<const std::string_view> names_of<QuickCmd>() { return kQuickNames; }
template <>
std::span<const std::string_view> names_of<RendererChoice>() { return kRendererNames; }

// A value past the array, such as static_cast<ThemeChoice>(7), gives an empty name instead of
// reading out of range.
template <class Enum>
std::string_view name_at(Enum value) {
  const auto names = names_of<Enum>();
  const auto index = static_cast<std::size_t>(value);
  return index < names.size() ? names[index] : std::string_view{};
}

void append_quoted(std::string& text, std::string_view name) {
  text += '`';
  text += name;
  text += '`';
}

// With two names the text reads "expected `Vi` or `En`". With more it reads "expected one of
// `Light`, `Dark`, `System`".
std::string unknown_variant_text(std::string_view found, std::span<const std::string_view> names) {
  std::string text = "unknown variant ";
  append_quoted(text, found);
  text += ", expected ";
  if (names.size() == 2) {
    append_quoted(text, names[0]);
    text += " or ";
    append_quoted(text, names[1]);
    return text;
  }
  text += "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    append_quoted(text, names[i]);
  }
  return text;
}

}  // namespace

std::string_view variant_name(Lang value) { return name_at(value); }
std::string_view variant_name(ThemeChoice value) { return name_at(value); }
std::string_view variant_name(PaperTone value) { return name_at(value); }
std::string_view variant_name(QuickCmd value) { return name_at(value); }
std::string_view variant_name(RendererChoice value) { return name_at(value); }

template <class Enum>
std::variant<Enum, UnknownVariant> from_name(std::string_view name) {
  const auto names = names_of<Enum>();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first match's position becomes the value: "Cream" at index 2 gives PaperTone::Cream.
    if (names[i] == name) return static_cast<Enum>(i);
  }
  return UnknownVariant{unknown_variant_text(name, names)};
}

// Explicit instantiations let the template declared in the header link for these five
// enumerations.
template std::variant<Lang, UnknownVariant> from_name<Lang>(std::string_view);
template std::variant<ThemeChoice, UnknownVariant> from_name<ThemeChoice>(std::string_view);
template std::variant<PaperTone, UnknownVariant> from_name<PaperTone>(std::string_view);
template std::variant<QuickCmd, UnknownVariant> from_name<QuickCmd>(std::string_view);
template std::variant<RendererChoice, UnknownVariant> from_name<RendererChoice>(std::string_view);

std::string_view key_name(SettingKey key) {
  const auto index = static_cast<std::size_t>(key);
  return index < kKeyNames.size() ? kKeyNames[index] : std::string_view{};
}

// Compared exactly, so "Lang" and "lang " give none.
std::optional<SettingKey> settings_key_index(std::string_view key) {
  for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
    if (kKeyNames[i] == key) return static_cast<SettingKey>(i);
  }
  return std::nullopt;
}

}  // namespace nuvra_core
