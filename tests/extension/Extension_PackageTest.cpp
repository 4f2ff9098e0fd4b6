// Extension packages read from "EXTN" chunks made here: lookups, binding of library functions
// through the external-call table, calls by id, the initialisation and finalisation walks, and
// damaged chunks that leave the previous packages in place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "code/Code_Entry.h"
#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "extension/Extension_External.h"
#include "extension/Extension_Package.h"
#include "script/Script_Main.h"
#include "support/ChunkImageBuilder.h"
#include "support/Support_Random.h"
#include "base/ValueTestSupport.h"
#include "services/Services_Install.h"

namespace {

const char* kLib = "libquorrin_testext.so";

struct Fn {
  const char* name;
  int32_t id;
  int32_t kind;
  int32_t returnType;
  const char* external;
  std::vector<int32_t> types;
  int32_t countOverride = -1;  // a count that lies about the types that follow
};
struct File {
  const char* name;
  int32_t kind;
  const char* init;
  const char* final;
  std::vector<Fn> functions;
  bool zeroFunctionOffset = false;
};
struct Package {
  const char* folder;
  std::vector<File> files;
  bool present = true;
};

uint32_t TextOrNull(ChunkImageBuilder& b, const char* text) { return text ? b.Text(text) : 0; }

// The chunk at offset 0 of the image: the package table first, the records after it.
std::vector<uint8_t> MakeChunk(const std::vector<Package>& packages) {
  ChunkImageBuilder b;
  std::vector<uint32_t> slots = b.SlotTable(packages.size());
  for (size_t p = 0; p < packages.size(); ++p) {
    if (!packages[p].present) continue;
    std::vector<uint32_t> fileOffsets;
    for (const File& file : packages[p].files) {
      std::vector<uint32_t> fnOffsets;
      for (const Fn& fn : file.functions) {
        uint32_t name = b.Text(fn.name), external = b.Text(fn.external);
        fnOffsets.push_back(b.Here());
        b.Word(name), b.Int(fn.id), b.Int(fn.kind), b.Int(fn.returnType), b.Word(external);
        b.Int(fn.countOverride >= 0 ? fn.countOverride : int32_t(fn.types.size()));
        for (int32_t t : fn.types) b.Int(t);
      }
      uint32_t name = b.Text(file.name), fin = TextOrNull(b, file.final), init = TextOrNull(b, file.init);
      fileOffsets.push_back(b.Here());
      b.Word(name), b.Word(fin), b.Word(init), b.Int(file.kind), b.Word(uint32_t(fnOffsets.size()));
      for (uint32_t o : fnOffsets) b.Word(file.zeroFunctionOffset ? 0 : o);
    }
    uint32_t folder = TextOrNull(b, packages[p].folder), name = b.Text("package"), cls = b.Text("Class");
    b.Patch(slots[p], b.Here());
    b.Word(folder), b.Word(name), b.Word(cls), b.Word(uint32_t(fileOffsets.size()));
    for (uint32_t o : fileOffsets) b.Word(o);
  }
  return b.Bytes();
}

bool Load(std::vector<uint8_t> bytes) {
  BuiltImage built(bytes);
  return Extension_LoadChunk(built.At(0), uint32_t(bytes.size()), built.image);
}

std::vector<Package> GamePackages() {
  return {
      {"ext",
       {{kLib,
         1,
         "bump",
         "bump",
         {{"mix", 0, 12, 2, "ext_mix", {2, 1}},
          {"bump", 6, 12, 2, "ext_bump", {}},
          {"join", 2, 11, 1, "ext_join", {1, 2, 1}},
          {"six", 4, 11, 2, "ext_weighted", {2, 2, 1, 2, 2, 2}}}},
        {"script.js", 4, nullptr, "", {{"nocode", 1, 5, 2, "nocode", {}}}}}},
      {"VarnGames", {{kLib, 1, "hidden", nullptr, {{"hidden", 3, 12, 2, "ext_bump", {}}}}}},
      {nullptr, {}, false},
      {"other", {{kLib, 1, nullptr, nullptr, {{"mix", 5, 12, 2, "ext_calls", {}}}}}},
  };
}

double Counter() {
  int32_t id = External_Define(kLib, "ext_calls", 0, 0, nullptr, 0);
  ScopedValue r;
  External_Call(id, 0, nullptr, &r);
  return r->val;
}

class ExtensionPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Services_Install();
    Error_SetCapture(&capture);
  }
  void TearDown() override {
    Error_SetCapture(nullptr);
    Extension_Reset();
  }
  ErrorReportCapture capture;
};

