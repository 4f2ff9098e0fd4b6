// Installs every service an upper area offers a lower one, grouped by the area that offers it.
#include "services/Services_Install.h"

#include "function/Function_File.h"
#include "function/Function_Resource.h"
#include "run/Run_ChunkTable.h"
#include "run/Run_StartUp.h"

void Services_Install() {
  // Code, scripts and resources.

  // Graphics and drawing.

  // Instances, rooms and built-in variables.

  // The frame, start-up and the builtin families.
  Run_SetResourceNamesReset(Asset_ForgetNames);
  Run_SetGameEndHook(Function_File_GameEnd);
}
