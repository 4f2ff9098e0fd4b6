// The texture-page entries ("TPAG", kept for the texture chunk) and the texture chunk ("TXTR").
#pragma once
#include <cstdint>
#include <vector>

#include "bytes/Bytes_Reader.h"

// Makes a texture from one encoded image of the texture chunk: the image's own bytes and length,
// and the entry's flag bit 0. Answers the texture id (-1 for none).
using TextureCreateFn = int32_t (*)(const uint8_t* data, uint32_t length, bool flag);
// The graphics layer installs its creator (GR_Texture_Create_From_File_Data); without one the
// texture chunk fails to load.
void Texture_SetCreator(TextureCreateFn create);

// "TPAG": keeps the chunk for the texture chunk.
bool Texture_LoadPageEntries(uint8_t* data, uint32_t size, const GameImage& image);
// "TXTR": creates a texture per entry and writes the ids into the kept page entries.
bool Texture_Load(uint8_t* data, uint32_t size, const GameImage& image);

// The texture ids of the texture chunk, by entry.
const std::vector<int32_t>& Texture_Ids();
// The kept "TPAG" chunk (null before it is met).
const uint8_t* Texture_PageChunk();
uint32_t Texture_PageChunkSize();

// Forgets the kept chunk and the ids (before a walk and at the release).
void Texture_Reset();
