#pragma once
// Owns one reference to a COM object and releases it when it goes.
#include <utility>

namespace gui::gpu {

template <class T>
class Com {
 public:
  Com() = default;
  ~Com() { reset(); }
  Com(const Com& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  Com(Com&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Com& operator=(Com o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For calls that hand out a new reference; releases the old one first.
  T** out() {
    reset();
    return &p_;
  }
  // QueryInterface for another interface of the same object.
  template <class U>
  Com<U> as() const {
    Com<U> u;
    if (p_) p_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(u.out()));
    return u;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace gui::gpu
