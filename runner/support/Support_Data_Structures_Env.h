// What the data structures and streams need from the rest of the engine that has no home yet, behind
// one small surface: console lines, error reports, the random generator and the key digests.
#pragma once
#include <cstdint>

// A line on the debug console (the one show_debug_message uses) and on the message console.
void DS_ConsoleOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DS_MessageOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A builtin-level error report ("Data structure with index does not exist." and its siblings).
void DS_ReportError(const char* message, bool fatal);

// One step of the engine's random generator reduced to 0 .. |n| - 1 (n must not be 0).
int32_t DS_RandomInt(int32_t n);

// CRC-32 as maps hash keys: reflected polynomial 0xEDB88320, started at 0xFFFFFFFF, not inverted.
uint32_t DS_Crc32Text(const char* text);
uint32_t DS_Crc32Buffer(const void* data, int64_t size);
