// A temporary save area and program directory for tests that touch files.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "buffer/Buffer_SaveArea.h"

template <class Base>
class WithSaveArea : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    char tmpl[] = "/tmp/quorrin_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    top_ = tmpl;
    save_ = top_ + "/save/";
    game_ = top_ + "/game/";
    MakeDir(save_);
    MakeDir(game_);
    LoadSave_SetRoots(save_.c_str(), game_.c_str(), game_.c_str());
    Whitelist_Clear();
  }
  void TearDown() override {
    LoadSave_SetRoots(nullptr, nullptr, nullptr);
    Whitelist_Clear();
    std::string cmd = "rm -rf '" + top_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Base::TearDown();
  }
  static void MakeDir(const std::string& path) {
    std::string cmd = "mkdir -p '" + path + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

  std::string top_, save_, game_;
};

using SaveAreaTest = WithSaveArea<::testing::Test>;
