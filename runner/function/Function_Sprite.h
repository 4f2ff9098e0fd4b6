// The sprite builtins of the resource family: queries and properties, and sprites made, copied,
// edited, deleted and saved at run time.
#pragma once

void Function_Sprite_Register();
