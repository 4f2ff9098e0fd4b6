// The general information of the game data.
#include "code/Code_General.h"

GeneralInfo g_General;
