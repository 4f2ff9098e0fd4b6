// 3D models: lists of legacy 3D drawing commands kept once and drawn again on demand, built command by
// command, loaded from and saved to a text file, and drawn at a position with a texture. A model keeps
// one recording per texture it was drawn with and replays it on later draws.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One stored command: a kind (0 primitive begin, 1 primitive end, 2 to 9 vertices of the eight vertex
// shapes, 10 block, 11 cylinder, 12 cone, 13 ellipsoid, 14 wall, 15 floor) and ten values, floats except
// the colours, closed flags and step counts, which are integers. Unused values are 0.
union D3DModelValue {
  float f;
  int32_t i;
};
struct D3DModelItem {
  int32_t kind = 0;
  D3DModelValue value[10] = {};
};
constexpr int32_t kD3DModelKinds = 16;
// Whether value n (0-based) of an item of a kind is an integer.
bool D3DModel_IsInteger(int32_t kind, int32_t n);

// ---- The model table ----
// A new empty model in the first free slot; its index.
int32_t D3DModel_Create();
void D3DModel_Destroy(int32_t index);
// Frees the items and the recordings; the model stays, empty.
void D3DModel_Clear(int32_t index);
// Appends an item (nothing for an index that names no model).
void D3DModel_Append(int32_t index, const D3DModelItem& item);
const std::vector<D3DModelItem>* D3DModel_Items(int32_t index);
// The number of recordings of a model (0 for none).
int32_t D3DModel_RecordingCount(int32_t index);
// Destroys every model (program end, tests).
void D3DModel_DestroyAll();

// Draws the model moved by (x, y, z) with a texture value: the recording made for that texture is
// replayed (re-coloured first when the draw colour changed), or made by replaying the items.
void D3DModel_Draw(int32_t index, float x, float y, float z, int64_t texture);

// ---- The model file ----
// The file text: "100", the item count, then per item the kind and the ten values, each " %10.4f".
std::string D3DModel_Format(const std::vector<D3DModelItem>& items);
// Reads a model text of `length` bytes (any bytes; never read beyond them). A first line other than
// "100", a missing or non-positive count give no items; item lines are read up to the count or the end
// of the text, whichever comes first; lines without a kind and ten numbers, and unknown kinds, are
// skipped. Integer values are truncated.
std::vector<D3DModelItem> D3DModel_Parse(const char* text, size_t length);
// Loads a file of the save area (else of the program directory) into a model: 1 when the file was
// found (whatever its text), 0 after the console line when not. Saves a model into the save area.
int32_t D3DModel_Load(int32_t index, const char* fileName);
void D3DModel_Save(int32_t index, const char* fileName);
