// The setup program's entry.
#include <windows.h>

#include "main/program.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return nuvra_setup::setup_main(); }
