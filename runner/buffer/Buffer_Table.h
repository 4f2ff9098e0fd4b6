// The buffer table: scripts and engine callers name buffers by their index in it.
#pragma once
#include <cstdint>

#include "buffer/Buffer_IBuffer.h"

struct RValue;

// The buffer at an index, or null for an index outside the table or a free slot.
IBuffer* Buffer_Get(int32_t index);
// Builds a standard buffer (types 0, 1, 2, 4) or a fast one (type 3) in a new slot and returns its
// index. Any other type is a runtime error; the slot is left empty and its index returned.
int32_t Buffer_Create(int32_t size, int type, int alignment);
// A fixed buffer with alignment 1 over existing memory, in a new slot.
int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns);
// Puts an existing buffer (which the table then owns) in a new slot; returns its index.
int32_t Buffer_Adopt(IBuffer* buffer);
// Deletes the buffer whatever its in-use count, and frees the slot.
void Buffer_Free(int32_t index);
// Deletes every buffer and empties the table (end of the game).
void Buffer_FreeAll();
// A pointer to a buffer held past the current call (pending asynchronous loads and HTTP answers):
// while it is watched, deleting the buffer sets it to null, so a late write finds no buffer.
void Buffer_Watch(IBuffer** holder);
void Buffer_Unwatch(IBuffer** holder);
// Number of slots in the table.
int32_t Buffer_SlotCount();

// Typed write of argument i, converted by the argument getters for the data type (a text type
// needs a string value): the result of IBuffer::Write.
int Buffer_WriteValue(IBuffer* buffer, int dataType, RValue* args, int i);
// Converts argument i for a typed write; false when a text type is given a value that is no
// string (the write is then refused).
bool Buffer_ValueFor(int dataType, RValue* args, int i, BufferValue& out);
// Stores a read result into a script value (a real, a 64-bit integer or a new string).
void Buffer_ResultToValue(const BufferResult& r, RValue* out);

// The typed core of buffer_write for compiled code: the result of IBuffer::Write, or -1 after
// reporting "Illegal Buffer Index".
int F_BufferWrite(int32_t index, int dataType, RValue* value);