TEST_F(ExtensionPackageTest, LookupsAndCallsByIdFollowThePreparedTables) {
  ASSERT_TRUE(Load(MakeChunk(GamePackages())));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_EQ(Extension_HighestId(), 6);

  const std::pair<const char*, int32_t> ids[] = {{"mix", 0},     {"join", 2}, {"nocode", 1}, {"six", 4},
                                                 {"hidden", -1}, {"Mix", -1}, {"absent", -1}};
  for (const auto& [name, id] : ids) EXPECT_EQ(Extension_FindFunctionId(name), id) << name;
  const std::pair<int32_t, int32_t> counts[] = {{0, 2}, {2, 3}, {4, 6}, {5, 0}, {3, -100}, {9, -100}};
  for (const auto& [id, count] : counts) EXPECT_EQ(Extension_GetArgCount(id), count) << id;
  EXPECT_STREQ(Extension_GetFunctionName(2), "join");
  EXPECT_EQ(Extension_GetFunctionName(8), nullptr);
  int32_t builtin = -1;
  ASSERT_TRUE(Builtin_FindId("join", &builtin));
  EXPECT_EQ(builtin, CALLABLE_EXTENSION_BASE + 2);
  EXPECT_EQ(Builtin_ArgCount(builtin), 3);

  ScopedValue a, b, n, result;
  RValue_SetReal(&a, 2.5);
  RValue_AssignString(&b, "ab");
  RValue mixArgs[2] = {a.v, b.v};
  EXPECT_TRUE(External_CallExtension(CALLABLE_EXTENSION_BASE + 0, 2, mixArgs, &result));
  EXPECT_EQ(result->val, 27);
  // The compiled code's call by id reaches the same function.
  RValue* pointers[2] = {&a.v, &b.v};
  RValue_SetReal(&a, 1);
  VM_CallBuiltin(nullptr, nullptr, result.v, 2, CALLABLE_EXTENSION_BASE + 0, pointers);
  EXPECT_EQ(result->val, 12);
  RValue_SetReal(&n, 3);
  RValue joinArgs[3] = {b.v, n.v, b.v};
  EXPECT_TRUE(Extension_CallFunction(2, 3, joinArgs, &result));
  ASSERT_EQ(result->Kind(), KIND_STRING);
  EXPECT_STREQ(result->str->text, "ab|3|ab");
  // A wrong count, a function that could not be bound (a text among six arguments) and the dropped
  // package's id give real 0; a function without code here leaves the result alone.
  const std::pair<int32_t, int32_t> zeroCalls[] = {{0, 1}, {4, 6}, {3, 0}};
  RValue six[6] = {a.v, a.v, a.v, a.v, a.v, a.v};
  for (const auto& [id, count] : zeroCalls) {
    RValue_AssignString(&result, "kept");
    EXPECT_TRUE(Extension_CallFunction(id, count, six, &result)) << id;
    EXPECT_EQ(result->Kind(), KIND_REAL) << id;
    EXPECT_EQ(result->val, 0) << id;
  }
  RValue_AssignString(&result, "kept");
  EXPECT_TRUE(Extension_CallFunction(1, 0, nullptr, &result));
  EXPECT_STREQ(result->str->text, "kept");
  EXPECT_FALSE(Extension_CallFunction(7, 0, nullptr, &result));
  EXPECT_FALSE(Extension_CallFunction(-1, 0, nullptr, &result));
  EXPECT_STREQ(result->str->text, "kept");
}

