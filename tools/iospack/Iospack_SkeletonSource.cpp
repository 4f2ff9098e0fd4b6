// Checking skeleton sources and making their record payload.
#include "Iospack_SkeletonSource.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "Iospack_Sprites.h"

namespace iospack {

namespace {

std::string Trimmed(std::string line) {
  const size_t end = line.find_last_not_of(" \t\r");
  return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

}  // namespace

std::string SkeletonAtlasPage(const std::string& atlas, const std::string& name) {
  // A page's name is the first line after a blank line (or at the start); its settings and regions
  // follow up to the next blank line.
  std::vector<std::string> pages;
  bool afterBlank = true;
  std::istringstream lines(atlas);
  for (std::string line; std::getline(lines, line);) {
    line = Trimmed(line);
    if (line.empty()) {
      afterBlank = true;
      continue;
    }
    if (afterBlank) pages.push_back(line);
    afterBlank = false;
  }
  if (pages.size() != 1)
    throw std::runtime_error(name + ": a skeleton's atlas has one page (" + std::to_string(pages.size()) + " found)");
  const std::string& page = pages[0];
  if (page.find_first_of("/\\:") != std::string::npos || page == "." || page == "..")
    throw std::runtime_error(name + ": the atlas page \"" + page + "\" is not a file of the skeleton's folder");
  return page;
}

std::vector<uint8_t> SkeletonSourcePayload(const std::string& json, const std::string& atlas,
                                           const std::vector<uint8_t>& page, const std::string& name) {
  if (json.find_first_not_of(" \t\r\n") == std::string::npos)
    throw std::runtime_error(name + ": the skeleton's JSON is empty");
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The signature, then the header chunk: length, "IHDR", width, height.
  if (page.size() < 24 || !std::equal(kSignature, kSignature + 8, page.begin()) ||
      std::string(page.begin() + 12, page.begin() + 16) != "IHDR")
    throw std::runtime_error(name + ": the atlas page is not a PNG image");
  const uint32_t width = BigEndian32(page, 16), height = BigEndian32(page, 20);
  if (width == 0 || height == 0 || width > 16384 || height > 16384)
    throw std::runtime_error(name + ": the atlas page's size is outside 1-16384");
  return SkeletonPayload(json, atlas, page, int32_t(width), int32_t(height));
}

}  // namespace iospack
