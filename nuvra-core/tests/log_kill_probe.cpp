// Writes an info, a warning and an error record, then creates the file named by its argument and
// waits to be killed: the test finds out which records outlived the process.
#include <windows.h>

#include "log/log.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  nuvra_core::log::setup_from_env();
  nuvra_core::log::info(nuvra_core::log::kInstallTarget, "bản ghi thường");
  nuvra_core::log::warn(nuvra_core::log::kSettingsTarget, "cảnh báo trước khi bị dừng");
  nuvra_core::log::error(nuvra_core::log::kSetupTarget, "bước Some(Registry) lỗi: Disk full.");
  HANDLE marker = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (marker == INVALID_HANDLE_VALUE) return 3;
  CloseHandle(marker);
  Sleep(INFINITE);
  return 0;
}
