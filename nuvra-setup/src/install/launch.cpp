/*
 * Starts programs without waiting: start_detached builds the command line, passes on this
 * process's standard handles and closes the new process's handles at once.
 * relaunch_uninstaller_copy uses it to run a uniquely named copy of the running program from a
 * private temporary folder. open_in_explorer uses it to start File Explorer on a path.
 */
#include "install/launch.hpp"

#include <windows.h>

#include <string>

#include "files/file_io.hpp"
#include "files/win_path.hpp"
#include "install/private_temp.hpp"
#include "install/process.hpp"
#include "install/running_program.hpp"
#include "log/log.hpp"
#include "texts/clock.hpp"
#include "unicode/utf.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace fs = std::filesystem;

namespace {

// Starts the program and lets it run on its own; the error when it cannot be started.
std::error_code start_detached(const fs::path& program, const std::vector<std::wstring>& args) {
  // An empty program is reported as file not found rather than handed to CreateProcessW.
  // open_in_explorer passes one when the Windows folder is unknown.
  if (program.empty()) return {ERROR_FILE_NOT_FOUND, std::system_category()};
  std::wstring line = command_line(Command{program, args});
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  // Handles are inherited (TRUE) so the standard handles set in si reach the child. The line is
  // passed as writable data because CreateProcessW may modify its command-line buffer.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    return last_error();
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return {};
}

}  // namespace

bool relaunch_uninstaller_copy(std::string_view dir) {
  const auto program = running_program_path();
  if (!program) return false;
  // The current seconds count makes each run's name distinct; for example, at time 123 the name
  // ends in -123.exe.
  const std::wstring name = L"nuvra-office-go-cai-dat-" + std::to_wstring(nuvra_core::unix_now_secs()) + L".exe";
  auto copy = copy_to_private_temp(name, *program);
  if (!copy.file) return false;
  if (const auto error = start_detached(copy.file->path(), {L"--uninstall", L"--dir", unicode::to_wide(dir)})) {
    nuvra_core::log::warn(nuvra_core::log::kInstallTarget,
                          "không chạy được bản chép của trình gỡ (" + io_error_string(error) + "); gỡ tại chỗ");
    return false;  // the copy and its folder go with `copy`
  }
  // The copy removes itself at the next restart (uninstall_task).
  copy.file->release();
  return true;
}

void open_in_explorer(const fs::path& path) {
  const fs::path windows = windows_dir();
  const fs::path explorer = windows.empty() ? fs::path() : win_path::join(windows, L"explorer.exe");
  // A failure is only logged, and the caller learns nothing of it.
  if (const auto error = start_detached(explorer, {path.native()})) {
    nuvra_core::log::error(nuvra_core::log::kInstallTarget,
                           "không mở được " + win_path::display(path) + ": " + io_error_string(error));
  }
}

}  // namespace nuvra_setup
