#include "install/install_dir.hpp"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "files/file_io.hpp"
#include "files/new_file.hpp"
#include "files/win_path.hpp"
#include "install/app_data.hpp"
#include "install/env.hpp"
#include "install/icon_files.hpp"
#include "install/known_folders.hpp"
#include "install/payload_sizes.hpp"
#include "install/registry_keys.hpp"
#include "install/suite_names.hpp"
#include "settings/settings.hpp"
#include "texts/texts.hpp"
#include "unicode/utf.hpp"
#include "win32_floor/file_identity.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace fs = std::filesystem;

namespace {

bool is_suite_folder_name(std::wstring_view name) {
  if (name.size() != kSuiteFolderName.size()) return false;
  const auto lower = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; };
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (lower(name[i]) != lower(kSuiteFolderName[i])) return false;
  }
  return true;
}

bool is_control(wchar_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool is_forbidden(wchar_t c) {
  return is_control(c) || c == L'"' || c == L'*' || c == L':' || c == L'<' || c == L'>' || c == L'?' ||
         c == L'|' || c == L'%';
}

// CON, PRN, AUX, NUL, COM0-9, LPT0-9 (the digits ¹²³ too), CONIN$, CONOUT$: Windows opens the device
// for such a name in any folder, whatever extension follows.
bool is_device_name(std::wstring_view name) {
  std::wstring_view base = name.substr(0, name.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
  std::wstring upper(base);
  for (auto& c : upper) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
  }
  for (const std::wstring_view fixed : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
    if (upper == fixed) return true;
  }
  if (upper.size() != 4 || !(upper.starts_with(L"COM") || upper.starts_with(L"LPT"))) return false;
  const wchar_t digit = upper[3];
  return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

// The longest a component may be, in UTF-16 units, on the file systems Windows installs onto.
constexpr std::size_t kMaxComponent = 255;
// The longest full path the install may write, without its terminating NUL: shell links hold their
// target and icon in MAX_PATH buffers, and file calls stop there too where the system has long
// paths turned off.
constexpr std::size_t kMaxWrittenPath = MAX_PATH - 1;
// A file written where its name is taken goes first beside it, under the name followed by
// "." pid "-" counter ".tmp": at most 10 and 20 digits.
constexpr std::size_t kBesideNameReserve = 1 + 10 + 1 + 20 + 4;

// The longest name, relative to the install folder, of a file the install writes: the icons in
// their subfolder, the programs, the uninstaller and the default settings.
std::size_t longest_written_name() {
  std::size_t longest = kUninstallerName.size();
  for (const auto& icon : ICON_FILES) longest = std::max(longest, kIconsFolderName.size() + 1 + icon.name.size());
  for (const auto app : nuvra_core::ALL_APPS) longest = std::max(longest, exe_name(app).size());
  return std::max(longest, nuvra_core::kDefaultSettingsFileName.size());
}

// The path, or one of its existing parents, is `folder` itself under another name (a short name,
// a mapped drive, a link). A plain folder made at another moment than `folder` cannot be it, so
// only links and folders made at the same moment are opened and compared by identity.
bool inside_same_folder(const fs::path& path, const fs::path& folder) {
  const EntryByName wanted = entry_by_name(folder);
  std::optional<std::optional<win32_floor::FileId>> target;  // opened on first need
  for (std::optional<fs::path> at = path; at && !at->empty(); at = win_path::parent(*at)) {
    const EntryByName entry = entry_by_name(*at);
    if (entry.kind == EntryByName::Missing) continue;
    if (entry.kind == EntryByName::Plain) {
      if (!entry.folder) continue;
      if (wanted.kind == EntryByName::Plain && entry.created != wanted.created) continue;
    }
    if (!target) target = win32_floor::file_id_at(folder);
    if (!*target) return false;
    if (win32_floor::file_id_at(*at) == **target) return true;
  }
  return false;
}

// The components after the prefix and root, as text, joined with "/".
std::string body_text(const fs::path& path) {
  std::string joined;
  bool first = true;
  for (const auto& c : win_path::components(path)) {
    if (c.kind == win_path::ComponentKind::Prefix || c.kind == win_path::ComponentKind::RootDir) continue;
    if (!first) joined += '/';
    joined += unicode::to_utf8(c.text);
    first = false;
  }
  return joined;
}

std::wstring with_new_extension(std::string_view name) {
  return replacement_path(unicode::to_wide(name)).native();
}

}  // namespace

bool is_suite_file_name(std::wstring_view name) {
  std::vector<std::wstring> names{std::wstring(kUninstallerName), with_new_extension(unicode::to_utf8(kUninstallerName)),
                                  std::wstring(nuvra_core::kDefaultSettingsFileName), std::wstring(kWriteProbeName)};
  for (const auto app : nuvra_core::ALL_APPS) {
    names.push_back(unicode::to_wide(exe_name(app)));
    names.push_back(with_new_extension(exe_name(app)));
  }
  names.push_back(unicode::to_wide(kShellExtensionFile));
  names.push_back(with_new_extension(kShellExtensionFile));
  for (const auto& known : names) {
    if (same_text_ignoring_case(name, known) || nuvra_core::files::is_sibling_name(name, known)) return true;
  }
  const std::wstring aside = unicode::to_wide(shell_extension_aside_prefix());
  if (name.size() > aside.size() && same_text_ignoring_case(name.substr(0, aside.size()), aside)) {
    return name.substr(aside.size()).find_first_not_of(L"0123456789") == std::wstring_view::npos;
  }
  return false;
}

bool is_icon_name(std::wstring_view name) {
  for (const auto& icon : ICON_FILES) {
    const std::wstring known = unicode::to_wide(icon.name);
    if (same_text_ignoring_case(name, known) || nuvra_core::files::is_sibling_name(name, known)) return true;
  }
  return false;
}

namespace {

// Calls `each` with every entry of the folder (not following links) until it returns false; false
// when the folder cannot be listed or an entry cannot be read.
template <typename Each>
bool for_each_entry(const fs::path& folder, Each each) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileExW(win_path::join(folder, fs::path(L"*")).c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (!each(entry)) {
      ok = false;
      break;
    }
  } while (FindNextFileW(find, &entry));
  if (ok && GetLastError() != ERROR_NO_MORE_FILES) ok = false;
  FindClose(find);
  return ok;
}

bool is_plain_file(const WIN32_FIND_DATAW& entry) {
  return !(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

// Rounds value / 2^shift to the nearest integer, a tie going to the even one.
std::uint64_t round_shifted(std::uint64_t value, unsigned shift) {
  const std::uint64_t q = value >> shift;
  const std::uint64_t rem = value & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return (rem > half || (rem == half && (q & 1))) ? q + 1 : q;
}

}  // namespace

std::optional<fs::path> installed_location() {
  DWORD size = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKey).c_str(), L"InstallLocation", RRF_RT_REG_SZ,
                   nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Two spare units so that a value stored without its NUL still ends.
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
  DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKey).c_str(), L"InstallLocation", RRF_RT_REG_SZ,
                   nullptr, buffer.data(), &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  buffer.back() = L'\0';
  const std::string text = unicode::to_utf8(buffer.data());
  if (text.empty()) return std::nullopt;
  fs::path location(unicode::to_wide(text));
  if (!path_exists(win_path::join(location, fs::path(std::wstring(kUninstallerName))))) return std::nullopt;
  return location;
}

