#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "texts/lang.hpp"

// The enumerations of the settings record, the names they are written with, and the key names
// of the record. Names are compared byte for byte: a file that says "vi" or "Vi " is refused.
namespace nuvra_core {

enum class ThemeChoice : std::uint8_t { Light = 0, Dark = 1, System = 2 };
enum class PaperTone : std::uint8_t { Auto = 0, White = 1, Cream = 2, Dark = 3 };
enum class QuickCmd : std::uint8_t { New = 0, Open = 1, Save = 2, Undo = 3, Redo = 4, Print = 5 };
enum class RendererChoice : std::uint8_t { Auto = 0, Cpu = 1 };

// The name a value is written with in a settings file ("Vi", "System", "Save", ...).
std::string_view variant_name(Lang value);
std::string_view variant_name(ThemeChoice value);
std::string_view variant_name(PaperTone value);
std::string_view variant_name(QuickCmd value);
std::string_view variant_name(RendererChoice value);

// A name that is none of an enumeration's names. `text` reads e.g.
// "unknown variant `vi`, expected `Vi` or `En`".
struct UnknownVariant {
  std::string text;
  bool operator==(const UnknownVariant&) const = default;
};

// The variant called `name`, exactly. Defined for Lang, ThemeChoice, PaperTone, QuickCmd and
// RendererChoice.
template <class Enum>
std::variant<Enum, UnknownVariant> from_name(std::string_view name);

// The 24 settings, in the order in which they are written.
enum class SettingKey : std::uint8_t {
  Lang,
  Theme,
  Motif,
  OnboardingDone,
  DisplayName,
  SaveThumbnail,
  Paper,
  RibbonCollapsed,
  Quick,
  Autosave,
  AutosaveEvery,
  AutosaveHours,
  UiScale,
  MiniToolbar,
  SnapObjects,
  UpdateCheck,
  UpdateUrl,
  UpdateSnooze,
  UpdateSkip,
  UiAuto,
  ReopenTabs,
  TabsOneWindow,
  Renderer,
  Smooth,
};
inline constexpr std::size_t kSettingCount = 24;

// The key as written in a file ("lang", "ui_scale", ...).
std::string_view key_name(SettingKey key);

// The setting whose key is exactly `key`; none for any other text (other case, a prefix, ...).
std::optional<SettingKey> settings_key_index(std::string_view key);

}  // namespace nuvra_core