TEST_F(ExtensionPackageTest, InitialisationAndFinalisationRunOnlyKeptPackages) {
  ASSERT_TRUE(Load(MakeChunk(GamePackages())));
  ASSERT_TRUE(Extension_Prepare());
  double before = Counter();
  EXPECT_TRUE(Extension_RunInit());
  EXPECT_EQ(Counter(), before + 1);  // the maker's package was dropped
  EXPECT_TRUE(Extension_RunFinal());
  EXPECT_EQ(Counter(), before + 2);
  EXPECT_TRUE(capture.reports.empty());

  ASSERT_TRUE(Load(MakeChunk({{"ext", {{kLib, 1, "nope", "gone", {{"mix", 0, 12, 2, "ext_mix", {2, 1}}}}}}})));
  ASSERT_TRUE(Extension_Prepare());
  EXPECT_FALSE(Extension_RunInit());
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(capture.reports[0].find("Could not locate initialization function nope"), std::string::npos);
  Error_SetCapture(&capture);  // the first fatal error ended the game; start a new report
  EXPECT_FALSE(Extension_RunFinal());
  ASSERT_FALSE(capture.reports.empty());
  EXPECT_NE(capture.reports.back().find("Could not locate finalization function gone"), std::string::npos);
}

// The constants of the kept packages' files are defined (holding the real 0) when the packages are
// prepared; those of the engine maker's packages are not.
TEST_F(ExtensionPackageTest, PreparationDefinesTheConstantsOfTheKeptPackages) {
  ASSERT_TRUE(Load(MakeChunk(GamePackages())));
  Extension_Package(0)->files[1].constants.push_back(CExtensionConstant{"ext_answer", "42"});
  Extension_Package(1)->files[0].constants.push_back(CExtensionConstant{"ext_hidden_constant", "1"});
  ASSERT_TRUE(Extension_Prepare());
  ScopedValue value;
  ASSERT_TRUE(Code_Constant_FindExact("ext_answer", &value.v));
  EXPECT_EQ(value->Kind(), KIND_REAL);
  EXPECT_EQ(value->val, 0);
  EXPECT_FALSE(Code_Constant_FindExact("ext_hidden_constant", &value.v));
}

// A script named as an initialisation function that raises a runtime error ends the walk: the
// files after it are not visited.
RValue& FailingScript(CInstance*, CInstance*, RValue& result, int32_t, RValue**) {
  Error_Report("the initialisation failed", true);
  return result;
}
const CodeTableEntry kFailingCode[] = {{"pvl_Script_ext_fail", Code_StoreScriptFunction(FailingScript)}};

TEST_F(ExtensionPackageTest, AnInitialisationScriptThatFailsStopsTheWalk) {
  Code_SetCompiledTable(kFailingCode, 1);
  Script_Init();
  ChunkImageBuilder scripts;
  scripts.Text("FORM");
  scripts.Word(0);
  const uint32_t chunk = scripts.Here();
  std::vector<uint32_t> slots = scripts.SlotTable(1);
  const uint32_t chunkSize = scripts.Here() - chunk;
  const uint32_t record = scripts.Word(0);
  scripts.Int(0);
  scripts.Patch(record, scripts.Text("ext_fail"));
  scripts.Patch(slots[0], record);
  BuiltImage built(scripts.Bytes());
  ASSERT_TRUE(Script_Load(built.At(chunk), chunkSize, built.image));
  ASSERT_TRUE(Script_Prepare());
  ASSERT_TRUE(Load(MakeChunk({{"ext",
                               {{"first.js", 4, "ext_fail", nullptr, {}},
                                {kLib, 1, "bump", nullptr, {{"bump", 0, 12, 2, "ext_bump", {}}}}}}})));
  ASSERT_TRUE(Extension_Prepare());
  const double before = Counter();
  EXPECT_FALSE(Extension_RunInit());
  EXPECT_EQ(Counter(), before);  // the second file's function never ran
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(capture.reports[0].find("the initialisation failed"), std::string::npos);
  Script_Free();
  Code_SetCompiledTable(nullptr, 0);
}

