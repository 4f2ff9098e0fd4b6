// The one start-up step that installs the services upper areas offer lower ones: a lower area
// declares a hook (a function pointer or an operations table) and this step, at the top of the
// runner, points it at the upper area's code. The program and every test suite run it once before
// anything else; running it again does nothing new.
#pragma once

void Services_Install();
