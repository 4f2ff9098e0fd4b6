// Asynchronous buffer saves and loads: single calls and groups gathered between a begin and an
// end become one record of the asynchronous request list, whose work is done at the next
// asynchronous pass, which then raises the asynchronous save/load event (Other 72).
#pragma once
#include <cstdint>

class IBuffer;

// Queues a save of size bytes of the buffer from offset (a negative size: to the end; the region
// is cut to the buffer), copied now. The request id outside a group, -1 inside one or after a
// report.
int32_t BufferAsync_Save(IBuffer* buffer, const char* name, int32_t offset, int32_t size);
// Queues a load of the file into the buffer at offset (a negative size: the whole file; a size:
// no more than that many bytes of the file are read, whatever its size). The buffer is held
// weakly: deleted before the pass, it receives nothing.
int32_t BufferAsync_Load(IBuffer* buffer, const char* name, int32_t offset, int32_t size);
// Opens a group; false after reporting why not.
bool BufferAsync_GroupBegin(const char* name);
// Closes the group and starts its request; the request id, or -1 after a report.
int32_t BufferAsync_GroupEnd();
// Sets a group option; 1 for "subtitle", "slottitle" and "showdialog", else 0.
double BufferAsync_GroupOption(const char* name, const char* text, double value);
// Forgets the open group, the pending entries and the options (end of the game, tests).
void BufferAsync_Reset();
