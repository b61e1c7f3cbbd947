// Where the settings files are, the load chain, and saving.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <exception>
#include <string>
#include <vector>

#include "files/new_file.hpp"
#include "files/no_follow.hpp"
#include "log/log.hpp"
#include "settings/file_io.hpp"
#include "settings/settings.hpp"
#include "settings/settings_chain.hpp"
#include "texts/suite_name.hpp"
#include "unicode/utf.hpp"

namespace nuvra_core {

namespace {

// File name of the user settings inside the folder from settings_dir; loading joins it to the
// folder path, while saving resolves it from the opened folder handle.
constexpr wchar_t kUserFileName[] = L"settings.toml";

// Resolves a known folder, or nothing when the shell call fails or gives no path.
std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::optional<std::filesystem::path> result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path) result = std::filesystem::path(path);
  // The shell allocates the string, so it is freed on every path, failure included; CoTaskMemFree
  // accepts null.
  CoTaskMemFree(path);
  return result;
}

std::optional<std::filesystem::path> running_program() {
  // Starts at MAX_PATH and doubles while the call fills the buffer completely, which is how it
  // signals a path that was cut short.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
    // Sizes go 260, 520, ..., 16640, 33280; once a buffer of at least 32768 is still too small,
    // the path is given up.
    if (buffer.size() >= 32768) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

// A file from before ui_auto existed that sets its own scale: the user chose that scale, so
// automatic scaling stays off.
void apply_ui_auto_rule(Settings& settings, std::string_view text) {
  // The search is on the raw text, so the word anywhere, even in a comment, keeps the parsed
  // ui_auto. A scale of 100 or 0 does not count as a chosen scale.
  if (text.find("ui_auto") == std::string_view::npos && settings.ui_scale != 100 && settings.ui_scale != 0) {
    settings.ui_auto = false;
  }
}

// Turns a failed to_toml into the IoError that the save functions return, with an empty second
// member; a produced text gives nothing.
std::optional<IoError> writer_failure(const std::variant<std::string, WriteError>& text) {
  if (const auto* failed = std::get_if<WriteError>(&text)) return IoError{IoErrorKind::Other, {}, failed->text};
  return std::nullopt;
}

void warn_invalid(const std::filesystem::path& file, const std::string& why) {
  log::warn(log::kSettingsTarget, unicode::to_utf8(file.wstring()) + " không hợp lệ (" + why + "); dùng mặc định");
}

// Only allocation can throw in saving; it is returned like the writer's failure.
IoError out_of_memory(const std::exception& e) { return IoError{IoErrorKind::Other, {}, e.what()}; }

}  // namespace

namespace settings_detail {

// Tries the user file, then the default file, then the built-in defaults. A file that is absent,
// too large, not UTF-8 or refused by the reader makes load_from give nothing, so the next place is
// used. Either path may be absent, which just skips that step.
Settings load_chain(const std::optional<std::filesystem::path>& user_dir,
                    const std::optional<std::filesystem::path>& default_file) {
  if (user_dir) {
    if (auto settings = Settings::load_from(*user_dir / kUserFileName)) return *std::move(settings);
  }
  if (default_file) {
    if (auto settings = Settings::load_from(*default_file)) return *std::move(settings);
  }
  return Settings::defaults();
}

SaveResult save_user(const Settings& settings, const std::optional<std::filesystem::path>& user_dir) {
  // Without a settings folder, nothing is written and no error is reported.
  if (!user_dir) return {};
  // The user controls this folder while the setup program, elevated, writes into it: a link there
  // would lead the write elsewhere. Like a missing folder, that means nothing is written. The folder
  // is opened once, checked on its handle, and every file name is found from that handle.
  const auto behind_link = [&] {
    log::warn(log::kSettingsTarget,
              unicode::to_utf8(user_dir->wstring()) + " là liên kết hoặc nằm sau một liên kết; không ghi cài đặt");
    // Nothing is written, but the second member of the result is set, while a missing folder
    // returns it unset.
    return SaveResult{std::nullopt, true};
  };
  try {
    // The path is checked before create_folders, so that no folder is created through a link.
    if (files::link_on_path(*user_dir)) return behind_link();
    if (auto failed = create_folders(*user_dir)) return {std::move(failed)};
    files::OpenFolder folder;
    if (const auto error = files::open_folder(*user_dir, folder)) {
      // A link that appears after the first check is caught when the folder is opened and is
      // treated the same way.
      if (error.value() == files::kStoppedOnLink) return behind_link();
      return {system_io_error(static_cast<std::uint32_t>(error.value()))};
    }
    // The text is built only after the folder exists, so a record that cannot be written still
    // leaves the folder created.
    const auto text = settings.to_toml();
    if (auto failed = writer_failure(text)) return {std::move(failed)};
    // The name is resolved against the opened folder handle, not the path, and any old file is
    // replaced.
    auto written = write_file_replacing(folder, kUserFileName, std::get<std::string>(text));
    if (written && written->code.value() == files::kStoppedOnLink) return behind_link();
    return {std::move(written)};
  } catch (const std::exception& e) {
    return {out_of_memory(e)};
  }
}

}  // namespace settings_detail

