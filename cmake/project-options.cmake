# Flags shared by every target of ours.
add_library(nuvra_options INTERFACE)
target_compile_definitions(nuvra_options INTERFACE
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
  _WIN32_WINNT=0x0A00 WINVER=0x0A00
  FMT_HEADER_ONLY SPDLOG_HEADER_ONLY)
# Stack canaries in every function with an array or an address-taken local.
target_compile_options(nuvra_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers
  -fstack-protector-strong
  $<$<BOOL:${NUVRA_WERROR}>:-Werror>)
# Static: the program must run with no DLL beside it. The canary's guard and failure handler come
# from stack-guard/, linked first, so the compiler's runtime for them is not linked at all.
# ASLR, high-entropy VA and NX for an elevated program; terminal-server aware, so that Windows
# gives it no per-session compatibility redirection.
target_link_options(nuvra_options INTERFACE
  -static -static-libgcc -static-libstdc++ -fstack-protector-strong
  -Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat -Wl,--tsaware)
target_link_libraries(nuvra_options INTERFACE nuvra_stack_guard)

# Programs of ours start at wmain/wWinMain (UTF-16 arguments); test programs keep gtest's main.
add_library(nuvra_unicode_entry INTERFACE)
target_link_options(nuvra_unicode_entry INTERFACE -municode)
