/*
 * Keeps models in a table of owning pointers whose position is the model's index; a destroyed
 * model leaves a null slot. The first draw with a texture replays the stored items through the
 * GR_D3D_ drawing functions while a new recording is the recorder's target, and later draws with
 * that texture reuse the recording. Loading empties the model and fills it with parsed items, and
 * saving writes the items back as text. Recordings are derived from the items, so clearing a model
 * drops both together.
 */
#include "graphics/Graphics_3DModel.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "base/Base_Truncate.h"
#include "buffer/Buffer_SaveArea.h"
#include "graphics/Graphics_3DPrimitive.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Recorder.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"

namespace {

// Compared as a whole line when reading, so even a trailing space makes the text unreadable as a
// model.
constexpr const char* kFormatLine = "100";

// Recordings are held by pointer, so the address given to GraphicsRecorder_SetTarget stays the
// same when the vector grows.
struct D3DModel {
  std::vector<D3DModelItem> items;
  std::vector<std::unique_ptr<GraphicsRecorder>> recordings;
};

std::vector<std::unique_ptr<D3DModel>>& Table() {
  static std::vector<std::unique_ptr<D3DModel>> table;
  return table;
}

// Gives null for a negative index, one past the table and a freed slot alike. The public functions
// that take an index rely on this as their only check.
D3DModel* Model(int32_t index) {
  std::vector<std::unique_ptr<D3DModel>>& t = Table();
  return index >= 0 && size_t(index) < t.size() ? t[size_t(index)].get() : nullptr;
}

void ClearModel(D3DModel* m) {
  m->items.clear();
  // The recorder's own clean-up needs the objects alive, so it runs before the vector releases
  // them.
  for (std::unique_ptr<GraphicsRecorder>& r : m->recordings) GraphicsRecorder_Destroy(r.get());
  m->recordings.clear();
}

// Kinds whose geometry takes the draw colour.
bool TakesDrawColour(int32_t kind) { return kind == 2 || kind == 4 || kind == 6 || kind == 8 || kind >= 10; }

// Replays one item through the legacy 3D cores with the draw's texture.
void Replay(const D3DModelItem& item, int64_t texture) {
  const D3DModelValue* v = item.value;
  // Reads a value as a float; integer values are read through .i below. Which is which must agree
  // with D3DModel_IsInteger, because the union does not remember what was stored.
  auto f = [v](int n) { return v[n].f; };
  switch (item.kind) {
    case 0:
      // The primitive kind is itself kept as a float, so it is rounded to the nearest whole number
      // before use.
      GR_D3D_Primitive_Begin(Double_ToInt32(std::nearbyint(double(f(0)))), texture);
      break;
    case 1:
      GR_D3D_Primitive_End();
      break;
    case 2:
      GR_D3D_Vertex(f(0), f(1), f(2));
      break;
    case 3:
      GR_D3D_Vertex_Colour(f(0), f(1), f(2), v[3].i, f(4));
      break;
    case 4:
      GR_D3D_Vertex_Texture(f(0), f(1), f(2), f(3), f(4));
      break;
    case 5:
      GR_D3D_Vertex_Texture_Colour(f(0), f(1), f(2), f(3), f(4), v[5].i, f(6));
      break;
    case 6:
      GR_D3D_Vertex_Normal(f(0), f(1), f(2), f(3), f(4), f(5));
      break;
    case 7:
      GR_D3D_Vertex_Normal_Colour(f(0), f(1), f(2), f(3), f(4), f(5), v[6].i, f(7));
      break;
    case 8:
      GR_D3D_Vertex_Normal_Texture(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7));
      break;
    case 9:
      GR_D3D_Vertex_Normal_Texture_Colour(f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), v[8].i, f(9));
      break;
    case 10:
      GR_D3D_Draw_Block(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7));
      break;
    case 11:
      GR_D3D_Draw_Cylinder(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), v[8].i != 0, v[9].i);
      break;
    case 12:
      GR_D3D_Draw_Cone(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), v[8].i != 0, v[9].i);
      break;
    case 13:
      GR_D3D_Draw_Ellipsoid(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7), v[8].i);
      break;
    case 14:
      GR_D3D_Draw_Wall(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7));
      break;
    case 15:
      GR_D3D_Draw_Floor(f(0), f(1), f(2), f(3), f(4), f(5), texture, f(6), f(7));
      break;
    default:
      break;
  }
}

