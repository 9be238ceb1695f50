// [SECTION] UninitAllocator: storage for arrays that are written whole before they are read.
//
// A vector of it grows without writing its new elements (resize leaves them as a plain `T x;`
// would), so a builder that fills the room straight after pays for its pages once, on the
// threads that write them, not for a zero-fill first. Values given (push_back, resize(n, value),
// insert) are written as with std::allocator.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace standin {

template <typename T>
class UninitAllocator : public std::allocator<T> {
 public:
  static_assert(std::is_trivially_default_constructible<T>::value,
                "left unwritten, only a trivial type is a valid value");
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = UninitAllocator<U>;
  };

  UninitAllocator() = default;
  template <typename U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

template <typename T, typename U>
bool operator==(const UninitAllocator<T>&, const UninitAllocator<U>&) noexcept {
  return true;
}
template <typename T, typename U>
bool operator!=(const UninitAllocator<T>&, const UninitAllocator<U>&) noexcept {
  return false;
}

// A vector whose growth by resize leaves the new elements unwritten.
template <typename T>
using UninitVector = std::vector<T, UninitAllocator<T>>;

}  // namespace standin
