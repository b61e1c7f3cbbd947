// The setup program's entry.
#include <windows.h>

#include "main/program.hpp"
#include "win32/system.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Runs elevated, usually from a Downloads folder: DLLs that Windows or the shell load by name at
  // run time must come from the system folder, never from beside the program or the current folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Workers may still be busy when the window closes: the process ends without the C++ teardown.
  gui::win32::end_process(nuvra_setup::setup_main());
}
