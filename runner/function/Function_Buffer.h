// Registration of the buffer builtins ("Buffers.." family).
#pragma once

void Function_Buffer_Register();
// The asynchronous save and load builtins, registered after the others.
void Function_BufferAsync_Register();
