// A temporary save area and program directory for tests that touch files.
#pragma once
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "support/Support_TempFolder.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_FileSystem.h"

// Gives each test a fresh temporary folder with save and game directories inside, and points the
// load and save roots at them. It wraps any test fixture passed as Base, whose SetUp runs first
// and whose TearDown runs last. The roots and the whitelist are shared beyond one test, so both
// are reset before the folder goes.
template <class Base>
class WithSaveArea : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    folder_ = std::make_unique<TempFolder>("quorrin_files_");
    top_ = folder_->Path();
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
    folder_.reset();
    Base::TearDown();
  }
  static void MakeDir(const std::string& path) {
    std::string p = path;
    // A failed assertion leaves only this helper, so SetUp carries on after it.
    ASSERT_TRUE(Directory_Create(p.data())) << path;
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
  }
  static std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A missing file reads as empty text, so use Exists to tell the two apart.
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
  // Number of entries in a folder.
  static int EntryCount(const std::string& path) {
    DIR* d = opendir(path.c_str());
    // -1 means the folder could not be opened, as distinct from 0 for an empty one.
    if (!d) return -1;
    int n = 0;
    while (dirent* e = readdir(d)) n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
    closedir(d);
    return n;
  }

  std::unique_ptr<TempFolder> folder_;
  std::string top_, save_, game_;
};

using SaveAreaTest = WithSaveArea<::testing::Test>;
