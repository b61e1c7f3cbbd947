// A stand-in for the setup program around the uninstall's relaunch.
//   relaunch_probe relaunch <dir>   calls relaunch_uninstaller_copy; exit code 0 when started
//   relaunch_probe --uninstall --dir <dir>   (the copy) uninstalls <dir> without running reg,
//       then writes its own path and arguments (each followed by a NUL) to
//       NUVRA_RELAUNCH_LOG
#include <windows.h>

#include <string>

#include "install/launch.hpp"
#include "install/running_program.hpp"
#include "install/uninstall.hpp"
#include "log/log.hpp"
#include "unicode/utf.hpp"

namespace {

std::wstring env(const wchar_t* name) {
  wchar_t buffer[4096];
  const DWORD n = GetEnvironmentVariableW(name, buffer, 4096);
  return n > 0 && n < 4096 ? std::wstring(buffer, n) : std::wstring();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  nuvra_core::log::setup_from_env();
  const std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"relaunch" && argc > 2) {
    return nuvra_setup::relaunch_uninstaller_copy(unicode::to_utf8(argv[2])) ? 0 : 1;
  }
  if (mode == L"--uninstall" && argc > 3) {
    nuvra_setup::uninstall_with(unicode::to_utf8(argv[3]), nuvra_core::Lang::En, [](const auto&) {});
    std::string record = unicode::to_utf8(nuvra_setup::running_program_path().value_or(L"").native()) + '\0';
    for (int i = 1; i < argc; ++i) record += unicode::to_utf8(argv[i]) + '\0';
    const std::wstring log = env(L"NUVRA_RELAUNCH_LOG");
    HANDLE h = CreateFileW(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 3;
    DWORD written = 0;
    WriteFile(h, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(h);
    return 0;
  }
  return 9;
}
