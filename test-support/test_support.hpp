#pragma once
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "folder_link.hpp"
#include "unicode/utf.hpp"

// Small helpers shared by the tests of the core, the suite's widgets, the install engine and the
// wizard.
namespace test_support {

namespace fs = std::filesystem;

// A path written in UTF-8, as the tests spell their Vietnamese names.
inline fs::path P(std::string_view utf8) { return fs::path(unicode::to_wide(utf8)); }

inline fs::path exe_dir() {
  wchar_t self[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  return fs::path(std::wstring(self, n)).parent_path();
}

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_text(const fs::path& p, std::string_view text) {
  std::ofstream(p, std::ios::binary) << text;
}

// The folder holds a link (a reparse point) somewhere below it; links are not followed.
inline bool holds_link(const fs::path& folder) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) found = true;
    else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) found = holds_link(folder / std::wstring(name));
  } while (!found && FindNextFileW(find, &entry));
  FindClose(find);
  return found;
}

// A fresh folder under the temporary folder, named after `tag`, removed with everything in it at
// the end. Its name starts with "nuvra-test-", which engine_temp_entries leaves out.
class TempDir {
 public:
  explicit TempDir(std::wstring_view tag = L"t") {
    static int counter = 0;
    // Wine reuses small process numbers from one program to the next, and a folder left by a run
    // that was stopped may hold links: each run's names are its own, so none is ever reused.
    static const unsigned long long run = [] {
      LARGE_INTEGER now{};
      QueryPerformanceCounter(&now);
      return static_cast<unsigned long long>(now.QuadPart) ^ (GetTickCount64() << 20);
    }();
    for (;;) {
      wchar_t suffix[40];
      swprintf(suffix, 40, L"-%lu-%d-%llx", GetCurrentProcessId(), ++counter, run);
      path_ = fs::temp_directory_path() / (L"nuvra-test-" + std::wstring(tag) + suffix);
      if (CreateDirectoryW(path_.c_str(), nullptr)) return;
      if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    std::error_code ec;
    fs::create_directories(path_, ec);  // a temporary folder that is missing itself
  }
  ~TempDir() {
    // A link left inside is removed as a link by the host: Wine's own calls act on what it leads to
    // (and, for a link to a folder above it, never end), and cannot remove one that leads nowhere.
    if (!holds_link(path_)) {
      std::error_code ec;
      fs::remove_all(path_, ec);
      if (GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    }
    const std::wstring host = folder_link_detail::unix_name(path_);
    if (!host.empty()) folder_link_detail::run_host(L"Z:\\bin\\rm", L"/bin/rm -rf \"" + host + L"\"", path_.parent_path());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& name) const { return path_ / name; }

  // Makes the file, with a little content.
  fs::path file(const fs::path& name) const {
    const fs::path p = path_ / name;
    std::ofstream(p, std::ios::binary) << 'x';
    return p;
  }
  fs::path folder(const fs::path& name) const {
    const fs::path p = path_ / name;
    fs::create_directories(p);
    return p;
  }

 private:
  fs::path path_;
};

// Sets an environment variable (or removes it, for none) until the end of the scope.
class EnvGuard {
 public:
  EnvGuard(const wchar_t* name, std::optional<std::wstring> value) : name_(name) {
    wchar_t buffer[32768];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
    if (n > 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND) old_ = std::wstring(buffer, n);
    SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
  }
  ~EnvGuard() { SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> old_;
};

// The temporary folder's entries whose names start with "nuvra-" but are not test folders.
inline std::size_t engine_temp_entries() {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(fs::temp_directory_path())) {
    const auto name = e.path().filename().native();
    if (name.starts_with(L"nuvra-") && !name.starts_with(L"nuvra-test-")) ++n;
  }
  return n;
}

}  // namespace test_support
