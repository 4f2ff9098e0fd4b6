// The game-data file: finding and reading it, the chunk walk and the release (reading a file into an
// image, the FORM frame and the loaded image itself: code/Code_Image.h).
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
#include "code/Code_Image.h"
#include "code/Code_CompiledCode.h"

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

// Replaces the loaded image with a writable copy of the given bytes (tests, and the image that the
// hand-over record carries). The next walk uses it without reading the file.
bool Run_UseImage(const uint8_t* bytes, size_t length);

// The first game path that RunnerLoadGame saw (never replaced).
const char* Runner_FirstGamePath();

// Releases the game data: the image, the hand-over record and the debug side file.
void Run_ReleaseGameData();
