// Fuzz target: 3D model texts of any shape. Reading stays inside the text, whatever its count says;
// the items read, written as a model file, read back to the same items (written once more, the text is
// the same).
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/Graphics_3DModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<D3DModelItem> items = D3DModel_Parse(reinterpret_cast<const char*>(data), size);
  const std::string written = D3DModel_Format(items);
  const std::vector<D3DModelItem> again = D3DModel_Parse(written.data(), written.size());
  if (again.size() != items.size() || D3DModel_Format(again) != written) __builtin_trap();
  return 0;
}
