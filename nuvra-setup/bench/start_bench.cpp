// Times how long a program takes from its start to its first visible window, and measures its
// private memory once it has been idle for two seconds; the program is then ended. Any program can
// be timed, so that the setup program can be compared with one the system brings:
//   scripts/with-display scripts/wine-run build/nuvra-setup/nuvra_start_bench.exe [runs] program [arguments]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "figures.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Search {
  DWORD pid = 0;
  bool found = false;
};

BOOL CALLBACK visible_window_of(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->pid && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}


std::wstring quoted(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
  std::wstring out = L"\"";
  for (wchar_t c : word) {
    if (c == L'"') out += L'\\';
    out += c;
  }
  return out + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int first = 1;
  int runs = 5;
  if (argc > 2 && std::wcstol(argv[1], nullptr, 10) > 0) {
    runs = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
    first = 2;
  }
  if (first >= argc) {
    std::printf("usage: nuvra_start_bench [runs] program [arguments]\n");
    return 2;
  }
  std::wstring command;
  for (int i = first; i < argc; ++i) command += (i > first ? L" " : L"") + quoted(argv[i]);

  std::vector<double> start_ms, idle_mib;
  for (int run = 0; run < runs; ++run) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::wstring line = command;
    const auto t0 = Clock::now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      std::printf("cannot start the program (error %lu)\n", GetLastError());
      return 1;
    }
    Search search{pi.dwProcessId};
    while (!search.found && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT &&
           Clock::now() - t0 < std::chrono::seconds(30)) {
      EnumWindows(visible_window_of, reinterpret_cast<LPARAM>(&search));
      if (!search.found) Sleep(1);
    }
    const double ms = ms_since(t0);
    if (!search.found) {
      std::printf("run %d: no window came\n", run + 1);
      TerminateProcess(pi.hProcess, 1);
      return 1;
    }
    Sleep(2000);
    const double mib = double(private_bytes(pi.hProcess)) / (1024.0 * 1024.0);
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    start_ms.push_back(ms);
    idle_mib.push_back(mib);
    std::printf("run %d: first window after %.1f ms, private memory after 2 s idle %.1f MiB\n", run + 1, ms, mib);
  }
  std::printf("median of %d: first window after %.1f ms, idle private memory %.1f MiB\n", runs, median(start_ms),
              median(idle_mib));
  return 0;
}
