// Text-file builtins (up to 31 open text files over file handles) and the older single-file
// builtins (one operating-system file at a time). Every file name goes through the save-area
// and program-directory mappings.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/RValue.h"
#include "platform/Platform_Console.h"
#include "buffer/Buffer_FileHandle.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_File.h"
#include "platform/MemoryManager.h"

namespace {

constexpr int kTextSlots = 32;  // slots 1 to 31; slot 0 is the single-file record
// A file is open for reading or for writing, never both. Appending counts as writing, so the read
// builtins refuse such a file even though its mode is "a+".
enum : int { kClosed = 0, kReading = 1, kWriting = 2 };

// A state other than `kClosed` goes with a non-null handle. The slot owns that handle until
// `CloseSlot` releases it.
struct TextSlot {
  int state = kClosed;
  std::string path;
  LoadSaveFile* handle = nullptr;
};
// The index into this array is the number a script gets back from an open call and passes to the
// others.
TextSlot g_text[kTextSlots];

struct SingleFile {
  int state = kClosed;
  std::string path;
  FILE* file = nullptr;
};
SingleFile g_single;

// The lowest closed slot from 1 to 31, or -1 after reporting that none is left.
int FreeSlot() {
  // Finding a slot does not reserve it: it stays closed until an open succeeds, so a failed open
  // uses nothing up. With 1 and 3 open, the answer is 2.
  for (int i = 1; i < kTextSlots; ++i) {
    if (g_text[i].state == kClosed) return i;
  }
  Error_Report("Cannot open another file (maximum exceeded).", false);
  return -1;
}

TextSlot* SlotFor(RValue* args, int state, const char* message) {
  int32_t i = Arg_GetInt32(args, 0);
  // The range tests must come first, because they stop an index such as 32 or -1 from reaching
  // `g_text`. A slot open in the other mode is refused like a closed one.
  if (i < 1 || i >= kTextSlots || g_text[i].state != state || !g_text[i].handle) {
    Error_Report(message, false);
    return nullptr;
  }
  return &g_text[i];
}

TextSlot* ReadSlot(RValue* args) { return SlotFor(args, kReading, "File is not opened for reading."); }
TextSlot* WriteSlot(RValue* args) { return SlotFor(args, kWriting, "File not opened for writing."); }

// Harmless on a closed slot, which lets the close builtin and the game-end loop call it without
// checking the state.
void CloseSlot(TextSlot& s) {
  if (s.handle) LoadSave_fclose(s.handle);
  s.handle = nullptr;
  s.path.clear();
  s.state = kClosed;
}

// Opens the path in a slot taken already.
void Open(RValue& result, int slot, const std::string& path, const char* mode, int state) {
  // Fills the slot only once the file is open. On failure the result keeps the -1 that the calling
  // builtin stored beforehand.
  LoadSaveFile* f = path.empty() ? nullptr : LoadSave_fopen(path.c_str(), mode);
  if (!f) {
    DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    return;
  }
  g_text[slot].state = state;
  g_text[slot].path = path;
  g_text[slot].handle = f;
  RValue_SetReal(&result, slot);
}

void F_file_text_open_from_string(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Set first, so that each early return below reports failure to the script.
  RValue_SetReal(&result, -1);
  int slot = FreeSlot();
  if (slot < 0) return;
  if (args[0].Kind() != KIND_STRING) {
    DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
    return;
  }
  const char* text = Arg_GetString(args, 0);
  if (!text) text = "";
  // The length ends at the first zero byte. The handle is stored before the state, so a null
  // handle leaves the slot closed and free for the next open.
  g_text[slot].handle = LoadSave_fopenFromMemory(text, int64_t(std::strlen(text)), true);
  if (!g_text[slot].handle) return;
  g_text[slot].state = kReading;
  // Only a label, since no file on disk stands behind this slot.
  g_text[slot].path = "FileFromString";
  RValue_SetReal(&result, slot);
}

void F_file_text_open_read(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const int slot = FreeSlot();
  if (slot < 0) return;
  const char* name = Arg_GetString(args, 0);
  std::string path = name ? LoadSave_ExistingPath(name) : std::string();
  if (path.empty()) {
    // The path is empty here, so the message shows the name the script gave.
    DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name ? name : "");
    return;
  }
  Open(result, slot, path, "rt", kReading);
}

void F_file_text_open_write(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const int slot = FreeSlot();
  if (slot < 0) return;
  const char* name = Arg_GetText(args, 0);
  std::string path = LoadSave_SavePath(name);
  if (!path.empty()) File_CreateParentDirectory(path.c_str());
  Open(result, slot, path, "w", kWriting);
}

