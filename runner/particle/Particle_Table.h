// A global table of owned records named by index, as the particle types and systems use it: a new
// record takes the first empty slot, the table grows by one slot when none is empty, and an index that
// is negative, past the end or empty names nothing.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

template <typename T>
class ParticleTable {
 public:
  ParticleTable() = default;
  ParticleTable(const ParticleTable&) = delete;
  ParticleTable& operator=(const ParticleTable&) = delete;
  ~ParticleTable() { FreeAll(); }

  int32_t Create() {
    auto slot = std::find(slots_.begin(), slots_.end(), nullptr);
    if (slot == slots_.end()) slot = slots_.insert(slots_.end(), nullptr);
    *slot = new T();
    return int32_t(slot - slots_.begin());
  }
  T* Get(int32_t index) const { return index >= 0 && size_t(index) < slots_.size() ? slots_[size_t(index)] : nullptr; }
  void Destroy(int32_t index) {
    if (!Get(index)) return;
    delete slots_[size_t(index)];
    slots_[size_t(index)] = nullptr;
  }
  void FreeAll() {
    for (T* record : slots_) delete record;
    slots_.clear();
    slots_.shrink_to_fit();
  }
  int32_t Length() const { return int32_t(slots_.size()); }

 private:
  std::vector<T*> slots_;
};
