// The game-data file: finding and reading it, its FORM frame, the chunk walk and the release.
//
// Phase one of the start-up reads the file into one writable image (RunnerLoadGame) and makes the
// first pass over it (Code_Load, Run_Code.h). Every chunk walk (LoadGameData) hands each chunk to
// the area that owns its resource kind (Run_ChunkTable.cpp) and then binds the compiled code's
// names. Chunk handlers and the binding patch the image in place, so a walk never runs twice over
// one image: a restart or a game change reads the file afresh.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bytes/Bytes_Reader.h"
#include "code/Code_CompiledCode.h"

// One chunk of the frame: its tag and where its data lies.
struct ChunkLocation {
  uint32_t tag;
  uint64_t data;  // file offset of the data
  uint32_t size;
};

// Checks the frame: "FORM" (or "MROF") is not required, but the size field must be the file length
// − 8 and the chunks must tile the rest of the file exactly. Fills the chunk list when given.
// Answers false for a damaged frame.
bool Run_ScanFrame(const GameImage& image, std::vector<ChunkLocation>* chunks);

// Reads a whole file into a new writable block from the memory manager (length + 128 bytes, the
// rest cleared). Answers false when the file cannot be read or is 4 GB or larger.
bool Run_ReadFile(const char* name, GameImage* out);
// The same for a file of at most maxBytes bytes (a larger one is not read: false).
bool Run_ReadFileUpTo(const char* name, uint64_t maxBytes, GameImage* out);

// The chunk's four characters as text ("GEN8").
std::string Run_TagText(uint32_t tag);

// The compiled code's entry point. The executable sets it to the game's FillCompiledCodeInfo
// before the start-up; tests set their own. Without one there is no hand-over record.
void Run_SetCompiledCodeProvider(FillCompiledCodeInfoFn fill);
// The hand-over record (null before RunnerLoadGame or without a provider).
CompiledCodeInfo* Run_CompiledCode();

// Phase one: the hand-over record, the file name, "options.ini", the debug side file and the file
// itself. Answers false when there is no game file or it cannot be read (after showing "Unable to
// find game!!: %s"); RunnerLoadGame then ends the process with status 1 (a child game requests the
// game end instead).
bool Run_LoadGameFile();
int RunnerLoadGame();

// Phase two: empties the resource tables, walks the chunks and binds the compiled code. A walk over
// an image that an earlier walk patched first reads the file again (with its first pass). Answers
// false for a damaged frame, an unknown or damaged chunk, or a name that cannot be bound; the
// start-up then prints "Failed to load the game" and ends with status 1.
bool LoadGameData();

// The walk over one image (no reload, no printing of "LoadGameData()").
bool Run_WalkChunks(const GameImage& image);

// The loaded image (empty before the first read or after the release).
const GameImage& Run_Image();
// Replaces the loaded image with a writable copy of the given bytes (tests, and the image that the
// hand-over record carries). The next walk uses it without reading the file.
bool Run_UseImage(const uint8_t* bytes, size_t length);

// The first game path that RunnerLoadGame saw (never replaced).
const char* Runner_FirstGamePath();

// Releases the game data: the image, the hand-over record and the debug side file.
void Run_ReleaseGameData();
