// A fresh folder under the test temporary directory, removed with everything in it at the end.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/Platform_FileSystem.h"

class TempFolder {
 public:
  explicit TempFolder(const char* prefix) {
    std::string pattern = testing::TempDir() + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    EXPECT_FALSE(m_path.empty()) << "cannot make a temporary folder";
  }
  ~TempFolder() {
    if (!m_path.empty()) Directory_Destroy(m_path.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};
