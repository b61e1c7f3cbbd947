#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "settings/setting_names.hpp"
#include "texts/lang.hpp"

// The suite-wide settings record, shared with the suite's apps through two TOML files: the
// user's own and the default file beside the programs. The setup program reads only `lang`
// and writes every other value back as it was read.
namespace nuvra_core {

// Why a settings text was refused. Only its text form is shown anywhere.
struct ReadError {
  std::string message;       // what is wrong, e.g. "unknown variant `vi`, expected `Vi` or `En`"
  std::uint32_t line = 0;    // 1-based place of the offending key or value; 0 when unknown
  std::uint32_t column = 0;  // 1-based, counted in characters
  std::string line_text;     // that line of the text, shortened when long

  // "line 1, column 8: <message> | lang = "vi""
  std::string text() const;
};

// The writer's refusal: a record that TOML cannot hold.
struct WriteError {
  std::string text;
};

enum class IoErrorKind : std::uint8_t {
  System,  // the system refused: `code` is the Windows error
  Other,   // the record could not be turned into text: `text` is the writer's error
};

struct IoError {
  IoErrorKind kind = IoErrorKind::System;
  std::error_code code;  // std::system_category() with the Windows error code; empty for Other
  std::string text;      // the system's own message, or the writer's error
};

// Success, or what went wrong.
struct SaveResult {
  std::optional<IoError> error;
  // Nothing was written, and that is no error: the folder is a link or lies behind one, where an
  // elevated write could land anywhere.
  bool behind_link = false;
  bool ok() const { return !error.has_value(); }
};

struct Settings {
  Lang lang = Lang::Vi;
  ThemeChoice theme = ThemeChoice::System;
  bool motif = true;
  bool onboarding_done = false;
  std::string display_name;
  bool save_thumbnail = true;
  PaperTone paper = PaperTone::Auto;
  bool ribbon_collapsed = false;
  std::vector<QuickCmd> quick{QuickCmd::Save, QuickCmd::Undo, QuickCmd::Redo};
  bool autosave = false;
  std::uint32_t autosave_every = 10;
  bool autosave_hours = false;
  std::uint16_t ui_scale = 100;
  bool mini_toolbar = true;
  bool snap_objects = true;
  bool update_check = true;
  std::string update_url;
  std::uint64_t update_snooze = 0;
  std::string update_skip;
  bool ui_auto = true;
  bool reopen_tabs = false;
  bool tabs_one_window = true;
  RendererChoice renderer = RendererChoice::Auto;
  bool smooth = true;

  bool operator==(const Settings&) const = default;

  // The built-in defaults (the same as a value-initialised record).
  static Settings defaults();

  // The record in its written form: 24 lines of "key = value", LF line ends. Fails only when
  // `update_snooze` is above 9223372036854775807, the largest TOML integer.
  std::variant<std::string, WriteError> to_toml() const;

  // Reads a whole settings text (TOML 1.0, UTF-8, an optional byte-order mark). All or nothing:
  // keys that name no setting are skipped, absent settings keep their defaults, and the first
  // problem in document order refuses the whole text.
  static std::variant<Settings, ReadError> from_toml(std::string_view text);

  // The user's file, else the default file beside the running program, else the defaults.
  // Never fails and never writes.
  static Settings load();

  // One file read and checked; none when it cannot be read, is not UTF-8 (both silently) or is
  // invalid (with a warning on target nuvra_core::settings).
  static std::optional<Settings> load_from(const std::filesystem::path& file);

  // Writes the user's settings.toml, creating its folder. Without a per-user folder nothing is
  // written and the result is success; so it is, marked behind_link, when the folder is a link or
  // lies behind one (with a warning).
  SaveResult save() const;

  // Writes settings-default.toml into `folder`, which must exist.
  SaveResult save_default(const std::filesystem::path& folder) const;
};

// The per-user settings folder (roaming application data joined with "Nuvra Office"); none when
// Windows cannot give the user's known folders. Not created here.
std::optional<std::filesystem::path> settings_dir();

// A temporary file that a save cut short left beside a settings file ("settings*.toml.*.tmp",
// by its name alone); the next save and the uninstall remove them.
bool is_save_leftover_name(std::wstring_view file_name);

// The default settings file's name: the install writes it beside the program, the uninstall removes it.
inline constexpr std::wstring_view kDefaultSettingsFileName = L"settings-default.toml";

// settings-default.toml beside the running program; none when the program's path cannot be had.
std::optional<std::filesystem::path> default_settings_path();

}  // namespace nuvra_core
