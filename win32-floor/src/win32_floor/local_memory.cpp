/*
 * Frees the block with LocalFree only when the system filled p.
 */
#include "win32_floor/local_memory.hpp"

#include <windows.h>

namespace win32_floor {

LocalMemory::~LocalMemory() {
  if (p) LocalFree(p);
}

}  // namespace win32_floor
