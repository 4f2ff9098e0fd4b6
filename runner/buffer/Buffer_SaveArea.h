// Save-area and program-directory paths, and whole-file load and save.
//
// Scripts name files with relative names. Every such name goes through one resolve function that
// maps it into a root: the save area (where everything is written) or the program directory
// (the read-only folder of the game-data file). Backslashes become "/" first; NUL bytes and
// over-long names are refused; a relative name is appended to the working directory and "." and
// ".." are resolved by path components; the result is then rebased onto its root, and what lands
// outside the areas is refused; a path whose existing part leads outside its area through a
// symbolic link is refused, except in a program directory that is the executable's own folder,
// where links are followed wherever they lead. A refused name maps to "" and every operation on it
// fails quietly; only a program-directory file refused for a link is named on the console, the
// first time it is asked for.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The longest name and mapped path accepted, in bytes (longer ones are refused, not cut).
constexpr size_t kLoadSaveMaxPath = 2047;

// Sets the roots (absolute folder paths; a trailing "/" is optional). The save area is where
// everything is written; the game-file directory holds the game's own files; the working
// directory is the folder of the game-data file as the start-up recorded it (the game-file
// directory when empty). A root of "/" or a relative root counts as unset. From the first call on,
// the file-size limit's signal is ignored: a write past the limit fails (EFBIG) as any other does.
void LoadSave_SetRoots(const char* saveDir, const char* gameFileDir, const char* workingDir);
// Sets the roots from the platform's locations (the save folder and the folder of the game-data
// file). The start-up calls it once the game-data path is known; until roots are set every name
// is refused.
void LoadSave_InitRoots();
void LoadSave_SetWorkingDirectory(const char* workingDir);
// The roots, each ending in "/" (empty when unset).
const std::string& LoadSave_SaveDirectory();
const std::string& LoadSave_GameFileDirectory();

enum class LoadSaveRoot { Save, Bundle };

// The one resolve function for file names. Returns the mapped absolute path, or "" when the
// name is refused. A name that resolves to a root folder itself is refused.
//
// The save area: a path in the working directory is rebased onto the save area; a path of the
// save area is itself (also when the save area lies in the working directory); a whitelisted
// path is itself; anything else is refused.
// The program directory: a path below the process's current directory (when that is not "/") is
// itself when it lies in the program directory, and is refused when it does not but the program
// directory lies below the current directory; otherwise the current directory stands for the
// program directory. Failing that, a path in the working directory is rebased onto the program
// directory; anything else is refused.
std::string LoadSave_Resolve(std::string_view name, LoadSaveRoot root);

// Save-area path of a name ("" for a null or refused name).
std::string LoadSave_SavePath(const char* name);
// Program-directory path of a name: the part below the program directory is lower-cased (ASCII)
// and its spaces become "_", as the game's files were packaged ("" for a null or refused name).
// The program directory's own path keeps its capitals.
std::string LoadSave_BundlePath(const char* name);

// The path of an existing file or folder of a name: the save area's when it exists there, else
// the program directory's; "" when neither has it (or the name is refused).
std::string LoadSave_ExistingPath(const char* name);

// Whole-file reads: a new memory-manager block of exactly the file's length (1 byte for an empty
// file), not zero-terminated, which the caller frees; null when the file cannot be read.
// LoadSave_ReadFile reads the save-area path.
uint8_t* LoadSave_ReadFile(const char* name, int32_t* length);
// Reads the file the name names as it is (an absolute path, or one relative to the process's
// current directory) when that is a file in the save area, the program's folders or a whitelist
// entry; otherwise the program-directory path.
uint8_t* LoadSave_ReadBundleFile(const char* name, int32_t* length);
// The read rule of INI files and buffer loads: the save area when the name exists there, else
// the program directory. A `most` that is not negative reads no more than that many bytes from
// the file's start.
uint8_t* LoadSave_ReadSaveThenBundle(const char* name, int32_t* length, int64_t most = -1);

// The read of a file that holds at most `most` bytes when it is whole: by the read rule of INI files
// and buffer loads (LoadSave_ReadSaveThenBundle), or of the save area alone when `saveOnly` is set
// (LoadSave_ReadFile). A larger file is not read: one console line names it and says so, and one of
// the save area is kept aside (LoadSave_KeepAside), so that the next write does not replace it, and
// the program directory's file of that name, when there is one, is read in its stead.
uint8_t* LoadSave_ReadBounded(const char* name, int32_t* length, int64_t most, bool saveOnly);

// Keeps a file of the save area that its reader could not take out of the way of the next write:
// renames it, in its folder, to the first free name of "<name>.unread", "<name>.unread2", ... (a name
// that any entry takes, a link included, is passed over: nothing is replaced). The name it is kept
// under (`name` and its suffix), or "" when it stays where it is (a refused name, a failed rename).
std::string LoadSave_KeepAside(const char* name);

