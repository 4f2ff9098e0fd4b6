// Registration of the buffer builtins ("Buffers.." family).
#pragma once

void Function_Buffer_Register();
