#pragma once

namespace win32_floor {

// A block the system allocated for the caller with LocalAlloc (a security descriptor, a SID, a
// message text), handed out through `&p` and freed when the holder goes out of scope.
struct LocalMemory {
  void* p = nullptr;
  LocalMemory() = default;
  ~LocalMemory();
  LocalMemory(const LocalMemory&) = delete;
  LocalMemory& operator=(const LocalMemory&) = delete;
};

}  // namespace win32_floor
