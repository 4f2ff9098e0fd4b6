#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Platform_DeviceId.h"
#include "platform/Platform_FileSystem.h"
#include "support/Support_TempFolder.h"
#include "platform/Platform_Digest.h"

namespace {
// A made-up /sys/class/net.
class DeviceId : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(root.empty()); }

  void AddInterface(const std::string& name, const char* type, const char* address, bool device) {
    std::string dir = root + "/" + name;
    ASSERT_EQ(mkdir(dir.c_str(), 0775), 0);
    Write(dir + "/type", type);
    Write(dir + "/address", address);
    if (device) {
      ASSERT_EQ(mkdir((dir + "/device").c_str(), 0775), 0);
    }
  }
  static void Write(const std::string& path, const char* text) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }

  TempFolder folder{"net"};
  const std::string root = folder.Path();
};

std::string Sha1Hex(const char* text) {
  char hex[41];
  SHA1HexText(text, hex);
  return hex;
}
}  // namespace

TEST_F(DeviceId, FirstRealInterfaceInUpperCase) {
  AddInterface("lo", "772\n", "00:00:00:00:00:00\n", false);
  AddInterface("br0", "1\n", "02:42:ac:11:00:01\n", false);  // virtual: after devices
  AddInterface("eth1", "1\n", "00:00:00:00:00:00\n", true);  // no address
  AddInterface("eth0", "1\n", "3c:97:0e:a1:b2:c3\n", true);
  char address[18];
  ASSERT_TRUE(Device_HardwareAddressText(root.c_str(), nullptr, address));
  EXPECT_STREQ(address, "3C:97:0E:A1:B2:C3");
  char id[41];
  Device_IdFrom(root.c_str(), id);
  EXPECT_EQ(std::string(id), Sha1Hex("3C:97:0E:A1:B2:C3"));
  EXPECT_NE(std::string(id), Sha1Hex("3c:97:0e:a1:b2:c3"));
  ASSERT_TRUE(Device_HardwareAddressText(root.c_str(), "br0", address));
  EXPECT_STREQ(address, "02:42:AC:11:00:01");
}

TEST_F(DeviceId, WithoutAnInterfaceTheZeroAddressIsUsed) {
  AddInterface("lo", "772\n", "00:00:00:00:00:00\n", false);
  AddInterface("bad0", "1\n", "zz:not:an:address\n", true);
  char address[18];
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Device_HardwareAddressText(root.c_str(), nullptr, address));
  EXPECT_FALSE(Device_HardwareAddressText(root.c_str(), "en0", address));
  char id[41];
  Device_IdFrom((root + "/missing").c_str(), id);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Error: if_nametoindex error\n"), std::string::npos);
  EXPECT_EQ(std::string(id), Sha1Hex("00:00:00:00:00:00"));
  char* real = GetDeviceIdM();  // whatever this machine has: 40 lower-case digits
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(std::string(real).find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(std::strlen(real), 40u);
  std::free(real);
}
