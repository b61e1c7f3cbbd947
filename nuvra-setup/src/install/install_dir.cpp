#include "install/install_dir.hpp"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "install/env.hpp"
#include "install/file_io.hpp"
#include "install/win_path.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

namespace fs = std::filesystem;

namespace {

const char* pick(Lang lang, const char* vi, const char* en) { return lang == Lang::Vi ? vi : en; }

bool is_suite_folder_name(std::wstring_view name) {
  if (name.size() != kSuiteFolderName.size()) return false;
  const auto lower = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; };
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (lower(name[i]) != lower(kSuiteFolderName[i])) return false;
  }
  return true;
}

bool is_forbidden(wchar_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || c == L'"' || c == L'*' || c == L':' || c == L'<' ||
         c == L'>' || c == L'?' || c == L'|';
}

// The components after the prefix and root, as text, joined with "/".
std::string body_text(const fs::path& path) {
  std::string joined;
  bool first = true;
  for (const auto& c : win_path::components(path)) {
    if (c.kind == win_path::ComponentKind::Prefix || c.kind == win_path::ComponentKind::RootDir) continue;
    if (!first) joined += '/';
    joined += nuvra_core::to_utf8(c.text);
    first = false;
  }
  return joined;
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
  const std::string text = nuvra_core::to_utf8(buffer.data());
  if (text.empty()) return std::nullopt;
  fs::path location(nuvra_core::to_wide(text));
  if (!path_exists(win_path::join(location, fs::path(std::wstring(kUninstallerName))))) return std::nullopt;
  return location;
}

fs::path default_install_dir() {
  if (auto location = installed_location()) return *location;
  auto base = env_var(L"ProgramW6432");
  if (!base) base = env_var(L"ProgramFiles");
  if (!base) base = L"C:\\Program Files";
  return win_path::join(fs::path(*base), fs::path(std::wstring(kSuiteFolderName)));
}

fs::path normalize_install_dir(std::string_view folder) {
  const fs::path path(nuvra_core::to_wide(folder));
  const auto name = win_path::file_name(path);
  if (name && is_suite_folder_name(*name)) return path;
  if (path_exists(win_path::join(path, fs::path(std::wstring(kUninstallerName))))) return path;
  if (win_path::parent(path) && name && !dir_has_entries(path)) return path;
  return win_path::join(path, fs::path(std::wstring(kSuiteFolderName)));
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
  return check_free_space(free_space(fs::path(nuvra_core::to_wide(folder))), required, lang);
}

StepResult validate_install_path(std::string_view folder, Lang lang) {
  const fs::path path(nuvra_core::to_wide(folder));

  if (folder.empty() || !win_path::is_absolute(path)) {
    return StepResult::failure(
        pick(lang, "Hãy nhập một thư mục đầy đủ, ví dụ D:\\Ung dung.", "Enter a full folder path, e.g. D:\\Apps."));
  }

  const std::string body = body_text(path);
  const std::wstring wide_body = nuvra_core::to_wide(body);
  for (const wchar_t c : wide_body) {
    if (is_forbidden(c)) {
      return StepResult::failure(std::string(pick(lang, "Tên thư mục không được chứa ký tự",
                                                  "Folder names cannot contain")) +
                                 " \u201C" + nuvra_core::to_utf8(std::wstring(1, c)) + "\u201D.");
    }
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
    if (win_path::starts_with(path, fs::path(*system_root))) {
      return StepResult::failure(pick(lang, "Không cài vào thư mục Windows. Hãy chọn thư mục khác.",
                                      "Cannot install into the Windows folder. Choose another folder."));
    }
  }

  return StepResult::success();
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
