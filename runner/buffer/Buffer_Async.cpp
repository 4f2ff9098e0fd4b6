// Asynchronous buffer saves and loads over the asynchronous request list.
#include "buffer/Buffer_Async.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Base_Truncate.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_SaveArea.h"
#include "buffer/Buffer_Table.h"
#include "base/Base_Error.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "buffer/Buffer_AsyncList.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

struct SaveEntry {
  std::string name;
  std::vector<uint8_t> bytes;
};

// The target buffer is watched: deleting it meanwhile leaves null here.
struct LoadEntry {
  LoadEntry(IBuffer* b, std::string n, int32_t s, int32_t o) : buffer(b), name(std::move(n)), size(s), offset(o) {
    Buffer_Watch(&buffer);
  }
  ~LoadEntry() { Buffer_Unwatch(&buffer); }
  LoadEntry(const LoadEntry&) = delete;
  LoadEntry& operator=(const LoadEntry&) = delete;
  IBuffer* buffer;
  std::string name;
  int32_t size;
  int32_t offset;
};

// Pending entries, the most recent first.
std::vector<SaveEntry> g_saves;
std::vector<std::unique_ptr<LoadEntry>> g_loads;
std::optional<std::string> g_group;

struct Options {
  std::string subtitle, slotTitle;
  bool showDialog = false;
  int32_t padIndex = 0, slotSize = 0;
} g_options;

struct ASYNC_SAVE_LOAD_REQ_CONTEXT : HTTP_REQ_CONTEXT {
  ASYNC_SAVE_LOAD_REQ_CONTEXT(bool isSave, std::string name, int32_t optionValue)
      : HTTP_REQ_CONTEXT(nullptr, 0, Complete, nullptr, nullptr, false),
        save(isSave),
        group(std::move(name)),
        option(optionValue) {
    perFrame = Work;
  }

  // Does all the work at the first pass that meets the record.
  static void Work(HTTP_REQ_CONTEXT* base) {
    auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    if (r->state == kAsyncComplete) return;
    if (r->save) {
      for (const SaveEntry& e : r->saves) {
        const std::string name = r->group + "/" + e.name;
        if (!LoadSave_WriteFile(name.c_str(), e.bytes.data(), int64_t(e.bytes.size()))) r->status = 0;
      }
    } else {
      for (const auto& e : r->loads) {
        int32_t length = 0;
        const std::string inGroup = r->group + "/" + e->name;
        // The whole file for a negative size; one too large for a buffer, or for the memory to be
        // had, is not read (one console line) and makes the status 0, as a buffer that cannot grow
        // to take it does. Of a given size only the bytes the copy takes are read (at least one, so
        // that a copy of none still places the destination offset): any file gives those.
        const int64_t most = e->size < 0 ? -1 : std::max<int64_t>(e->size, 1);
        uint8_t* bytes = LoadSave_ReadSaveThenBundle(inGroup.c_str(), &length, most);
        if (!bytes) bytes = LoadSave_ReadSaveThenBundle(e->name.c_str(), &length, most);
        if (!bytes || !e->buffer) {
          r->status = 0;
        } else if (length > 0 && e->buffer->CopyMemory(bytes, length, 0, e->size, e->offset, true, false, false) < 0) {
          r->status = 0;
        }
        if (bytes) MEM_FREE(bytes);
      }
    }
    r->state = kAsyncComplete;
  }

  static int32_t Complete(HTTP_REQ_CONTEXT* base, void*, int32_t* map) {
    auto* r = static_cast<ASYNC_SAVE_LOAD_REQ_CONTEXT*>(base);
    const DSMapPair pairs[] = {
        {"id", double(r->id), nullptr},
        {"status", double(r->status), nullptr},
        {"error", 0, nullptr},
    };
    *map = DsMap_CreateFromPairs(3, pairs);
    return ev_async_save_load;
  }

  bool save;
  std::string group;
  int32_t option;
  int32_t status = 1;
  std::vector<SaveEntry> saves;
  std::vector<std::unique_ptr<LoadEntry>> loads;
};

