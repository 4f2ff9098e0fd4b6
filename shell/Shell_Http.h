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
// A transfer that delivers fewer than kHttpLowSpeedBytes a second for this many seconds fails
// (default 30).
void Shell_HttpRequests_SetStallTimeout(long seconds);
// A transfer still running this many seconds after it started fails (default 600).
void Shell_HttpRequests_SetDeadline(long seconds);
constexpr long kHttpLowSpeedBytes = 512;
// Abandons every running transfer (end of the game, tests).
void Shell_HttpRequests_CancelAll();
