/*
 * Finds system folders, builds command lines that Windows argument parsing reads back unchanged,
 * and runs programs with their output captured. run_and_capture checks the path, gives the child
 * NUL as input plus two pipes, and lets it inherit only those three handles. It drains standard
 * error on a helper thread and standard output on the calling thread, then waits for the child to
 * exit. run_captured turns that outcome into a StepResult.
 */
#include "install/process.hpp"

#include <windows.h>

#include "files/file_io.hpp"
#include "files/win_path.hpp"
#include "texts/text_trim.hpp"
#include "unicode/utf.hpp"
#include "win32_floor/handle.hpp"

namespace nuvra_setup {

using namespace nuvra_core::files;

namespace fs = std::filesystem;

namespace {

using win32_floor::Handle;

void drain(HANDLE pipe, std::string& out) {
  char buffer[16 * 1024];
  for (;;) {
    DWORD got = 0;
    // Ends when ReadFile fails, as it does once every write end of the pipe is closed, or when it
    // reports zero bytes.
    if (!ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) || got == 0) return;
    out.append(buffer, got);
  }
}

// Lives on run_and_capture's stack; the thread that reads it is waited for before that function
// returns.
struct DrainJob {
  HANDLE pipe;
  std::string* out;
};

DWORD WINAPI drain_thread(void* param) {
  auto* job = static_cast<DrainJob*>(param);
  drain(job->pipe, *job->out);
  return 0;
}

fs::path folder_from(UINT (*query)(wchar_t*, UINT)) {
  std::wstring buffer(MAX_PATH, L'\0');
  UINT n = query(buffer.data(), static_cast<UINT>(buffer.size()));
  // A result not below the buffer size is the size needed including the terminator, e.g. 300 for a
  // 299-character path; the retry fills a buffer that large.
  if (n >= buffer.size()) {
    buffer.assign(n, L'\0');
    n = query(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  if (n == 0 || n >= buffer.size()) return {};
  buffer.resize(n);
  return fs::path(buffer);
}

UINT query_system(wchar_t* b, UINT n) { return GetSystemDirectoryW(b, n); }
UINT query_windows(wchar_t* b, UINT n) { return GetSystemWindowsDirectoryW(b, n); }

}  // namespace

fs::path system_dir() { return folder_from(query_system); }
fs::path windows_dir() { return folder_from(query_windows); }

fs::path system_tool(std::wstring_view relative) {
  const fs::path dir = system_dir();
  if (dir.empty()) return {};
  return win_path::join(dir, fs::path(std::wstring(relative)));
}

std::wstring quote_argument(std::wstring_view arg) {
  // Non-empty text with no space, tab, newline, vertical tab or quote passes unchanged. Anything
  // else, including the empty argument, is wrapped in quotes, so an empty argument becomes a pair
  // of quotes.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) return std::wstring(arg);
  std::wstring out = L"\"";
  for (std::size_t i = 0;; ++i) {
    std::size_t backslashes = 0;
    while (i < arg.size() && arg[i] == L'\\') ++backslashes, ++i;
    if (i == arg.size()) {
      // Doubled so that the closing quote stays a quote.
      out.append(backslashes * 2, L'\\');
      break;
    }
    // Backslashes count only before a quote: there they are doubled and one more escapes the
    // quote, so a\"b becomes "a\\\"b". Elsewhere they are copied as they are.
    if (arg[i] == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    out.push_back(arg[i]);
  }
  out.push_back(L'"');
  return out;
}

std::wstring command_line(const Command& command) {
  // The program name is read up to the next quote, without escapes; a path holds no quote.
  std::wstring line = L"\"" + command.program.native() + L"\"";
  for (const auto& arg : command.args) {
    line += L' ';
    line += quote_argument(arg);
  }
  return line;
}

CapturedRun run_and_capture(const Command& command) {
  CapturedRun run;
  const auto fail = [&](std::error_code ec) {
    run.start_error = io_error_string(ec);
    return run;
  };
  if (!win_path::is_absolute(command.program)) {
    return fail({ERROR_BAD_PATHNAME, std::system_category()});
  }

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Standard input reads from NUL, so a child that asks for input sees end of file at once.
  Handle in(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                             0, nullptr));
  if (!in) return fail(last_error());
  Handle out_r, out_w, err_r, err_w;
  if (!CreatePipe(out_r.out(), out_w.out(), &inherit, 0)) return fail(last_error());
  if (!CreatePipe(err_r.out(), err_w.out(), &inherit, 0)) return fail(last_error());
  SetHandleInformation(out_r.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_r.get(), HANDLE_FLAG_INHERIT, 0);

  // Only these three handles go to the child, whatever else is inheritable in this process.
  HANDLE inherited[] = {in.get(), out_w.get(), err_w.get()};
  // The first call only reports the size for one attribute; the list is then built in that
  // storage, and AttrGuard deletes it on every later return.
  SIZE_T attr_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attr_size);
  std::vector<unsigned char> attr_storage(attr_size);
  auto* attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attr_storage.data());
  if (!InitializeProcThreadAttributeList(attrs, 1, 0, &attr_size)) return fail(last_error());
  struct AttrGuard {
    LPPROC_THREAD_ATTRIBUTE_LIST a;
    ~AttrGuard() { DeleteProcThreadAttributeList(a); }
  } attr_guard{attrs};
  if (!UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr,
                                 nullptr)) {
    return fail(last_error());
  }

  // Standard error is drained on a thread of its own while this one drains standard output:
  // a child that fills either pipe never waits on us.
  DrainJob err_job{err_r.get(), &run.err};
  // The reader starts before the process. If the process fails to start, closing err_w below ends
  // its pipe, so the thread still finishes.
  Handle reader(CreateThread(nullptr, 0, drain_thread, &err_job, 0, nullptr));
  if (!reader) return fail(last_error());

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof si;
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = in.get();
  si.StartupInfo.hStdOutput = out_w.get();
  si.StartupInfo.hStdError = err_w.get();
  si.lpAttributeList = attrs;
  PROCESS_INFORMATION pi{};
  std::wstring line = command_line(command);
  const BOOL started =
      CreateProcessW(command.program.c_str(), line.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT, nullptr,
                     nullptr, &si.StartupInfo, &pi);
  const std::error_code start_ec = started ? std::error_code{} : last_error();
  // Our copies of the child's ends go, so the pipes end when the child's do.
  in.reset();
  out_w.reset();
  err_w.reset();

  // Only after the child's standard output ends does this thread wait for the error reader and
  // then for the process.
  if (started) drain(out_r.get(), run.out);
  WaitForSingleObject(reader.get(), INFINITE);
  if (!started) return fail(start_ec);

  Handle process(pi.hProcess), thread(pi.hThread);
  WaitForSingleObject(process.get(), INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  run.exit_code = code;
  return run;
}

StepResult run_captured(const Command& command, std::string_view label) {
  const CapturedRun run = run_and_capture(command);
  if (run.start_error) return StepResult::failure(std::string(label) + ": " + *run.start_error);
  if (run.exit_code == 0) return StepResult::success();
  // Output and errors are decoded with ill-formed UTF-8 replaced and joined without a separator;
  // trimming applies to the whole message, label included.
  const std::string message =
      std::string(label) + ": " + unicode::utf8_lossy(run.out) + unicode::utf8_lossy(run.err);
  return StepResult::failure(std::string(nuvra_core::trim_white_space(message)));
}

}  // namespace nuvra_setup
