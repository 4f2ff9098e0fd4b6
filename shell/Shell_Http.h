// The package download of download mode over libcurl's multi interface, polled on the main thread
// so that its end reaches the engine between frame timer ticks.
#pragma once

bool Shell_Http_Start(const char* url, const char* destination);
void Shell_Http_Cancel();
// Advances the transfer; reports its end through Engine_DownloadFinished.
void Shell_Http_Poll();
