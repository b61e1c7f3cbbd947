/*
 * Gives a test a fresh folder under the system temporary folder and removes it, with everything in
 * it, when the object is destroyed. The folder name joins the process id and a count shared by
 * every instance in the process, so test processes running side by side and successive folders in
 * one process get different names. The helpers only build paths, files and folders inside it.
 */
#pragma once
#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "install/file_io.hpp"

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    wchar_t base[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, base);
    // Static, so the count carries across instances: the third TempDir made in process 412 is
    // named nuvra-test-412-2.
    static int counter = 0;
    path_ = std::filesystem::path(base) /
            (L"nuvra-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload keeps the destructor from throwing when something inside is still
    // open or already gone.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const wchar_t* name) const { return path_ / name; }

  // Creates the file with a little content.
  std::filesystem::path file(const wchar_t* name) const {
    const auto p = path_ / name;
    const std::uint8_t b[] = {'x'};
    (void)nuvra_setup::write_file(p, b);
    return p;
  }
  std::filesystem::path folder(const wchar_t* name) const {
    const auto p = path_ / name;
    std::filesystem::create_directories(p);
    return p;
  }

 private:
  std::filesystem::path path_;
};
