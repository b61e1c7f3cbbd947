#pragma once

// Owns one kernel handle (HANDLE) and closes it once. INVALID_HANDLE_VALUE, which CreateFile gives
// on failure, is kept as no handle, so either failure value reads as empty.
namespace win32_floor {

class Handle {
 public:
  Handle() = default;
  explicit Handle(void* handle);
  ~Handle();
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  void* get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  // Closes the held handle and keeps `handle` instead.
  void reset(void* handle = nullptr);
  // Gives the handle up without closing it.
  void* release();
  // For calls that hand out a handle through a pointer (CreatePipe, OpenProcessToken); the held
  // one is closed first.
  void** out();

 private:
  void* h_ = nullptr;
};

}  // namespace win32_floor