// Each package record read draws one number from the random generator, and each package destroyed
// another. A package put out of the registry's reach (the engine maker's, dropped by the
// preparation; those of a reset; those a new chunk replaces) lives on and draws nothing; a new
// chunk with fewer slots destroys the packages past its count.
TEST_F(ExtensionPackageTest, PackagesDrawFromTheRandomGeneratorWhenMadeAndWhenDestroyed) {
  const std::vector<uint8_t> game = MakeChunk(GamePackages());  // three package records, one empty slot
  const std::vector<uint8_t> one = MakeChunk({{"ext", {{kLib, 1, nullptr, nullptr, {}}}}});
  const struct {
    const char* what;
    void (*steps)(const std::vector<uint8_t>& game, const std::vector<uint8_t>& one);
    int draws;
  } cases[] = {
      {"read", [](const auto& g, const auto&) { ASSERT_TRUE(Load(g)); }, 3},
      {"read and prepared",
       [](const auto& g, const auto&) {
         ASSERT_TRUE(Load(g));
         ASSERT_TRUE(Extension_Prepare());
       },
       3},
      {"read and reset",
       [](const auto& g, const auto&) {
         ASSERT_TRUE(Load(g));
         Extension_Reset();
       },
       3},
      {"read, then a chunk of one slot",  // slots 1 to 3 are past its count: two records go
       [](const auto& g, const auto& o) {
         ASSERT_TRUE(Load(g));
         ASSERT_TRUE(Load(o));
       },
       3 + 1 + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Extension_Reset();
    Random_SetSeed(7);
    c.steps(game, one);
    const uint32_t next = Random_Int(100000);
    Random_SetSeed(7);
    for (int i = 0; i < c.draws; ++i) Random_Int(999);
    EXPECT_EQ(Random_Int(100000), next);
  }
}

TEST_F(ExtensionPackageTest, DamagedChunksLeaveThePackagesAsTheyWere) {
  ASSERT_TRUE(Load(MakeChunk(GamePackages())));
  auto withFunction = [](Fn fn, bool zeroOffset = false) {
    File file{kLib, 1, nullptr, nullptr, {fn}, zeroOffset};
    return MakeChunk({{"bad", {file}}});
  };
  struct Variant {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Variant> variants = {
      {"negative id", withFunction({"f", -1, 12, 2, "ext_mix", {}})},
      {"id beyond the tables' limit", withFunction({"f", EXTENSION_MAX_FUNCTION_ID + 1, 12, 2, "ext_mix", {}})},
      {"argument count past the record", withFunction({"f", 0, 12, 2, "ext_mix", {2}, 1000000})},
      {"function record offset 0", withFunction({"f", 0, 12, 2, "ext_mix", {}}, true)},
  };
  std::vector<uint8_t> pastEnd = MakeChunk(GamePackages());
  pastEnd[4] = 0xF0, pastEnd[5] = 0xFF;  // the first package's offset points outside the chunk
  variants.push_back({"package offset past the chunk", pastEnd});
  std::vector<uint8_t> lyingCount = MakeChunk(GamePackages());
  lyingCount[0] = 0xFF, lyingCount[1] = 0xFF;  // more package slots than the chunk holds
  variants.push_back({"package count past the chunk", lyingCount});
  std::vector<uint8_t> truncated = MakeChunk(GamePackages());
  truncated.resize(truncated.size() - 6);
  variants.push_back({"truncated chunk", truncated});
  std::vector<Package> shared(
      8, Package{"ext", {{kLib, 1, nullptr, nullptr, {{"f", 0, 12, 2, "ext_mix", {2, 1}}}}}, false});
  shared[0].present = true;
  std::vector<uint8_t> sharedBytes = MakeChunk(shared);
  for (size_t slot = 1; slot < 8; ++slot) std::memcpy(&sharedBytes[4 + 4 * slot], &sharedBytes[4], 4);
  variants.push_back({"one package record behind every slot", sharedBytes});
  for (Variant& v : variants) {
    EXPECT_FALSE(Load(v.bytes)) << v.what;
    EXPECT_EQ(Extension_FindFunctionId("mix"), 0) << v.what;
    EXPECT_EQ(Extension_FindFunctionId("f"), -1) << v.what;
  }
}

}  // namespace
