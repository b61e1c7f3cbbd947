# One function per kind of test target. Every test gets a timeout (TIMEOUT, in seconds, 900 unless
# given) and NUVRA_BUILD_DIR, so that the Wine wrapper finds this build's prefix.
#
# nuvra_add_test(name SOURCES ... [LIBS ...] [PROBES target ...] [FRESH_PREFIX] [OWN_DISPLAY] [TIMEOUT s])
#   A GoogleTest program run under Wine, with the tests' own main (test-support/gtest_main.cpp) and
#   the shared helpers (test-support/). PROBES: programs the tests start, built before them.
#   FRESH_PREFIX: runs in a throw-away copy of the Wine prefix (for tests that install).
#   OWN_DISPLAY: for tests that open windows: a fresh prefix and an X server of its own (24-bit, so
#   read-back pixels keep their colours), whatever display ctest itself runs under.
# nuvra_add_script_test(name SCRIPT file [ARGS ...] [FRESH_PREFIX] [OWN_DISPLAY] [TIMEOUT s])
#   A shell script run on the build host; ARGS may name programs with $<TARGET_FILE:...>.
# nuvra_add_probe(name SOURCES ... [LIBS ...] [WIN32] [NARROW_MAIN])
#   A small program that a test starts and watches; wmain/wWinMain unless NARROW_MAIN.
# nuvra_add_import_check(name TARGET program)
#   The program's import table names only KnownDLLs, and its hardening flags are set.
# Embedded files: gui_embed_files (gui/cmake/embed.cmake).

set(NUVRA_TEST_SUPPORT_DIR ${PROJECT_SOURCE_DIR}/test-support)
set(NUVRA_TEST_TIMEOUT 900)

function(nuvra_test_properties name)
  cmake_parse_arguments(T "FRESH_PREFIX;OWN_DISPLAY" "TIMEOUT" "" ${ARGN})
  # LP_NUM_THREADS=0: Mesa's software rasteriser, which the Direct3D device draws through under Wine
  # on a machine without a graphics driver, draws on the calling thread instead of native threads
  # that Wine does not stop when the process ends (a test program now and then crashed on its way
  # out after every test had passed).
  set(env NUVRA_BUILD_DIR=${CMAKE_BINARY_DIR} LP_NUM_THREADS=0)
  if(T_FRESH_PREFIX OR T_OWN_DISPLAY)
    list(APPEND env NUVRA_FRESH_PREFIX=1)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${NUVRA_TEST_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
endfunction()

function(nuvra_add_test name)
  cmake_parse_arguments(T "FRESH_PREFIX;OWN_DISPLAY" "TIMEOUT" "SOURCES;LIBS;PROBES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE nuvra_options nuvra_gtest_main nuvra_test_support ${T_LIBS})
  if(T_PROBES)
    add_dependencies(${name} ${T_PROBES})
  endif()
  if(T_OWN_DISPLAY)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display
             ${PROJECT_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:${name}> --gtest_color=no)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  endif()
  nuvra_test_properties(${name} ${ARGN})
endfunction()

function(nuvra_add_script_test name)
  cmake_parse_arguments(T "FRESH_PREFIX;OWN_DISPLAY" "SCRIPT;TIMEOUT" "ARGS" ${ARGN})
  get_filename_component(script ${T_SCRIPT} ABSOLUTE)
  if(T_OWN_DISPLAY)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display ${script} ${T_ARGS})
  else()
    add_test(NAME ${name} COMMAND ${script} ${T_ARGS})
  endif()
  nuvra_test_properties(${name} ${ARGN})
endfunction()

function(nuvra_add_probe name)
  cmake_parse_arguments(P "WIN32;NARROW_MAIN" "" "SOURCES;LIBS" ${ARGN})
  if(P_WIN32)
    add_executable(${name} WIN32 ${P_SOURCES})
  else()
    add_executable(${name} ${P_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE nuvra_options ${P_LIBS})
  if(NOT P_NARROW_MAIN)
    target_link_libraries(${name} PRIVATE nuvra_unicode_entry)
  endif()
endfunction()

function(nuvra_add_import_check name)
  cmake_parse_arguments(I "" "TARGET" "" ${ARGN})
  nuvra_add_script_test(${name} SCRIPT ${PROJECT_SOURCE_DIR}/tests/check-imports.sh ARGS $<TARGET_FILE:${I_TARGET}>)
endfunction()
