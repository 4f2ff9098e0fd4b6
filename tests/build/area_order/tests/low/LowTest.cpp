// The tests may include a private header.
#include "low/Low_Private.h"
