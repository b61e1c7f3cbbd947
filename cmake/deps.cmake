# Header-only host libraries reach the cross build through a folder that exposes only them,
# never the whole of the host's /usr/include.
set(NUVRA_DEPS_INCLUDE ${CMAKE_BINARY_DIR}/deps-include)
file(MAKE_DIRECTORY ${NUVRA_DEPS_INCLUDE})
foreach(dir toml++ spdlog fmt stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/bootstrap")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${NUVRA_DEPS_INCLUDE}/${dir} SYMBOLIC)
endforeach()
add_library(nuvra_header_deps INTERFACE)
target_include_directories(nuvra_header_deps SYSTEM INTERFACE ${NUVRA_DEPS_INCLUDE})

# GoogleTest, built from Debian's sources with the same cross toolchain.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# zlib from the MinGW sysroot, linked statically.
find_library(NUVRA_ZLIB NAMES libz.a REQUIRED)
find_path(NUVRA_ZLIB_INCLUDE zlib.h REQUIRED)
add_library(nuvra_zlib INTERFACE)
target_link_libraries(nuvra_zlib INTERFACE ${NUVRA_ZLIB})
target_include_directories(nuvra_zlib SYSTEM INTERFACE ${NUVRA_ZLIB_INCLUDE})

# The helpers shared by the tests of the core, the suite's widgets and the setup program, all
# header-only (test_support.hpp: a temporary folder, paths written in UTF-8, files read and
# written, environment guards; folder links). The toolkit's own test support is gui/testing.
set(NUVRA_TEST_SUPPORT_DIR ${PROJECT_SOURCE_DIR}/nuvra-setup/tests)

# Every test executable: GoogleTest, run under Wine through the cross-compiling emulator.
# nuvra_add_test(name SOURCES ... LIBS ... [FRESH_PREFIX] [OWN_DISPLAY])
# OWN_DISPLAY: for tests that open windows; the test gets a fresh prefix and an X server of its own
# (24-bit, so read-back pixels keep their colours), whatever display ctest itself runs under.
function(nuvra_add_test name)
  cmake_parse_arguments(T "FRESH_PREFIX;OWN_DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE nuvra_options GTest::gtest_main GTest::gmock ${T_LIBS})
  set(env NUVRA_BUILD_DIR=${CMAKE_BINARY_DIR})
  if(T_OWN_DISPLAY)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-display
             ${PROJECT_SOURCE_DIR}/scripts/wine-run $<TARGET_FILE:${name}> --gtest_color=no)
    set(T_FRESH_PREFIX ON)
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  endif()
  if(T_FRESH_PREFIX)
    list(APPEND env NUVRA_FRESH_PREFIX=1)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
endfunction()
