// A high area: its downward include is fine, the shell is not, nor a private header of low.
#include "low/Low_Value.h"
#include "Shell_App.h"
#include "low/Low_Private.h"
