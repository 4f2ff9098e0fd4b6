// Installs every service an upper area offers a lower one, grouped by the area that offers it.
#include "services/Services_Install.h"

void Services_Install() {
  // Code, scripts and resources.

  // Graphics and drawing.

  // Instances, rooms and built-in variables.

  // The frame, start-up and the builtin families.
}
