// Skeleton sources in content/: the skeleton's JSON, its atlas text beside it (same base name,
// ".atlas") and the one PNG page the atlas names, in the same folder. The tool checks them and
// writes the payload of a kind-2 sprite record (texts scrambled, the page embedded).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace iospack {

// The name of the atlas text's page. Throws std::runtime_error (naming `name`) for an atlas with
// no page or more than one (the record embeds one page image), or a page name that is not a plain
// file name of the skeleton's folder.
std::string SkeletonAtlasPage(const std::string& atlas, const std::string& name);

// The record payload of the skeleton: its JSON, its atlas text and the PNG bytes of the page, the
// page's size read from the PNG. Throws std::runtime_error (naming `name`) for an empty JSON text or
// page bytes that are no PNG.
std::vector<uint8_t> SkeletonSourcePayload(const std::string& json, const std::string& atlas,
                                           const std::vector<uint8_t>& page, const std::string& name);

}  // namespace iospack