fs::path default_install_dir() {
  if (auto location = installed_location()) return *location;
  // From the system: the elevated program must not take the user's environment for it.
  return win_path::join(program_files_dir(), fs::path(std::wstring(kSuiteFolderName)));
}

fs::path normalize_install_dir(std::string_view folder) {
  const fs::path path(unicode::to_wide(folder));
  const auto name = win_path::file_name(path);
  if (name && is_suite_folder_name(*name)) return path;
  if (path_exists(win_path::join(path, fs::path(std::wstring(kUninstallerName))))) return path;
  if (holds_only_suite_files(path)) return path;
  if (win_path::parent(path) && name && !dir_has_entries(path)) return path;
  return win_path::join(path, fs::path(std::wstring(kSuiteFolderName)));
}

bool holds_only_suite_files(const fs::path& folder) {
  bool any = false;
  const auto icons = win_path::join(folder, fs::path(kIconsFolderName));
  const bool listed = for_each_entry(folder, [&](const WIN32_FIND_DATAW& entry) {
    any = true;
    if (is_plain_file(entry)) return is_suite_file_name(entry.cFileName);
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        !same_text_ignoring_case(entry.cFileName, kIconsFolderName)) {
      return false;
    }
    return for_each_entry(icons, [](const WIN32_FIND_DATAW& icon) { return is_plain_file(icon) && is_icon_name(icon.cFileName); });
  });
  return listed && any;
}

