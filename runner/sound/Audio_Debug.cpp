// The audio parts of the debug overlay: the playing sources and the sync groups. They are not drawn
// by this runner; the overlay's other parts are.
#include "graphics/Graphics_Stats.h"

void Audio_DrawDebugSources() {}
void Audio_DebugDraw() {}