// Writes the whole file at the save-area path, creating missing parent folders. The bytes go to a
// temporary file beside it ("<name>.~<process id>.<number>") that replaces the old file only once it
// is complete and on the disk (the file is synced before the rename and its folder after it), so a
// failed write, or a power loss, leaves the old file as it was. True on success; a failed write gets
// one console line naming the file and the cause (a refused name fails quietly).
bool LoadSave_WriteFile(const char* name, const void* data, int64_t length);

// Removes the writer's temporary files that no running game owns from the save area and its
// folders (links are never followed), one console line naming each; answers how many. A file is
// the writer's only when its name has exactly the writer's form; it is owned while the process
// its name gives is this one (and handed out its number), or lives and runs this program (the
// same executable file or one of the same name), or cannot be told. The start-up calls it once
// the roots are set.
int LoadSave_RemoveLeftovers();

// A file written in pieces at a mapped path (its folders made as for a whole-file write): the bytes
// go to a temporary file beside it, which replaces the old file only at the commit (synced first). A failure prints
// the "_WriteFile" line and removes the temporary file; so does destroying an uncommitted writer.
class LoadSaveWriter {
 public:
  LoadSaveWriter() = default;
  // A writer whose failures print nothing when reportFailures is false (its caller answers them).
  explicit LoadSaveWriter(bool reportFailures) : report_(reportFailures) {}
  ~LoadSaveWriter();
  LoadSaveWriter(const LoadSaveWriter&) = delete;
  LoadSaveWriter& operator=(const LoadSaveWriter&) = delete;

  bool Open(const std::string& path);
  bool Write(const void* data, int64_t length);
  bool Commit();
  // Gives the file being written the permission bits (the nine of owner, group and others);
  // false when it is not open.
  bool SetPermissions(uint32_t mode);
  // Drops what was written (nothing when not open).
  void Abandon();
  int64_t Written() const { return written_; }

 private:
  bool Fail(int error);

  int dir_ = -1, fd_ = -1;
  std::string path_, leaf_, temp_;
  int64_t written_ = 0;
  bool report_ = true;
};

bool LoadSave_SaveFileExists(const char* name);
bool LoadSave_BundleFileExists(const char* name);
// Whether the name exists in the save area or in the program directory.
bool File_Exists(const char* name);
bool LoadSave_DeleteFile(const char* name);

// True when every existing part of `path`, a path below the folder `base` (both absolute and
// normalised, without a trailing "/"), really lies inside `base` once symbolic links are followed.
bool LoadSave_StaysInside(const std::string& base, const std::string& path);

// Creates the folder that holds a path (the part before its last separator) with its missing
// parents; a path without a separator creates nothing.
bool File_CreateParentDirectory(const char* path);

// Folder operations on mapped paths, walked from a handle of the root or whitelisted folder that
// holds the path one component at a time, as LoadSave_OpenPath does (a path outside every root is
// used as it is):
// Creates the folder and its missing parents; true when a folder is there afterwards.
bool LoadSave_CreateDirectory(const std::string& path);
// Removes what the path names and everything below it; links are removed, never followed. True
// when nothing is left there.
bool LoadSave_DestroyDirectory(const std::string& path);
// Whether the path names a folder (a link in the last place followed within the root).
bool LoadSave_IsDirectory(const std::string& path);
// Renames a file or folder to another path (whose folder must exist); true on success.
bool LoadSave_RenamePath(const std::string& from, const std::string& to);

// Opens a mapped path (open(2) flags) from a handle of the root or whitelisted folder that holds
// it, one component at a time: links on the way are followed only while they stay inside that
// folder, so a folder swapped for a link meanwhile leads nowhere else. A path outside every root
// opens as it is. A file descriptor, or -1.
int LoadSave_OpenPath(const std::string& path, int flags);

// Whole-file I/O on an already mapped path (used by the operations above and by file handles).
// A file larger than a buffer holds, or than the memory to be had, is not read, with one console
// line. A `most` that is not negative reads only the file's first `most` bytes (all of a shorter
// file): the file's size is looked at first, so a part of any file can be read.
uint8_t* LoadSave_ReadPath(const std::string& path, int32_t* length, int64_t most = -1);
bool LoadSave_WritePath(const std::string& path, const void* data, int64_t length);

// Whether a mapped path may be written: false for "" and for a path that only the whitelist admits
// (every operation that changes files refuses those).
bool LoadSave_Writable(const std::string& path);

// The whitelist of extra readable paths: platform services (workshop items) and the "temprloc"
// option of the buffer groups add entries. A whitelisted path may be read, never written, created,
// renamed or removed. Entries are absolute; they are compared by whole path components, never by
// text prefix.
void Whitelist_Add(const char* path, bool folder);
// True when a folder entry contains the path (or is it) or a file entry equals it.
bool Whitelist_Check(const char* path);
// The same test with folder entries only.
bool Whitelist_CoversPath(const char* path);
// Removes every entry (for tests and the end of the game).
void Whitelist_Clear();