// The next line of a text: line ends (carriage return, line feed, zero byte) before it are skipped;
// false at the end of the text.
bool NextLine(const char* text, size_t length, size_t* at, std::string* line) {
  // A zero byte counts as a line end, so a returned line never contains one and sscanf sees all of
  // it. Blank lines vanish: "100\r\n\r\n2" yields "100" and then "2".
  auto isEnd = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
  while (*at < length && isEnd(text[*at])) ++*at;
  if (*at >= length) return false;
  const size_t start = *at;
  while (*at < length && !isEnd(text[*at])) ++*at;
  line->assign(text + start, *at - start);
  return true;
}

}  // namespace

// D3DModel_Format and D3DModel_Parse both ask this to choose the union member. For a cylinder
// (kind 11), values 8 and 9 are the closed flag and the step count. A new kind with integer values
// needs a case here as well as in Replay.
bool D3DModel_IsInteger(int32_t kind, int32_t n) {
  switch (kind) {
    case 3:
      return n == 3;
    case 5:
      return n == 5;
    case 7:
      return n == 6;
    case 9:
      return n == 8;
    case 11:
    case 12:
      return n == 8 || n == 9;
    case 13:
      return n == 8;
    default:
      return false;
  }
}

// The lowest free slot is taken first, so the index of a destroyed model can later name a
// different one.
int32_t D3DModel_Create() {
  std::vector<std::unique_ptr<D3DModel>>& t = Table();
  for (size_t i = 0; i < t.size(); ++i) {
    if (!t[i]) {
      t[i] = std::make_unique<D3DModel>();
      return int32_t(i);
    }
  }
  t.push_back(std::make_unique<D3DModel>());
  return int32_t(t.size() - 1);
}

void D3DModel_Destroy(int32_t index) {
  if (D3DModel* m = Model(index)) {
    ClearModel(m);
    // The slot is emptied, not erased: erasing would shift the indices of all later models.
    Table()[size_t(index)].reset();
  }
}

void D3DModel_Clear(int32_t index) {
  if (D3DModel* m = Model(index)) ClearModel(m);
}

void D3DModel_Append(int32_t index, const D3DModelItem& item) {
  if (D3DModel* m = Model(index)) m->items.push_back(item);
}

const std::vector<D3DModelItem>* D3DModel_Items(int32_t index) {
  const D3DModel* m = Model(index);
  return m ? &m->items : nullptr;
}

int32_t D3DModel_RecordingCount(int32_t index) {
  const D3DModel* m = Model(index);
  return m ? int32_t(m->recordings.size()) : 0;
}

void D3DModel_DestroyAll() {
  // Each model goes through D3DModel_Destroy so that its recordings are cleaned up before the
  // table is dropped.
  for (size_t i = 0; i < Table().size(); ++i) D3DModel_Destroy(int32_t(i));
  Table().clear();
}

void D3DModel_Draw(int32_t index, float x, float y, float z, int64_t texture) {
  D3DModel* m = Model(index);
  if (!m) return;
  // Bit 0 is cleared just as the primitive code does for vertices that take the draw colour; given
  // colours have it set there. The result can therefore never equal the key 1 tested below.
  const uint32_t colour = GR_Draw_Get_Colour() & ~1u;
  GraphicsRecorder* record = nullptr;
  for (std::unique_ptr<GraphicsRecorder>& r : m->recordings)
    if (r->textureKey == texture) {
      record = r.get();
      break;
    }
  if (record) {
    if (record->colourKey != 1u && record->colourKey != colour) GraphicsRecorder_SetColour(record, colour);
  } else {
    m->recordings.push_back(std::make_unique<GraphicsRecorder>());
    record = m->recordings.back().get();
    record->textureKey = texture;
    // Only the page is kept for the recording. The entry is needed by the call alone, as
    // GR_D3D_Primitive_Begin resolves the texture again to map coordinates.
    const KxTPageEntry* entry = nullptr;
    GR_Texture_Value_Resolve(texture, &record->texturePage, &entry);
    record->colourKey = colour;
    // The earlier target is put back afterwards, so a model drawn while another recording is being
    // made does not end that one.
    GraphicsRecorder* previous = GraphicsRecorder_Target();
    GraphicsRecorder_SetTarget(record);
    bool drawColoured = false;
    for (const D3DModelItem& item : m->items) {
      Replay(item, texture);
      drawColoured = drawColoured || TakesDrawColour(item.kind);
    }
    GraphicsRecorder_SetTarget(previous);
    if (!drawColoured) record->colourKey = 0;
  }
  GraphicsRecorder_Draw(record, x, y, z);
}

