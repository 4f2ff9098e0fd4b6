// External calls into a library the build makes beside the test executable, the builtins over
// them, the engine's own borderless-window library, and the refusal of libraries named by a path.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "extension/Extension_External.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "platform/Platform_Locations.h"
#include "support/BuiltinHarness.h"
#include "support/GLTestContext.h"
#include "support/Support_TempFolder.h"

namespace {

const char* kLib = "libquorrin_testext.so";

std::string ExecutableFolder() {
  std::string exe = GetExecutablePathM();
  return exe.substr(0, exe.rfind('/'));
}

double Calls() {
  int32_t id = External_Define(kLib, "ext_calls", 0, 0, nullptr, 0);
  RValue r{};
  r.kind = KIND_UNDEFINED;
  External_Call(id, 0, nullptr, &r);
  return r.val;
}

int32_t Define(const char* library, const char* name, std::vector<int32_t> kinds, int32_t resultIsString) {
  return External_Define(library, name, 0, int32_t(kinds.size()), kinds.data(), resultIsString);
}

TEST(ExternalCall, NumbersAndTextsReachTheLibraryAndComeBack) {
  BuiltinCall mix = call("external_define", {kLib, "ext_mix", 0, 0, 2, 0, 1});
  ASSERT_TRUE(mix.Quiet()) << mix.Describe();
  ASSERT_GE(mix.Real(), 0);
  EXPECT_EQ(call("external_call", {mix.Real(), 2.5, "abc"}).Real(), 28);
  EXPECT_EQ(call("external_call2", {mix.Real(), -1, ""}).Real(), -10);

  BuiltinCall join = call("external_define3", {kLib, "ext_join", 1, 0, 1, 1});
  ASSERT_GE(join.Real(), 0) << join.Describe();
  BuiltinCall joined = call("external_call3", {join.Real(), "left", 1.5, "right"});
  EXPECT_EQ(joined.Kind(), KIND_STRING);
  EXPECT_EQ(joined.Text(), "left|1.5|right");
  // A number where a text is declared reaches the library as an empty text, never a null.
  EXPECT_EQ(call("external_call", {join.Real(), 7, 2, "x"}).Text(), "|2|x");

  std::vector<RValue*> args;
  std::vector<BuiltinArg> values = {kLib, "ext_weighted", 0, 0, 16};
  for (int i = 0; i < 16; ++i) values.emplace_back(0);
  for (const BuiltinArg& v : values) args.push_back(v.Value());
  BuiltinCall sixteen = call("external_define", args);
  ASSERT_GE(sixteen.Real(), 0) << sixteen.Describe();
  std::vector<BuiltinArg> callValues = {sixteen.Real()};
  for (int i = 1; i <= 16; ++i) callValues.emplace_back(i == 16 ? 1 : 0);
  args.clear();
  for (const BuiltinArg& v : callValues) args.push_back(v.Value());
  EXPECT_EQ(call("external_call", args).Real(), 16);

  int32_t none = Define(kLib, "ext_null", {}, 1);
  RValue r{};
  r.kind = KIND_UNDEFINED;
  External_Call(none, 0, nullptr, &r);
  EXPECT_EQ(r.Kind(), KIND_STRING);
  EXPECT_EQ(r.str->text, nullptr);
  RValue_Release(&r);
}

TEST(ExternalCall, ABadIdOrArgumentCountCallsNothing) {
  BuiltinCall mix = call("external_define2", {kLib, "ext_mix", 0, 1, 0});
  ASSERT_GE(mix.Real(), 0) << mix.Describe();
  double before = Calls();
  EXPECT_EQ(call("external_call", {-1}).Real(), -1);
  EXPECT_EQ(call("external_call", {mix.Real(), 1}).Real(), 0);
  EXPECT_EQ(call("external_call", {mix.Real(), 1, "a", 2}).Real(), 0);
  EXPECT_EQ(call("external_call", {100000}).Real(), 0);
  std::vector<BuiltinArg> many = {mix.Real()};
  for (int i = 0; i < 20; ++i) many.emplace_back(i);
  std::vector<RValue*> args;
  for (const BuiltinArg& v : many) args.push_back(v.Value());
  EXPECT_EQ(call("external_call", args).Real(), 0);
  EXPECT_EQ(Calls(), before);
}

TEST(ExternalCall, DefinitionErrors) {
  struct Row {
    std::vector<BuiltinArg> args;
    const char* report;
  };
  std::vector<Row> rows;
  rows.push_back({{kLib, "ext_mix", 0, 0, 1}, "Wrong number of arguments to external_define()"});
  rows.push_back({{kLib, "ext_mix", 0, 0}, "Wrong number of arguments to external_define()"});
  {
    Row r{{kLib, "ext_weighted", 0, 0, 17}, "DLL functions can have at most 16 arguments"};
    for (int i = 0; i < 17; ++i) r.args.emplace_back(0);
    rows.push_back(std::move(r));
  }
  // Past four arguments every kind must be 0 as given, not only no text (1).
  for (const double kind : {1.0, 2.0, -1.0})
    rows.push_back({{kLib, "ext_weighted", 0, 0, 5, 0, 0, kind, 0, 0},
                    "DLL functions with more than 4 arguments cannot have string arguments"});
  rows.push_back({{kLib, "no_such_symbol", 0, 0, 0}, "Error defining an external function."});
  rows.push_back({{"libnot_there.so", "ext_mix", 0, 0, 0}, "Error defining an external function."});
  for (const Row& row : rows) {
    std::vector<RValue*> args;
    for (const BuiltinArg& v : row.args) args.push_back(v.Value());
    BuiltinCall c = call("external_define", args);
    EXPECT_EQ(c.Real(), -1) << row.report;
    EXPECT_TRUE(c.Reported(row.report)) << c.Describe();
  }
}

TEST(ExternalCall, LibrariesLoadOnlyByNameFromTheExecutablesFolder) {
  // A copy of the library in another folder is not found by name, nor by any path to it.
  TempFolder elsewhere("external");
  std::string copy = elsewhere.Path() + "/libquorrin_elsewhere.so";
  {
    std::ifstream in(ExecutableFolder() + "/" + kLib, std::ios::binary);
    std::ofstream out(copy, std::ios::binary);
    out << in.rdbuf();
  }
  const std::string folderName = ExecutableFolder().substr(ExecutableFolder().rfind('/') + 1);
  const std::string refused[] = {
      "libquorrin_elsewhere.so",
      copy,
      "../" + folderName + "/" + kLib,
      std::string("./") + kLib,
      ExecutableFolder() + "/" + kLib,
      std::string("sub\\") + kLib,
      "..",
      "",
  };
  for (const std::string& name : refused) EXPECT_EQ(Define(name.c_str(), "ext_calls", {}, 0), -1) << name;
  // The stem is tried with the platform's library suffix, with and without "lib".
  EXPECT_GE(Define("libquorrin_testext.dll", "ext_calls", {}, 0), 0);
  EXPECT_GE(Define("quorrin_testext.dylib", "ext_calls", {}, 0), 0);
}

TEST(ExternalCall, FreeingALibraryDisablesItsFunctionsUntilItIsDefinedAgain) {
  int32_t bump = Define(kLib, "ext_bump", {}, 0);
  ASSERT_GE(bump, 0);
  RValue r{};
  r.kind = KIND_UNDEFINED;
  External_Call(bump, 0, nullptr, &r);
  EXPECT_GT(r.val, 0);
  call("external_free", {"libnot_loaded.so"});
  // Only the resolved path frees the library: its plain name matches nothing.
  call("external_free", {kLib});
  External_Call(bump, 0, nullptr, &r);
  EXPECT_GT(r.val, 0);
  call("external_free", {(ExecutableFolder() + "/" + kLib).c_str()});
  External_Call(bump, 0, nullptr, &r);
  EXPECT_EQ(r.val, 0);
  int32_t again = Define(kLib, "ext_bump", {}, 0);
  EXPECT_GT(again, bump);
  External_Call(again, 0, nullptr, &r);
  EXPECT_GT(r.val, 0);
}

// window_handle and window_device are pointer values of the window layer's own window and context.
TEST(ExternalCall, WindowAndDeviceAreTheRealWindowAndContext) {
  std::string error;
  ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
  const GRNativeHandles& native = GR_Native_Handles();
  ASSERT_NE(native.window, nullptr);
  ASSERT_NE(native.context, nullptr);
  BuiltinCall window = call("window_handle");
  BuiltinCall device = call("window_device");
  ASSERT_EQ(window.Kind(), KIND_PTR);
  ASSERT_EQ(device.Kind(), KIND_PTR);
  EXPECT_EQ(window.value.ptr, native.window);
  EXPECT_EQ(device.value.ptr, native.context);
  // A function that declares a text gets the pointer.
  const int32_t is = Define(kLib, "ext_is_expected", {1}, 0);
  ASSERT_GE(is, 0);
  void* library = dlopen((ExecutableFolder() + "/" + kLib).c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr);
  const auto expect = reinterpret_cast<void (*)(const void*)>(dlsym(library, "ext_expect"));
  ASSERT_NE(expect, nullptr);
  expect(native.window);
  EXPECT_EQ(call("external_call", {is, BuiltinArg(window.value)}).Real(), 1);
  EXPECT_EQ(call("external_call", {is, BuiltinArg(device.value)}).Real(), 0);
  expect(native.context);
  EXPECT_EQ(call("external_call", {is, BuiltinArg(device.value)}).Real(), 1);
  dlclose(library);
}

TEST(ExternalCall, TheBorderlessWindowLibraryIsServedByTheEngine) {
  std::string error;
  ASSERT_TRUE(gltest::EnsureContext(&error)) << error;
  BuiltinCall init = call("external_define", {"RemoveBorder.dll", "InitBorderControl", 0, 0, 1, 0});
  BuiltinCall remove = call("external_define", {"RemoveBorder.dll", "RemoveBorder", 0, 0, 0});
  BuiltinCall restore = call("external_define", {"RemoveBorder.dll", "RestoreBorder", 0, 0, 0});
  ASSERT_TRUE(init.Quiet() && remove.Quiet() && restore.Quiet()) << init.Describe() << remove.Describe();
  // Its set-up takes the window's handle as the game passes it, a number argument (the pointer's
  // bits), and nothing else.
  BuiltinCall handle = call("window_handle");
  EXPECT_EQ(handle.Kind(), KIND_PTR);
  EXPECT_EQ(call("external_call", {init.Real(), BuiltinArg(handle.value)}).Real(), 1);
  EXPECT_EQ(call("external_call", {init.Real(), BuiltinArg(call("window_device").value)}).Real(), 0);
  EXPECT_EQ(call("external_call", {init.Real(), 0}).Real(), 0);
  call("external_call", {remove.Real()});
  EXPECT_FALSE(GR_Window_Get_Bordered());
  call("external_call", {restore.Real()});
  EXPECT_TRUE(GR_Window_Get_Bordered());
  EXPECT_EQ(call("external_define", {"RemoveBorder.dll", "Missing", 0, 0, 0}).Real(), -1);
}

}  // namespace
