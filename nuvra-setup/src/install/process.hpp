#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "install/install_request.hpp"

// Starting external programs. The setup program runs elevated, often from a Downloads folder:
// a program is always named by its full path (system tools under the system folder), so no
// search order can pick up a file planted beside the setup program or in the current folder.
namespace nuvra_setup {

struct Command {
  std::filesystem::path program;   // full path; a relative path is refused
  std::vector<std::wstring> args;  // each quoted on its own
};

// The system folder (System32) and the Windows folder; empty if the system cannot say.
std::filesystem::path system_dir();
std::filesystem::path windows_dir();

// A program in the system folder, e.g. system_tool(L"reg.exe").
std::filesystem::path system_tool(std::wstring_view relative);

// One argument quoted so that the C runtime and CommandLineToArgvW read it back unchanged.
std::wstring quote_argument(std::wstring_view arg);
// The program in quotes, then each argument quoted, separated by spaces.
std::wstring command_line(const Command& command);

struct CapturedRun {
  std::optional<std::string> start_error;  // the program could not be started
  std::uint32_t exit_code = 0;
  std::string out;  // raw bytes of standard output
  std::string err;  // raw bytes of standard error
};

// Runs the command without a console window, standard input at end of file, both output
// pipes drained at once, and waits for it without a time limit.
CapturedRun run_and_capture(const Command& command);

// Success on exit code 0; otherwise "<label>: <output><errors>" trimmed, or "<label>: <error>"
// when the program cannot be started.
StepResult run_captured(const Command& command, std::string_view label);

}  // namespace nuvra_setup
