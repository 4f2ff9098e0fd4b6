// load_csv: a comma-separated text file read into a new grid of strings.
#include <string>
#include <vector>

#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"
#include "support/Support_Stream.h"

namespace {

struct Line {
  const char* text;
  int64_t length;
};

// Lines end at CR, at LF, or at CR LF taken together. A last line without a line end is a line too,
// so its fields are not lost.
std::vector<Line> SplitLines(const char* data, int64_t size) {
  std::vector<Line> lines;
  int64_t start = 0;
  for (int64_t i = 0; i < size; ++i) {
    if (data[i] != '\r' && data[i] != '\n') continue;
    lines.push_back({data + start, i - start});
    if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < size) lines.push_back({data + start, size - start});
  return lines;
}

// Splits one line into fields. A quote at the start of a field opens a quoted field; inside it a
// quote followed by a comma or the end of the line closes it; any other quote is half of a pair, and
// the second half of a pair gives one quote. Commas inside quotes belong to the field. fn(index,
// text) receives every field; the result is the number of fields.
template <class Fn>
int64_t SplitFields(const Line& line, Fn fn) {
  bool quoted = false, pendingQuote = false, fieldStart = true;
  int64_t index = 0;
  std::string field;
  for (int64_t i = 0; i < line.length; ++i) {
    char c = line.text[i];
    if (c == '"') {
      if (fieldStart && !quoted) {
        quoted = true;
        fieldStart = false;
        continue;
      }
      fieldStart = false;
      if (quoted && (i + 1 == line.length || line.text[i + 1] == ',')) {
        quoted = false;
        continue;
      }
      if (pendingQuote) field.push_back('"');
      pendingQuote = !pendingQuote;
      continue;
    }
    fieldStart = false;
    if (c == ',' && !quoted) {
      fn(index++, field);
      field.clear();
      fieldStart = true;
      continue;
    }
    field.push_back(c);
  }
  fn(index++, field);
  return index;
}

}  // namespace

int32_t CSV_LoadGridFromBytes(const uint8_t* data, int64_t size) {
  if (!data || size <= 0) return -1;
  std::vector<Line> lines = SplitLines(reinterpret_cast<const char*>(data), size);
  if (lines.empty()) return -1;
  int64_t width = SplitFields(lines[0], [](int64_t, const std::string&) {});
  int64_t height = int64_t(lines.size());
  if (width > INT32_MAX || height > INT32_MAX || !CDS_Grid::SizeAllowed(width, height)) return -1;
  int32_t index = DsGrid_Create(int32_t(width), int32_t(height));
  CDS_Grid* grid = DsGrid_Get(index);
  if (!grid) return -1;
  RValue cell{};
  for (int64_t y = 0; y < height; ++y) {
    SplitFields(lines[size_t(y)], [&](int64_t x, const std::string& text) {
      if (x >= width) return;  // fields beyond the first line's count are dropped
      RValue_AssignString(&cell, text.c_str());
      DsGrid_SetCell(grid, int32_t(x), int32_t(y), &cell);
    });
  }
  RValue_Free(&cell);
  return index;
}

int32_t CSV_LoadGrid(const char* name) {
  int64_t size = 0;
  uint8_t* data = Stream_ReadWholeFile(name, &size);
  if (!data) return -1;
  int32_t index = CSV_LoadGridFromBytes(data, size);
  MEM_FREE(data);
  return index;
}
