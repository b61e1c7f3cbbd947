#pragma once
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Puts files and folders beside the running test program (and in its "payload" subfolder) and
// removes them again at scope end. Each test program that uses it needs a folder of its own.
class BesideProgram {
 public:
  BesideProgram() {
    std::wstring buf(32768, L'\0');
    buf.resize(GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size())));
    folder_ = std::filesystem::path(buf).parent_path();
  }
  ~BesideProgram() {
    std::error_code ec;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) std::filesystem::remove(*it, ec);
    std::filesystem::remove(folder_ / L"payload", ec);  // only when empty
  }
  BesideProgram(const BesideProgram&) = delete;
  BesideProgram& operator=(const BesideProgram&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  std::filesystem::path file(const std::filesystem::path& relative, std::string_view bytes) {
    const auto path = folder_ / relative;
    make_parent(path);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    made_.push_back(path);
    return path;
  }

  std::filesystem::path dir(const std::filesystem::path& relative) {
    const auto path = folder_ / relative;
    make_parent(path);
    std::filesystem::create_directory(path);
    made_.push_back(path);
    return path;
  }

 private:
  void make_parent(const std::filesystem::path& path) {
    if (path.parent_path() != folder_ && std::filesystem::create_directory(path.parent_path()))
      made_.push_back(path.parent_path());
  }

  std::filesystem::path folder_;
  std::vector<std::filesystem::path> made_;
};
