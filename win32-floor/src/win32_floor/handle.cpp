/*
 * Keeps at most one open kernel handle; every path that drops or replaces it goes through reset,
 * so closing happens in one place.
 */
#include "win32_floor/handle.hpp"

#include <windows.h>

#include <utility>

namespace win32_floor {

namespace {

void* owned(void* handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }

}  // namespace

Handle::Handle(void* handle) : h_(owned(handle)) {}

Handle::~Handle() { reset(); }

Handle::Handle(Handle&& other) noexcept : h_(other.release()) {}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) reset(other.release());
  return *this;
}

void Handle::reset(void* handle) {
  if (h_) CloseHandle(h_);
  // The new value also passes through owned, so INVALID_HANDLE_VALUE given to reset is stored as
  // empty.
  h_ = owned(handle);
}

void* Handle::release() { return std::exchange(h_, nullptr); }

void** Handle::out() {
  reset();
  return &h_;
}

}  // namespace win32_floor
