#pragma once
#include <utility>

// Owns one reference to a COM object and releases it when it goes; a copy takes a reference of
// its own.
namespace win32_floor {

template <class T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { reset(); }
  ComRef(const ComRef& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }

  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For calls that hand out a new reference; the held one is released first.
  T** out() {
    reset();
    return &p_;
  }
  // Another interface of the same object (QueryInterface); empty when it has none.
  template <class U>
  ComRef<U> as() const {
    ComRef<U> other;
    if (p_) p_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(other.out()));
    return other;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace win32_floor