bool dir_has_entries(const fs::path& folder) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileExW(win_path::join(folder, fs::path(L"*")).c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  for (;;) {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") {
      found = true;
      break;
    }
    if (!FindNextFileW(find, &entry)) {
      // An entry that cannot be read is still an entry.
      found = GetLastError() != ERROR_NO_MORE_FILES;
      break;
    }
  }
  FindClose(find);
  return found;
}

StepResult validate_install_dir(std::string_view folder, std::uint64_t required, Lang lang) {
  StepResult path = validate_install_path(folder, lang);
  if (!path.ok()) return path;
  return check_free_space(free_space(fs::path(unicode::to_wide(folder))), required, lang);
}

StepResult validate_install_path(std::string_view folder, Lang lang) {
  const fs::path path(unicode::to_wide(folder));

  // A \\.\ device path or a \\?\ name that is neither a drive nor a share is no folder to install into.
  // "//?/" and "\\?/" are read as device paths too, though they look like a share on a server "?".
  const auto prefix = win_path::parse_prefix(path.native());
  const bool device = prefix && (prefix->kind == win_path::PrefixKind::DeviceNs ||
                                 prefix->kind == win_path::PrefixKind::Verbatim ||
                                 (prefix->kind == win_path::PrefixKind::Unc && (prefix->first == L"?" || prefix->first == L".")));
  if (folder.empty() || !win_path::is_absolute(path) || !prefix || device) {
    return StepResult::failure(
        pick(lang, "Hãy nhập một thư mục đầy đủ, ví dụ D:\\Ung dung.", "Enter a full folder path, e.g. D:\\Apps."));
  }

  const auto invalid_character = [lang](wchar_t c) {
    return StepResult::failure(std::string(pick(lang, "Tên thư mục không được chứa ký tự", "Folder names cannot contain")) +
                               " \u201C" + unicode::to_utf8(std::wstring(1, c)) + "\u201D.");
  };
  // The prefix's own ":" and "?" are its syntax, but a control character or a "%" is wrong anywhere:
  // a "%" would be taken for a placeholder in every registered command line.
  for (const wchar_t c : std::wstring_view(path.native()).substr(0, prefix->length)) {
    if (is_control(c) || c == L'%') return invalid_character(c);
  }
  const std::string body = body_text(path);
  const std::wstring wide_body = unicode::to_wide(body);
  for (const wchar_t c : wide_body) {
    if (is_forbidden(c)) return invalid_character(c);
  }

  std::size_t start = 0;
  while (start <= body.size()) {
    const std::size_t end = std::min(body.find('/', start), body.size());
    if (end > start && (body[end - 1] == ' ' || body[end - 1] == '.')) {
      return StepResult::failure(pick(lang, "Tên thư mục không được kết thúc bằng dấu cách hoặc dấu chấm.",
                                      "Folder names cannot end with a space or a dot."));
    }
    start = end + 1;
  }

  for (const auto& c : win_path::components(path)) {
    if (c.kind != win_path::ComponentKind::Normal || !is_device_name(c.text)) continue;
    const std::string name = unicode::to_utf8(c.text);
    return StepResult::failure(
        pick(lang, "\u201C" + name + "\u201D là tên Windows dành cho thiết bị. Hãy đặt tên thư mục khác.",
             "\u201C" + name + "\u201D is a name Windows keeps for a device. Choose another folder name."));
  }

  for (const auto& c : win_path::components(path)) {
    if (c.kind == win_path::ComponentKind::Normal && c.text.size() > kMaxComponent) {
      return StepResult::failure(pick(lang, "Tên thư mục không được dài quá 255 ký tự.",
                                      "Folder names cannot be longer than 255 characters."));
    }
  }
  if (const std::size_t longest = max_install_path_length(); path.native().size() > longest) {
    const std::string most = std::to_string(longest), has = std::to_string(path.native().size());
    return StepResult::failure(pick(
        lang,
        "Đường dẫn thư mục dài quá: để còn chỗ cho tên các tệp của Nuvra Office, nó chỉ được dài tối đa " + most +
            " ký tự (đường dẫn này có " + has + ").",
        "The folder path is too long: to leave room for the names of the Nuvra Office files, it can be at most " + most +
            " characters (this one has " + has + ")."));
  }

  const fs::path root = win_path::topmost(path);
  if (!path_exists(root)) {
    return StepResult::failure(std::string(pick(lang, "Không tìm thấy ổ đĩa", "Drive not found:")) + " " +
                               win_path::display(root));
  }

  if (is_file(path)) {
    return StepResult::failure(
        pick(lang, "Đường dẫn này là một tệp, không phải thư mục.", "This path is a file, not a folder."));
  }

  // An empty SystemRoot names no folder; taken as a folder it would start every path.
  if (const auto system_root = env_var(L"SystemRoot"); system_root && !system_root->empty()) {
    if (win_path::starts_with_folder(path, fs::path(*system_root)) || inside_same_folder(path, fs::path(*system_root))) {
      return StepResult::failure(pick(lang, "Không cài vào thư mục Windows. Hãy chọn thư mục khác.",
                                      "Cannot install into the Windows folder. Choose another folder."));
    }
  }

  if (link_on_path(path)) {
    return StepResult::failure(pick(lang,
                                    "Thư mục này hoặc một thư mục chứa nó là liên kết tới nơi khác. Hãy chọn một thư mục thật.",
                                    "This folder, or a folder above it, is a link to another place. Choose a real folder."));
  }

  return StepResult::success();
}

