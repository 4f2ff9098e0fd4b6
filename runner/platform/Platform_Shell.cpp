// The application layer's operations, installed by the shell.
#include "platform/Platform_Shell.h"

ShellOps g_Shell;
