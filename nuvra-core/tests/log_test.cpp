/*
 * Tests the log module through log::Capture, which collects the records written while it is alive,
 * each with its target string, level and text. The tests check target names, scoping and the
 * filtering of Debug. The last test starts log_kill_probe.exe from this program's folder with its
 * standard output and error sent to a file. It waits for the marker file the probe creates after
 * logging, kills the probe, and looks for every record in that file.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "log/log.hpp"
#include "test_support.hpp"

using namespace nuvra_core;

TEST(Log, CaptureSeesRecordsWithTargetAndLevel) {
  log::setup_from_env();
  log::Capture capture;
  log::warn(log::kSettingsTarget, "C:\\x\\settings.toml không hợp lệ (lỗi); dùng mặc định");
  log::error(log::kSetupTarget, "Bước thất bại");
  log::info(log::kInstallTarget, "Đã gỡ cài đặt");
  // Each target constant appears here as its string: kSettingsTarget as "nuvra_core::settings",
  // kSetupTarget as "nuvra_setup", kInstallTarget as "nuvra_setup::install".
  const std::vector<log::Record> expected{
      {"nuvra_core::settings", log::Level::Warn, "C:\\x\\settings.toml không hợp lệ (lỗi); dùng mặc định"},
      {"nuvra_setup", log::Level::Error, "Bước thất bại"},
      {"nuvra_setup::install", log::Level::Info, "Đã gỡ cài đặt"},
  };
  EXPECT_EQ(capture.records(), expected);
  EXPECT_EQ(capture.of(log::kSetupTarget).size(), 1u);
}

TEST(Log, CaptureEndsWithItsScope) {
  log::setup_from_env();
  { log::Capture first; }
  log::Capture second;
  log::info(log::kIconsTarget, "x");
  EXPECT_EQ(second.records().size(), 1u);
}

TEST(Log, DebugIsFilteredByDefault) {
  log::setup_from_env();
  log::Capture capture;
  // Written directly at Debug after setup_from_env, the record never reaches the capture.
  log::write(log::kSetupTarget, log::Level::Debug, "hidden");
  EXPECT_TRUE(capture.records().empty());
}

// A process killed right after its records were written still leaves them on standard error.
TEST(Log, RecordsOutliveAKilledProcess) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::filesystem::path here = std::filesystem::path(self).parent_path();
  const test_support::TempDir dir(L"log-kill");
  const std::filesystem::path err = dir / L"stderr.txt", marker = dir / L"written";

  // The handle is made inheritable so the probe, started with inheritance on, writes its standard
  // error into the file.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  std::wstring command = L"\"" + (here / L"log_kill_probe.exe").wstring() + L"\" \"" + marker.wstring() + L"\"";
  STARTUPINFOW si{sizeof si};
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out;
  si.hStdError = out;
  PROCESS_INFORMATION pi{};
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // The parent drops its copy at once; the probe keeps the inherited one until it is killed.
  CloseHandle(out);
  ASSERT_TRUE(started);
  // Polls every 100 ms for up to 600 rounds, about a minute, for the marker the probe creates only
  // after its three records.
  for (int i = 0; i < 600 && !std::filesystem::exists(marker); ++i) Sleep(100);
  EXPECT_TRUE(std::filesystem::exists(marker));
  // The probe runs no shutdown code, so only what reached the file before this call can be found.
  TerminateProcess(pi.hProcess, 9);
  // Waits for the exit so the probe's handle to the file is closed before it is read.
  WaitForSingleObject(pi.hProcess, 30000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  std::stringstream text;
  text << std::ifstream(err, std::ios::binary).rdbuf();
  const std::string log = text.str();
  for (const char* record : {"bản ghi thường", "cảnh báo trước khi bị dừng", "bước Some(Registry) lỗi: Disk full."})
    EXPECT_NE(log.find(record), std::string::npos) << record << " is missing from:\n" << log;
}
