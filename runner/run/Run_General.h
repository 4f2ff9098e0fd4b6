// The general-information chunk ("GEN8"; "GEN7" and "GENL" share its layout).
#pragma once
#include <cstdint>

#include "bytes/Bytes_Reader.h"
#include "code/Code_General.h"

// The offset of the room order count for a format version.
uint32_t General_RoomOrderOffset(uint8_t version);

// The first pass (Code_Load): the header fields, SecondGeneration, ScriptObjectMode and the
// external-call switch. Answers false for a damaged chunk.
bool General_ReadHeader(uint8_t* data, uint32_t size, const GameImage& image);

// The chunk walk's handlers: "GEN8", and "GEN7"/"GENL" (version value 700).
bool General_Load(uint8_t* data, uint32_t size, const GameImage& image);
bool General_LoadOld(uint8_t* data, uint32_t size, const GameImage& image);

// Back to the state before any game data.
void General_Reset();
