#include "low/Low_Private.h"
