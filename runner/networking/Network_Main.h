// Networking as the frame step drives it. Sockets are not part of this runner (see Network_Main.cpp).
#pragma once

// Delivers the network events that arrived since the last frame.
void Network_Poll();
