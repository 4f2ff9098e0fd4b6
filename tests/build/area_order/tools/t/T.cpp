#include "high/High_Thing.h"
#include "low/Low_Value.h"
