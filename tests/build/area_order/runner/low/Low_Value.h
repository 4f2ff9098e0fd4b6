// A low area that reaches up.
#include "high/High_Thing.h"
