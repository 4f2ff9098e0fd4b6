// Console lines and load errors of the game-data loader.
#pragma once

// A console line (printf-style, no line end added).
void Run_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A fatal error while loading the game data ("Error on load\n..."): formatted into 1,024 bytes and
// shown through the error path (Error_Show, fatal). The caller fails its load step; the start-up
// then ends.
void Run_LoadError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A message in the error window (formatted into 1,024 bytes), as for a missing game file.
void Run_ShowErrorWindow(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests capture the console lines here (null restores the console); errors are captured through
// the error path's capture.
using RunLogSink = void (*)(const char* text);
void Run_SetLogSink(RunLogSink sink);
