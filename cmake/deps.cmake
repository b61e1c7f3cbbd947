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