int32_t StartRequest(bool save, const std::string& group, int32_t option) {
  std::vector<SaveEntry> saves = std::move(g_saves);
  std::vector<std::unique_ptr<LoadEntry>> loads = std::move(g_loads);
  g_saves.clear();
  g_loads.clear();
  if (!save) {
    // Files of the program directory and of the save area do not mix in one group.
    int32_t checked = 0;
    int32_t foundAt = -1;
    for (const auto& e : loads) {
      DebugConsole->Output("LOAD: checking file %s\n", e->name.c_str());
      ++checked;
      if (LoadSave_BundleFileExists(e->name.c_str())) {
        foundAt = checked - 1;
        break;
      }
    }
    DebugConsole->Output("LOAD: numFiles %d, numBundleFiles %d\n", checked, foundAt >= 0 ? 1 : 0);
    if (foundAt > 0) {
      VM_RuntimeError("Do not mix buffer loads from bundle and savedata in one group.");
      return -1;
    }
  }
  auto* record = new ASYNC_SAVE_LOAD_REQ_CONTEXT(save, group, option);
  record->saves = std::move(saves);
  record->loads = std::move(loads);
  return record->id;
}

}  // namespace

int32_t BufferAsync_Save(IBuffer* buffer, const char* name, int32_t offset, int32_t size) {
  if (!g_loads.empty()) {
    VM_RuntimeError("mixing async save and loads in the same group");
    return -1;
  }
  if (!buffer || !name) return -1;
  // The region is cut to the buffer.
  int64_t from = offset < 0 ? 0 : offset;
  if (from > buffer->Size()) from = buffer->Size();
  int64_t count = size < 0 ? int64_t(buffer->Size()) - from : int64_t(size);
  if (count > int64_t(buffer->Size()) - from) count = int64_t(buffer->Size()) - from;
  SaveEntry entry;
  entry.name = name;
  entry.bytes.assign(buffer->Data() + from, buffer->Data() + from + count);
  g_saves.insert(g_saves.begin(), std::move(entry));
  if (g_group) return -1;
  return StartRequest(true, "default", 0);
}

int32_t BufferAsync_Load(IBuffer* buffer, const char* name, int32_t offset, int32_t size) {
  if (!g_saves.empty()) {
    VM_RuntimeError("mixing async save and loads in the same group");
    return -1;
  }
  if (!buffer || !name) return -1;
  g_loads.insert(g_loads.begin(), std::make_unique<LoadEntry>(buffer, name, size, offset));
  if (g_group) return -1;
  return StartRequest(false, "default", 0);
}

bool BufferAsync_GroupBegin(const char* name) {
  if (g_group) {
    VM_RuntimeError("only one buffer group at a time");
    return false;
  }
  const std::string n = name ? name : "";
  if (!name || n.find_first_of(" \t\r\n\\/") != std::string::npos) {
    VM_RuntimeError("Group name should not contain whitespace or slash characters.");
    return false;
  }
  g_group = n;
  return true;
}

int32_t BufferAsync_GroupEnd() {
  if (!g_group) {
    VM_RuntimeError("no matching buffer_group_begin");
    return -1;
  }
  const std::string group = *g_group;
  g_group.reset();
  if (!g_loads.empty()) return StartRequest(false, group, 1);
  if (!g_saves.empty()) return StartRequest(true, group, 1);
  VM_RuntimeError("no content in group to save");
  return -1;
}

double BufferAsync_GroupOption(const char* name, const char* text, double value) {
  if (!name) return 0;
  const std::string option = name;
  if (option == "subtitle" || option == "slottitle") {
    (option == "subtitle" ? g_options.subtitle : g_options.slotTitle) = text ? text : "";
    return 1;
  }
  if (option == "showdialog") {
    g_options.showDialog = value > 0.5;
    return 1;
  }
  if (option == "temprloc") {
    // The folder becomes readable to the file builtins (the whitelist is never written through).
    if (text) Whitelist_Add(text, true);
    return 0;
  }
  if (option == "savepadindex" || option == "saveslotsize") {
    (option == "savepadindex" ? g_options.padIndex : g_options.slotSize) = Double_ToInt32(value);
    return 0;
  }
  DebugConsole->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", name);
  return 0;
}

void BufferAsync_Reset() {
  g_saves.clear();
  g_loads.clear();
  g_group.reset();
  g_options = Options();
}
