// Weak interim definitions of the services declared in Object_Neighbours.h. Each is replaced by its
// owning area's definition; none of them is reached by a running game once those areas exist.
#include "object/Object_Neighbours.h"

#define NEIGHBOUR __attribute__((weak))


NEIGHBOUR void Date_GetCurrentTime(struct tm* out) {
  const time_t now = std::time(nullptr);
  localtime_r(&now, out);
}
