// Registration of the data-structure builtins ("DS.." family).
#pragma once

void Function_Data_Structures_Register();
