// Stands in for a system tool (PowerShell, reg) that is handed a file as its last argument.
// NUVRA_PROBE_LOG: a file to write the arguments (each followed by a NUL), "--", the handed
// file's bytes, "--" and whether writing or deleting the file was refused while it ran.
// NUVRA_PROBE_ARGS_LOG: a file to which one line is appended per run: the arguments, each ended by
// U+001F. NUVRA_PROBE_OUT: written to standard output. NUVRA_PROBE_EXIT: the exit code (default 0).
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "unicode/utf.hpp"

namespace {

std::wstring env(const wchar_t* name) {
  wchar_t buffer[4096];
  const DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
  return n > 0 && n < 4096 ? std::wstring(buffer, n) : std::wstring();
}

std::string read_all(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<unreadable>";
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(h);
  return bytes;
}

bool write_refused(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return true;
  CloseHandle(h);
  return false;
}

void put(HANDLE h, const std::string& bytes) {
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring log = env(L"NUVRA_PROBE_LOG");
  if (!log.empty()) {
    std::string record;
    for (int i = 1; i < argc; ++i) record += unicode::to_utf8(argv[i]) + '\0';
    const std::wstring handed = argc > 1 ? argv[argc - 1] : L"";
    record += "--";
    record += read_all(handed);
    record += "--";
    const bool locked = write_refused(handed) && !DeleteFileW(handed.c_str());
    record += locked ? "locked" : "open";
    HANDLE h = CreateFileW(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      put(h, record);
      CloseHandle(h);
    }
  }
  const std::wstring args_log = env(L"NUVRA_PROBE_ARGS_LOG");
  if (!args_log.empty()) {
    std::string line;
    for (int i = 1; i < argc; ++i) line += unicode::to_utf8(argv[i]) + '\x1f';
    line += '\n';
    HANDLE h = CreateFileW(args_log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      put(h, line);
      CloseHandle(h);
    }
  }
  put(GetStdHandle(STD_OUTPUT_HANDLE), unicode::to_utf8(env(L"NUVRA_PROBE_OUT")));
  const std::wstring code = env(L"NUVRA_PROBE_EXIT");
  return code.empty() ? 0 : _wtoi(code.c_str());
}
