/*
 * Tests command-line quoting against the shell's own parser, then runs a helper program beside the
 * test executable to check argument passing, draining both output pipes, an input at its end,
 * failure text and start failures. Runs that could deadlock go through `run_within`, which waits
 * on a worker thread with a time limit. The last test checks that system tools resolve to absolute
 * paths under the system folder.
 */
#include <windows.h>
#include <shellapi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "files/win_path.hpp"
#include "install/process.hpp"
#include "unicode/utf.hpp"

using namespace nuvra_setup;
using namespace nuvra_core::files;
namespace fs = std::filesystem;

namespace {

fs::path probe() {
  wchar_t self[MAX_PATH * 4];
  GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
  // The helper program is looked for in the folder of the running test executable.
  return *win_path::parent(self) / L"process_probe.exe";
}

std::vector<std::wstring> parse_with_shell(const std::wstring& line) {
  int argc = 0;
  // `CommandLineToArgvW` serves as the reference parser; its first element is the program path.
  wchar_t** argv = CommandLineToArgvW(line.c_str(), &argc);
  std::vector<std::wstring> out(argv, argv + argc);
  LocalFree(argv);
  return out;
}

// Runs on a detached thread so that a deadlock fails the test instead of hanging it.
CapturedRun run_within(const Command& command, std::chrono::seconds limit) {
  // The shared pointer keeps the task alive on the detached thread even after a timeout returns
  // from here. The command is captured by copy, so the thread does not refer to the caller's
  // object.
  auto task = std::make_shared<std::packaged_task<CapturedRun()>>([command] { return run_and_capture(command); });
  auto result = task->get_future();
  std::thread([task] { (*task)(); }).detach();
  if (result.wait_for(limit) != std::future_status::ready) {
    ADD_FAILURE() << "the command did not finish";
    // On timeout a default result is returned and the worker thread is left running.
    return {};
  }
  return result.get();
}

}  // namespace

TEST(Process, QuotedArgumentsReadBackUnchanged) {
  const std::vector<std::wstring> args{
      L"plain", L"", L"two words", L"tab\there", L"new\nline", L"a\"b", L"\"", L"\"\"", L"a\\b", L"a\\",
      L"a\\\\", L"two words\\", L"two words\\\\", L"\\\"", L"a\\\"b", L"\\\\\"", L"\\", L"C:\\Program Files\\x\\",
      L"\\\\srv\\share\\", L"%1", L" leading", L"trailing ", L"Tệp ✓ 😀", L"{6F1C2B9E}"};
  for (const auto& arg : args) {
    // The program path contains a space, and "next" follows each argument, so an argument that
    // spills into its neighbour changes the count or the last element.
    const Command command{L"C:\\Program Files\\tool.exe", {arg, L"next"}};
    const auto parsed = parse_with_shell(command_line(command));
    ASSERT_EQ(parsed.size(), 3u) << unicode::to_utf8(arg);
    EXPECT_EQ(parsed[0], L"C:\\Program Files\\tool.exe");
    EXPECT_EQ(parsed[1], arg) << "quoted as " << unicode::to_utf8(quote_argument(arg));
    EXPECT_EQ(parsed[2], L"next");
  }
  EXPECT_EQ(quote_argument(L"plain"), L"plain");
  // Backslashes before the closing quote are doubled, so "a b\" becomes "a b\\" inside quotes and
  // does not escape the quote.
  EXPECT_EQ(quote_argument(L"a b\\"), L"\"a b\\\\\"");
}

TEST(Process, ChildReceivesEachArgumentWhole) {
  const std::vector<std::wstring> args{L"", L"two words\\", L"a\"b", L"C:\\x y\\", L"Tệp 😀"};
  Command command{probe(), {L"args"}};
  command.args.insert(command.args.end(), args.begin(), args.end());
  const CapturedRun run = run_within(command, std::chrono::seconds(60));
  ASSERT_FALSE(run.start_error) << *run.start_error;
  EXPECT_EQ(run.exit_code, 0u);
  std::string expected;
  for (const auto& a : args) expected += unicode::to_utf8(a) + '\0';
  EXPECT_EQ(run.out, expected);
}

TEST(Process, BothPipesAreDrainedTogether) {
  // The probe writes 1 MiB to standard error before any standard output, so reading one pipe to
  // its end before the other would stall both processes.
  const CapturedRun run = run_within({probe(), {L"flood"}}, std::chrono::seconds(60));
  EXPECT_EQ(run.exit_code, 3u);
  EXPECT_EQ(run.err.size(), 1u << 20);
  EXPECT_EQ(run.out.size(), 1u << 20);
}

TEST(Process, StandardInputIsAtItsEnd) {
  EXPECT_TRUE(run_captured({probe(), {L"stdin"}}, "probe").ok());
}

TEST(Process, FailureTextIsLabelThenOutputTrimmed) {
  // The label, a colon and a space come first, then standard output and standard error joined.
  // Only trailing whitespace is trimmed, so the leading "\r\n  " stays.
  EXPECT_EQ(run_captured({probe(), {L"fail"}}, "reg import"),
            StepResult::failure("reg import: \r\n  out text, err text"));
  // Each invalid UTF-8 byte becomes U+FFFD, and the final newline is trimmed.
  EXPECT_EQ(run_captured({probe(), {L"badutf8"}}, "PowerShell"),
            StepResult::failure("PowerShell: bad \uFFFD\uFFFD end"));
}

TEST(Process, ProgramThatCannotStartGivesLabelAndSystemText) {
  const auto missing = run_captured({L"C:\\no\\such\\tool.exe", {}}, "reg import");
  ASSERT_TRUE(missing.error);
  EXPECT_TRUE(missing.error->starts_with("reg import: ")) << *missing.error;
  // The text after the label must not be empty.
  EXPECT_GT(missing.error->size(), std::string("reg import: ").size());

  // A bare name is never searched for, not even in the system folder.
  const auto bare = run_captured({L"reg.exe", {L"query", L"HKLM\\Software"}}, "reg import");
  ASSERT_TRUE(bare.error);
  EXPECT_TRUE(bare.error->starts_with("reg import: ")) << *bare.error;
}

TEST(Process, SystemToolsRunFromTheSystemFolder) {
  const fs::path reg = system_tool(L"reg.exe");
  // The resolved path must lie under the system folder and be absolute; a plain `reg.exe` is
  // refused, as the test above shows.
  EXPECT_TRUE(win_path::starts_with(reg, system_dir()));
  EXPECT_TRUE(win_path::is_absolute(reg));
  EXPECT_TRUE(run_captured({reg, {L"query", L"HKLM\\Software"}}, "reg query").ok());
  const auto failed = run_captured({reg, {L"query", L"HKLM\\Software\\Nuvra No Such Key"}}, "reg query");
  ASSERT_TRUE(failed.error);
  EXPECT_TRUE(failed.error->starts_with("reg query: ")) << *failed.error;
  EXPECT_TRUE(win_path::is_absolute(windows_dir()));
}
