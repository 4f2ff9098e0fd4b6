// A high area: its downward include is fine, the shell is not.
#include "low/Low_Value.h"
#include "Shell_App.h"