void F_file_text_open_append(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const int slot = FreeSlot();
  if (slot < 0) return;
  const char* name = Arg_GetText(args, 0);
  std::string path = LoadSave_SavePath(name);
  // The copy is made only while the save area has no file of that name. Without that test, each
  // append would replace the earlier saved text with the program-directory one.
  if (!path.empty() && !LoadSave_SaveFileExists(name) && LoadSave_BundleFileExists(name)) {
    // A program-directory file is first copied whole into the save area.
    int32_t length = 0;
    if (uint8_t* bytes = LoadSave_ReadBundleFile(name, &length)) {
      LoadSave_WritePath(path, bytes, length);
      MEM_FREE(bytes);
    }
  }
  if (!path.empty()) File_CreateParentDirectory(path.c_str());
  Open(result, slot, path, "a+", kWriting);
}

void F_file_text_close(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t i = Arg_GetInt32(args, 0);
  if (i < 1 || i >= kTextSlots) {
    Error_Report("Trying to close text file that has not been opened.", false);
    return;
  }
  // Accepts either mode, and a slot in range that is already closed passes without a report.
  CloseSlot(g_text[i]);
}

void F_file_text_eof(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // When `ReadSlot` refuses, it has already reported the error and the result is left untouched.
  if (TextSlot* s = ReadSlot(args)) RValue_SetReal(&result, LoadSave_feof(s->handle) ? 1 : 0);
}

void F_file_text_eoln(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (TextSlot* s = ReadSlot(args)) RValue_SetReal(&result, LoadSave_feoln(s->handle) ? 1 : 0);
}

// Reads a line with LoadSave_fgetc. read_string stops before a CR or LF (left unread);
// readln keeps everything up to and including the LF.
std::string ReadLine(LoadSaveFile* f, bool keepLineEnd) {
  std::string line;
  for (;;) {
    int c = LoadSave_fgetc(f);
    if (c == -1) break;
    // For "ab", CR, LF, "cd", read_string gives "ab" and stays before the CR. Another read_string
    // there gives an empty text, so a script needs readln, which returns CR LF, to reach "cd".
    if (!keepLineEnd && (c == '\n' || c == '\r')) {
      LoadSave_fseek(f, -1, 1);
      break;
    }
    // Appended before the LF test, so readln's text includes the LF. A lone CR does not end
    // readln.
    line += char(c);
    if (c == '\n') break;
  }
  return line;
}

void F_file_text_read_string(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (TextSlot* s = ReadSlot(args)) RValue_AssignString(&result, ReadLine(s->handle, false).c_str());
}

void F_file_text_read_real(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (TextSlot* s = ReadSlot(args)) RValue_SetReal(&result, LoadSave_ReadReal(s->handle));
}

void F_file_text_readln(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (TextSlot* s = ReadSlot(args)) RValue_AssignString(&result, ReadLine(s->handle, true).c_str());
}

void F_file_text_write_string(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  TextSlot* s = WriteSlot(args);
  if (!s || args[1].Kind() != KIND_STRING) return;
  LoadSave_WriteText(s->handle, Arg_GetText(args, 1));
}

void F_file_text_write_real(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  TextSlot* s = WriteSlot(args);
  if (!s) return;
  char text[64];
  // `%g` keeps six significant digits, and the trailing space separates numbers: 3.14159265 is
  // written as "3.14159 " and 1234567 as "1.23457e+06 ".
  std::snprintf(text, sizeof text, "%g ", Arg_GetReal(args, 1));
  LoadSave_WriteText(s->handle, text);
}

void F_file_text_writeln(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (TextSlot* s = WriteSlot(args)) LoadSave_WriteText(s->handle, "\r\n");
}

// ---- Single-file builtins: one operating-system file, its name mapped like every other ----

void CloseSingle() {
  if (g_single.file) std::fclose(g_single.file);
  g_single.file = nullptr;
  g_single.path.clear();
  g_single.state = kClosed;
}

void OpenSingle(const std::string& path, const char* mode, int state) {
  // Expects `CloseSingle` to have run, because it overwrites `g_single.file` without closing it.
  // Any refusal leaves the record closed.
  if (path.empty() || (state == kWriting && !LoadSave_Writable(path))) return;
  if (state == kWriting) File_CreateParentDirectory(path.c_str());
  g_single.file = std::fopen(path.c_str(), mode);
  if (!g_single.file) return;
  g_single.path = path;
  g_single.state = state;
}

void F_file_open_read(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // The previous file is closed before the new name is looked at, so a failed open leaves no file
  // open.
  CloseSingle();
  const char* name = Arg_GetText(args, 0);
  if (name) OpenSingle(LoadSave_ExistingPath(name), "r", kReading);
}

// Opens the single file for writing ("w+") or appending ("a+") in the save area.
void OpenSingleForWriting(RValue* args, const char* mode, const char* message) {
  // Tested before `CloseSingle`, so a name of the wrong kind leaves the current file open.
  if (args[0].Kind() != KIND_STRING) {
    Error_Report(message, false);
    return;
  }
  CloseSingle();
  OpenSingle(LoadSave_SavePath(Arg_GetText(args, 0)), mode, kWriting);
}

void F_file_open_write(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  OpenSingleForWriting(args, "w+", "Error opening file for writing.");
}

