// Process entry of the quorrin executable: the application layer over SDL2 runs the engine's state
// machine on the bundled game (or the file named by "-game") with the game's compiled code.
#include "Shell_Program.h"

int main(int argc, char** argv) { return Shell_Main(argc, argv, FillCompiledCodeInfo); }
