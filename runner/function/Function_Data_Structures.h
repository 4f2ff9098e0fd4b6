// Registration of the data-structure builtins ("DS.." family).
#pragma once

void Function_Data_Structures_Register();
// The device-bound map-file builtins (ds_map_secure_*), registered after ds_map_read.
void Function_SecureMap_Register();
