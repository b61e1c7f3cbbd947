#pragma once

// Owns a block the system allocated for the caller with LocalAlloc (a security descriptor, a
// message text) and frees it once.
namespace win32_floor {

class LocalMemory {
 public:
  LocalMemory() = default;
  ~LocalMemory();
  LocalMemory(LocalMemory&& other) noexcept;
  LocalMemory& operator=(LocalMemory&& other) noexcept;
  LocalMemory(const LocalMemory&) = delete;
  LocalMemory& operator=(const LocalMemory&) = delete;

  void* get() const { return p_; }
  // For calls that hand out a block through a pointer; the held one is freed first.
  void** out();

 private:
  void* p_ = nullptr;
};

}  // namespace win32_floor
