// File-system and process helpers of the platform.
#pragma once
#include <cstdint>

// Creates a directory and its missing parents (permissions 0775). Removes one trailing "/" or
// "\" from path itself. True when the directory exists afterwards; false for null or empty
// paths, over-long paths and when the system refuses.
bool Directory_Create(char* path);
// Removes the item at path and everything below it; symbolic links are removed, never followed.
// True when nothing is left there.
bool Directory_Destroy(const char* path);
// The low 32 bits of a file position as a byte count.
uint32_t FilePos_ToInt(int64_t position);
// The temporary directory: never set on this platform, so null.
char* TempDirectory_Get();

// Launching programs and web pages is not available here: both answer false (execute_shell,
// execute_program and action_webpage then report their failure).
bool Platform_LaunchShell(const char* program, const char* arguments);
bool Platform_ExecuteProgram(const char* program, const char* arguments, const char* workingDirectory, bool wait);
// A new MemoryManager copy of an environment variable's value, or null when it is not set.
char* Environment_Get(const char* name);
// false: data is never byte-swapped on this platform.
bool Platform_IsBigEndian();
