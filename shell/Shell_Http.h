// The package download of download mode over libcurl's multi interface, polled on the main thread
// so that its end reaches the engine between frame timer ticks.
#pragma once

bool Shell_Http_Start(const char* url, const char* destination);
void Shell_Http_Cancel();
// Advances the transfer; reports its end through Engine_DownloadFinished.
void Shell_Http_Poll();

// The scripts' HTTP requests over one libcurl multi handle, polled from the asynchronous event
// pass (no thread per request). Installs the client into the engine's request list.
void Shell_HttpRequests_Install();
// A transfer that delivers no byte for this many seconds fails (default 60).
void Shell_HttpRequests_SetStallTimeout(long seconds);
// Abandons every running transfer (end of the game, tests).
void Shell_HttpRequests_CancelAll();
