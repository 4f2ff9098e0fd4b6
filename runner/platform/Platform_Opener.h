// Opening documents with the desktop's handler. Only web addresses are handed on (http, https and
// mailto), each as the one argument of the opener program, never through a shell, so that text
// from a script cannot become a command or a second argument.
#pragma once

// True for an address that starts with "http://", "https://" or "mailto:" (the scheme in any case)
// and holds no byte below 33 and no 127: no blank, line break or other control character.
bool Platform_IsWebAddress(const char* address);

// Hands one target to the desktop's opener; true when the opener took it.
using DocumentOpener = bool (*)(const char* target);
// Replaces the opener (tests record what would be opened); null puts the desktop opener back.
void Platform_SetDocumentOpener(DocumentOpener opener);

// Hands any target (a checked link or a file address) to the current opener; false when it fails.
bool Platform_OpenDocument(const char* target);

// Opens a web address; false, opening nothing, for any other text (null included) or when the
// opener fails.
bool Platform_OpenWebAddress(const char* address);

// The desktop opener: runs "xdg-open" (found on PATH) with the target as its only argument and does
// not wait for it; false when the program cannot be started.
bool Platform_DesktopOpen(const char* target);