// ---- The model file ----

std::string D3DModel_Format(const std::vector<D3DModelItem>& items) {
  std::string text = std::string(kFormatLine) + "\n" + std::to_string(items.size()) + "\n";
  char number[64];
  for (const D3DModelItem& item : items) {
    text += std::to_string(item.kind);
    for (int32_t n = 0; n < 10; ++n) {
      // An integer goes through double, which holds any 32-bit value exactly.
      const double value = D3DModel_IsInteger(item.kind, n) ? double(item.value[n].i) : double(item.value[n].f);
      // The widest float needs 39 digits, a sign, a point and four decimals, which fits the
      // buffer. Four decimals also limit what survives saving: 0.00004 is written as 0.0000.
      std::snprintf(number, sizeof number, " %10.4f", value);
      text += number;
    }
    text += "\n";
  }
  return text;
}

std::vector<D3DModelItem> D3DModel_Parse(const char* text, size_t length) {
  std::vector<D3DModelItem> items;
  if (!text) return items;
  size_t at = 0;
  std::string line;
  if (!NextLine(text, length, &at, &line) || line != kFormatLine) return items;
  if (!NextLine(text, length, &at, &line)) return items;
  long long count = 0;
  if (std::sscanf(line.c_str(), "%lld", &count) != 1 || count <= 0) return items;
  // The count only bounds the reading: the items grow as lines arrive.
  for (long long n = 0; n < count && NextLine(text, length, &at, &line); ++n) {
    int kind = 0;
    // Integers are read as floats too, which are exact for whole numbers up to 16777216, enough
    // for a 24-bit colour.
    float v[10];
    const int fields = std::sscanf(line.c_str(), "%d %f %f %f %f %f %f %f %f %f %f", &kind, &v[0], &v[1], &v[2], &v[3],
                                   &v[4], &v[5], &v[6], &v[7], &v[8], &v[9]);
    // A skipped line still uses up one of the count: with a count of 3 and a bad second line, two
    // items result and a fourth line is not read. Fewer than 11 fields leave part of v unset, so
    // such a line must not be used.
    if (fields != 11 || kind < 0 || kind >= kD3DModelKinds) continue;
    D3DModelItem item;
    item.kind = kind;
    for (int32_t k = 0; k < 10; ++k) {
      if (D3DModel_IsInteger(kind, k))
        item.value[k].i = Double_ToInt32(double(v[k]));
      else
        item.value[k].f = v[k];
    }
    items.push_back(item);
  }
  return items;
}

int32_t D3DModel_Load(int32_t index, const char* fileName) {
  int32_t length = 0;
  uint8_t* data = nullptr;
  // The save area comes first, so a saved file hides a program file of the same name.
  if (LoadSave_SaveFileExists(fileName)) {
    data = LoadSave_ReadFile(fileName, &length);
  } else if (LoadSave_BundleFileExists(fileName)) {
    data = LoadSave_ReadBundleFile(fileName, &length);
  } else {
    DebugConsole->Output("d3d_model_load - unable to find file %s\n", fileName ? fileName : "");
    return 0;
  }
  // Without such a model the file is still read and released, and the answer is still 1. An
  // unreadable text leaves an existing model empty, because it is cleared before parsing.
  if (D3DModel* m = Model(index)) {
    ClearModel(m);
    if (data) m->items = D3DModel_Parse(reinterpret_cast<const char*>(data), size_t(length > 0 ? length : 0));
  }
  // Parsing copies everything it keeps, so the buffer can go at once.
  if (data) MemoryManager::Free(data);
  return 1;
}

void D3DModel_Save(int32_t index, const char* fileName) {
  const D3DModel* m = Model(index);
  if (!m) return;
  const std::string text = D3DModel_Format(m->items);
  // The length is passed explicitly and leaves out the string's closing zero byte.
  LoadSave_WriteFile(fileName, text.data(), int64_t(text.size()));
}