void F_file_open_append(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  OpenSingleForWriting(args, "a+", "Error opening file for appending.");
}

void F_file_close(RValue&, CInstance*, CInstance*, int32_t, RValue*) { CloseSingle(); }

bool SingleReading() {
  if (g_single.state == kReading && g_single.file) return true;
  Error_Report("File not opened for reading.", false);
  return false;
}

bool SingleWriting() {
  if (g_single.state == kWriting && g_single.file) return true;
  Error_Report("File not opened for writing.", false);
  return false;
}

void F_file_eof(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  if (g_single.state != kReading || !g_single.file) {
    Error_Report("File is not opened for reading.", false);
    return;
  }
  // `feof` turns true only after a read has run into the end, not when the last byte has just been
  // read.
  RValue_SetReal(&result, std::feof(g_single.file) ? 1 : 0);
}

void F_file_read_string(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  if (!SingleReading()) return;
  // The one line-end byte that ends the read (LF or CR) is consumed: the LF of a CR LF pair ends
  // the next read, which gives an empty text.
  std::string line;
  // At most 1023 characters per call, with the rest left for the next one: a line of 1500 comes
  // back as 1023 and then 477.
  for (int n = 0; n < 1023; ++n) {
    int c = std::fgetc(g_single.file);
    if (c == EOF || c == '\n' || c == '\r') break;
    line += char(c);
  }
  RValue_AssignString(&result, line.c_str());
}

void F_file_read_real(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  if (!SingleReading()) return;
  double d = 0;
  // `%lf` skips leading white space, line ends included. Text that is no number gives 0.
  if (std::fscanf(g_single.file, "%lf", &d) != 1) d = 0;
  RValue_SetReal(&result, d);
}

void F_file_readln(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  if (!SingleReading()) return;
  char line[1024];
  // `fgets` keeps the LF and stores at most 1023 characters plus the terminator. At the end of the
  // file it returns null, and the buffer has to be emptied by hand before it is used.
  if (!std::fgets(line, sizeof line, g_single.file)) line[0] = 0;
  RValue_AssignString(&result, line);
}

void F_file_write_string(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!SingleWriting() || args[0].Kind() != KIND_STRING) return;
  const char* text = Arg_GetText(args, 0);
  if (text) std::fputs(text, g_single.file);
}

void F_file_write_real(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Pads to ten characters with four decimals, so 3.5 gets four spaces in front of "3.5000".
  // Longer numbers are not cut.
  if (SingleWriting()) std::fprintf(g_single.file, "%10.4f", Arg_GetReal(args, 0));
}

void F_file_writeln(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  if (SingleWriting()) std::fputc('\n', g_single.file);
}

}  // namespace

void Function_TextFile_GameEnd() {
  // A text file left open is never written: its contents exist only in memory until its close.
  for (TextSlot& s : g_text) {
    // Must precede `CloseSlot`, since the close is what would write the contents out.
    if (s.handle) s.handle->writeBack = false;
    CloseSlot(s);
  }
  // The single file differs: `fclose` flushes what was written to it, so that text is kept.
  CloseSingle();
}

const BuiltinTableEntry kTextFileBuiltins[] = {
    {"file_text_open_from_string", F_file_text_open_from_string, 1, 0},
    {"file_text_open_read", F_file_text_open_read, 1, 0},
    {"file_text_open_write", F_file_text_open_write, 1, 0},
    {"file_text_open_append", F_file_text_open_append, 1, 0},
    {"file_text_close", F_file_text_close, 1, 0},
    {"file_text_eof", F_file_text_eof, 1, 0},
    {"file_text_eoln", F_file_text_eoln, 1, 0},
    {"file_text_read_string", F_file_text_read_string, 1, 0},
    {"file_text_read_real", F_file_text_read_real, 1, 0},
    {"file_text_readln", F_file_text_readln, 1, 0},
    {"file_text_write_string", F_file_text_write_string, 2, 0},
    {"file_text_write_real", F_file_text_write_real, 2, 0},
    {"file_text_writeln", F_file_text_writeln, 1, 0},
    {"file_open_read", F_file_open_read, 1, 0},
    {"file_open_write", F_file_open_write, 1, 0},
    {"file_open_append", F_file_open_append, 1, 0},
    {"file_close", F_file_close, 0, 0},
    {"file_eof", F_file_eof, 0, 0},
    {"file_read_string", F_file_read_string, 0, 0},
    {"file_read_real", F_file_read_real, 0, 0},
    {"file_readln", F_file_readln, 0, 0},
    {"file_write_string", F_file_write_string, 1, 0},
    {"file_write_real", F_file_write_real, 1, 0},
    {"file_writeln", F_file_writeln, 0, 0},
};

// Registers the text-file and single-file builtins; the tables start cleared.
void Function_TextFile_Register() {
  // Closes whatever an earlier run left open. On a first call there is nothing to close.
  Function_TextFile_GameEnd();
  Builtin_RegisterTable(kTextFileBuiltins);
}
