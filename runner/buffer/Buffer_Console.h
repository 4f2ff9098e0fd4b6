// Console lines of the file layer (status and failure lines; nothing is reported back).
#pragma once

void Buffer_ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
