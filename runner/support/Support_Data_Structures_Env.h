// What the data structures and streams need from the rest of the engine that has no home yet, behind
// one small surface: console lines and error reports.
#pragma once
#include <cstdint>

// A line on the debug console (the one show_debug_message uses) and on the message console.
void DS_ConsoleOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DS_MessageOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A builtin-level error report ("Data structure with index does not exist." and its siblings).
void DS_ReportError(const char* message, bool fatal);
