#pragma once
// System services the window shell takes at run time rather than through the import table.
// The elevated program usually starts from a Downloads folder, where a planted DLL named like a
// system DLL that is not a KnownDLL would be loaded first; so such DLLs (dwmapi) are loaded only
// from the system folder, and their absence is tolerated. Newer user32 functions are looked up
// too, so an older user32 only costs the feature, not the start.
#include <windows.h>

#include <string>

#include "win32_floor/system_message.hpp"

namespace gui::win32 {

// The system's text for an error code (GetLastError()).
using win32_floor::error_text;

// Makes the process per-monitor DPI aware (v2) unless its manifest already did.
void enable_per_monitor_dpi();
// The window's DPI; the system DPI when the per-window call is missing.
UINT dpi_of(HWND hwnd);
// A system metric (such as SM_CXICON) at `dpi`; the system DPI's value when the per-DPI call is missing.
int system_metric(int index, UINT dpi);

// DWM requests; each does nothing when DWM or the attribute is unavailable.
void request_round_corners(HWND hwnd);
void request_shadow(HWND hwnd);
void request_dark_frame(HWND hwnd, bool dark);

// Ends the process with `status` once a run is over. A worker may still be busy (or just ending)
// then: the C++ teardown (static destructors, thread exit) racing it crashed the process under
// Wine, and ExitProcess, which stops the workers wherever they are and then runs every module's
// detach code, now and then hung or crashed in that code (a worker stopped holding a lock). So the
// process is terminated, which runs no code of its own after the streams are flushed. Log records
// and the error line already went straight to their handle.
[[noreturn]] void end_process(int status);

}  // namespace gui::win32