std::size_t max_install_path_length() {
  // The folder, a separator, the longest name and what a write beside a taken name adds.
  return kMaxWrittenPath - 1 - longest_written_name() - kBesideNameReserve;
}

StepResult check_free_space(std::optional<std::uint64_t> free, std::uint64_t required, Lang lang) {
  if (!free || *free >= required) return StepResult::success();
  return StepResult::failure(
      std::string(pick(lang, "Ổ đĩa không đủ chỗ trống. Hãy giải phóng bớt hoặc chọn ổ khác",
                       "Not enough free space on this drive. Free some up or choose another drive")) +
      " (" + format_size(*free, lang) + " / " + format_size(required, lang) + ")");
}

std::optional<std::uint64_t> free_space(const fs::path& path) {
  fs::path current = path;
  while (!is_folder(current)) {
    auto up = win_path::parent(current);
    if (!up) return std::nullopt;
    current = std::move(*up);
  }
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(current.c_str(), &available, nullptr, nullptr)) return std::nullopt;
  return available.QuadPart;
}

std::string format_size(std::uint64_t bytes, Lang lang) {
  // The byte count as a double, then exact arithmetic on the integer that double holds: its
  // parts above and below 2^30 are exact, so rounding decides on the true value.
  const double value = static_cast<double>(bytes);
  const double gib_whole = std::floor(std::ldexp(value, -30));
  const auto below = static_cast<std::uint64_t>(value - std::ldexp(gib_whole, 30));
  const auto whole = static_cast<std::uint64_t>(gib_whole);

  std::string text;
  if (whole == 0) {
    text = std::to_string(round_shifted(below, 20)) + " MB";
  } else {
    // Tenths of a GiB: whole * 10 plus the rounded tenths of the part below 2^30.
    const std::uint64_t tenths = whole * 10 + round_shifted(below * 10, 30);
    text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " GB";
  }
  if (lang == Lang::Vi) {
    for (char& c : text) {
      if (c == '.') c = ',';
    }
  }
  return text;
}

}  // namespace nuvra_setup
