// The device identifier: the SHA-1, as 40 lower-case hexadecimal digits, of the hardware address
// of the first non-loopback network interface written "%02X:%02X:%02X:%02X:%02X:%02X".
#pragma once

// The hardware address text of an interface under sysNetDir (normally "/sys/class/net"); a null
// interface name picks the first non-loopback interface with a non-zero address, by name, those
// backed by a device first. False (after printing why) when there is none.
bool Device_HardwareAddressText(const char* sysNetDir, const char* interfaceName, char out[18]);
// The identifier of the interfaces under sysNetDir; without a usable interface, the identifier of
// "00:00:00:00:00:00".
void Device_IdFrom(const char* sysNetDir, char out[41]);
// A new malloc'd text with the device identifier (the caller frees it with free).
char* GetDeviceIdM();
