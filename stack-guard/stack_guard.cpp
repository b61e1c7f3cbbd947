// The stack canary's guard value and its failure handler, in place of the compiler runtime's. That
// one takes the value from the legacy crypto provider, which loads three DLLs at every start (about
// 17 ms under Wine); RtlGenRandom gives a value of the same quality without loading anything.
//
// Built without canaries itself: the guard changes here, so no frame of this file may check it.
#include <windows.h>

#include <ntsecapi.h>

#include <cstdint>

extern "C" {

// Not zero before it is set, so canaries of frames that start earlier are not trivially known.
std::uintptr_t __stack_chk_guard = 0x2F8C1B5E7A3D9064ull;

// A smashed stack ends the process at once, as the system's own cookie check does: no handler,
// no unwinding through the damaged frames.
[[noreturn]] void __stack_chk_fail() {
  asm volatile("int $0x29" : : "c"(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE) : "memory");
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_STACK_BUFFER_OVERRUN));
  __builtin_unreachable();
}

}  // extern "C"

namespace {

// First among the program's static constructors, before any of its own code runs.
__attribute__((constructor(101))) void set_stack_guard() {
  std::uintptr_t value = 0;
  if (!RtlGenRandom(&value, sizeof value) || value == 0) {
    // Unpredictable enough across processes, as the system's own fallback mixes it.
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    value = static_cast<std::uintptr_t>(counter.QuadPart) ^ (static_cast<std::uintptr_t>(GetCurrentProcessId()) << 32) ^
            GetCurrentThreadId() ^ GetTickCount64() ^ reinterpret_cast<std::uintptr_t>(&value);
  }
  __stack_chk_guard = value;
}

}  // namespace
