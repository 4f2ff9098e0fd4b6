// Little-endian numbers in byte memory: the one place where the runner and the authoring tool turn
// bytes into numbers and numbers into bytes. The pointers need no alignment; the caller has checked
// that sizeof(T) bytes are there.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "the byte readers assume a little-endian host");

namespace bytes {

template <typename T>
inline T Load(const void* p) {
  static_assert(std::is_trivially_copyable_v<T>);
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}

template <typename T>
inline void Store(void* p, T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(p, &v, sizeof(T));
}

}  // namespace bytes