// Gives nothing unless all three known folders resolve, though only the roaming one forms the
// result: the roaming folder joined with kSuiteFolderName.
std::optional<std::filesystem::path> settings_dir() {
  const auto profile = known_folder(FOLDERID_Profile);
  const auto roaming = known_folder(FOLDERID_RoamingAppData);
  const auto local = known_folder(FOLDERID_LocalAppData);
  if (!profile || !roaming || !local) return std::nullopt;
  return *roaming / kSuiteFolderName;
}

// Matches names that begin with "settings", end with ".tmp" and hold ".toml." after the start,
// with that marker and the end not overlapping. For example, "settings.toml.a1.tmp" matches, but
// "settings.toml.tmp" does not: the marker found at 8, plus 6, plus 4 gives 18, which is past its
// 17 characters.
bool is_save_leftover_name(std::wstring_view name) {
  constexpr std::wstring_view kStart = L"settings";
  constexpr std::wstring_view kMiddle = L".toml.";
  constexpr std::wstring_view kEnd = L".tmp";
  if (!name.starts_with(kStart) || !name.ends_with(kEnd)) return false;
  const auto middle = name.find(kMiddle, kStart.size());
  return middle != std::wstring_view::npos && middle + kMiddle.size() + kEnd.size() <= name.size();
}

// The default file sits beside the running program; the result is nothing when the program path
// cannot be found.
std::optional<std::filesystem::path> default_settings_path() {
  const auto program = running_program();
  if (!program || !program->has_parent_path()) return std::nullopt;
  return program->parent_path() / kDefaultSettingsFileName;
}

Settings Settings::load() { return settings_detail::load_chain(settings_dir(), default_settings_path()); }

std::optional<Settings> Settings::load_from(const std::filesystem::path& file) {
  try {
    auto content = settings_detail::read_file(file);
    // An oversized file is logged and skipped; other unreadable results and text that is not valid
    // UTF-8 give nothing without a log line.
    if (const auto* large = std::get_if<settings_detail::TooLarge>(&content)) {
      warn_invalid(file, std::to_string(large->bytes) + " byte, quá giới hạn " +
                             std::to_string(settings_detail::kMaxSettingsFileBytes) + " byte");
      return std::nullopt;
    }
    const auto* text = std::get_if<std::string>(&content);
    if (!text || !unicode::is_valid_utf8(*text)) return std::nullopt;
    auto read = from_toml(*text);
    if (const auto* error = std::get_if<ReadError>(&read)) {
      warn_invalid(file, error->text());
      return std::nullopt;
    }
    Settings& settings = std::get<Settings>(read);
    // Applied after parsing and to the original text, so the rule sees whether the key was written
    // at all.
    apply_ui_auto_rule(settings, *text);
    return std::move(settings);
  } catch (const std::exception&) {
    return std::nullopt;  // no memory to hold even a small file: as if it could not be read
  }
}

SaveResult Settings::save() const { return settings_detail::save_user(*this, settings_dir()); }

// Writes by path into the given folder, without the link checks that save_user makes.
SaveResult Settings::save_default(const std::filesystem::path& folder) const {
  try {
    const auto text = to_toml();
    if (auto failed = writer_failure(text)) return {std::move(failed)};
    return {settings_detail::write_file_replacing(folder / kDefaultSettingsFileName, std::get<std::string>(text))};
  } catch (const std::exception& e) {
    return {out_of_memory(e)};
  }
}

}  // namespace nuvra_core
