#include "win32_floor/local_memory.hpp"

#include <windows.h>

#include <utility>

namespace win32_floor {

LocalMemory::~LocalMemory() {
  if (p_) LocalFree(p_);
}

LocalMemory::LocalMemory(LocalMemory&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}

LocalMemory& LocalMemory::operator=(LocalMemory&& other) noexcept {
  if (this != &other) {
    if (p_) LocalFree(p_);
    p_ = std::exchange(other.p_, nullptr);
  }
  return *this;
}

void** LocalMemory::out() {
  if (p_) LocalFree(std::exchange(p_, nullptr));
  return &p_;
}

}  // namespace win32_floor
