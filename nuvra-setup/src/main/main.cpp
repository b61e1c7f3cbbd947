// The setup program's entry.
#include <windows.h>

#include "log/log.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  nuvra_core::log::setup_from_env();
  return 0;
}
