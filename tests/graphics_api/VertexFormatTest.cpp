// Vertex formats: building, the table of handles, derived attributes and byte swapping.
#include <gtest/gtest.h>

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "graphics_api/GraphicsAPI_DefaultShaders.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"

namespace {

// Counts the calls the vertex format code makes to the installed batch link. It is a plain global
// because the link takes an ordinary function pointer, so the fixture has to reset it for each
// test.
int g_flushes = 0;
void CountFlush() { ++g_flushes; }

class VertexFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    // The link goes in before the table is emptied and the counter is zeroed last, so a flush made
    // while clearing up is not counted against the test.
    GR_Batch_Install(GRBatchLink{CountFlush, nullptr});
    VertexFormat_FreeAll();
    g_flushes = 0;
  }
  void TearDown() override {
    VertexFormat_FreeAll();
    GR_Batch_Install(GRBatchLink{});
  }
  // begin, the given elements (type, usage), end
  static int32_t Make(std::initializer_list<std::pair<int, int>> elements) {
    // The checks here are EXPECT because gtest's ASSERT macros need a function that returns void.
    // A failed step is therefore recorded and the building goes on.
    EXPECT_EQ(VertexFormat_Begin(), VertexFormatError::None);
    for (auto [type, usage] : elements) EXPECT_EQ(VertexFormat_Add(type, usage, true), VertexFormatError::None);
    VertexFormatError error;
    // The error is not looked at here. A caller notices a failure by the handle, which is then -1.
    return VertexFormat_End(&error);
  }
};

TEST_F(VertexFormats, ElementsLieOneAfterAnother) {
  const int32_t handle =
      Make({{kVertexFloat2, kUsagePosition}, {kVertexColour, kUsageColour}, {kVertexFloat2, kUsageTextureCoord}});
  // An emptied table starts again at the same handle, so the tests can compare with the literal
  // number.
  EXPECT_EQ(handle, 16777216);
  const VertexFormat* format = VertexFormat_Get(handle);
  ASSERT_NE(format, nullptr);
  // 8 bytes for two floats, 4 for the colour and 8 for two more floats make 20, which puts the
  // elements at offsets 0, 8 and 12.
  EXPECT_EQ(format->byteSize, 20);
  ASSERT_EQ(format->elements.size(), 3u);
  EXPECT_EQ(format->elements[1].offset, 8);
  EXPECT_EQ(format->elements[2].offset, 12);
  EXPECT_EQ(format->elements[2].usageBit, 4u);
  // The mask gathers the usage bits of all three elements: 4 from the texture coordinate plus 1
  // and 2 from the other two.
  EXPECT_EQ(format->usageBits, 7u);
  // A colour travels as unsigned bytes and is normalised, so 0 to 255 reaches the shader as 0 to
  // 1.
  EXPECT_EQ(format->attributes[1].glType, static_cast<uint32_t>(GL_UNSIGNED_BYTE));
  EXPECT_TRUE(format->attributes[1].normalised);
  EXPECT_EQ(Shader_LayoutFlags(handle), 7);
}

TEST_F(VertexFormats, MisuseGivesTheBuiltinsTexts) {
  VertexFormatError error = VertexFormatError::None;
  EXPECT_EQ(VertexFormat_End(&error), -1);
  EXPECT_EQ(VertexFormat_ErrorText("vertex_format_end", error),
            "vertex_format_end(): Can't end format, you haven't started one yet.");
  EXPECT_EQ(VertexFormat_ErrorText("vertex_format_add_position", VertexFormat_Add(kVertexFloat2, 1, false)),
            "vertex_format_add_position(): haven't started a new format.");
  ASSERT_EQ(VertexFormat_Begin(), VertexFormatError::None);
  // The refused second begin leaves the open format alone: the adds below get as far as having
  // their type and usage checked.
  EXPECT_EQ(VertexFormat_ErrorText("vertex_format_begin", VertexFormat_Begin()),
            "vertex_format_begin(): Can't start a new format, still creating another one.");
  EXPECT_EQ(VertexFormat_ErrorText("vertex_format_add_custom", VertexFormat_Add(7, 1, true)),
            "vertex_format_add_custom(): illegal types");
  EXPECT_EQ(VertexFormat_ErrorText("vertex_format_add_custom", VertexFormat_Add(1, 15, true)),
            "vertex_format_add_custom(): illegal usage");
  // The full number of elements still fits, which shows that the two rejected adds above took up
  // no room.
  for (int i = 0; i < kVertexFormatMaxElements; ++i)
    ASSERT_EQ(VertexFormat_Add(kVertexFloat2, 1, false), VertexFormatError::None);
  EXPECT_EQ(VertexFormat_ErrorText("vertex_format_add_position", VertexFormat_Add(kVertexFloat2, 1, false)),
            "vertex_format_add_position(): Too many elements");
  EXPECT_TRUE(VertexFormat_Building());  // still under construction after the error
  EXPECT_NE(VertexFormat_End(&error), -1);
}

TEST_F(VertexFormats, OrdinalsCountEarlierElementsOfTheSameUsage) {
  const int32_t handle =
      Make({{kVertexColour, kUsageColour}, {kVertexFloat3, kUsagePosition}, {kVertexColour, kUsageColour}});
  const VertexFormat* format = VertexFormat_Get(handle);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->attributes[0].ordinal, 0);
  EXPECT_EQ(format->attributes[1].ordinal, 0);
  // Ordinals run separately for each usage: the position in between has its own 0, and the second
  // colour gets 1.
  EXPECT_EQ(format->attributes[2].ordinal, 1);
}

TEST_F(VertexFormats, DeletedSlotsAreReusedAndStaleHandlesNameNothing) {
  const int32_t first = Make({{kVertexFloat3, kUsagePosition}});
  const int32_t second = Make({{kVertexFloat2, kUsagePosition}});
  EXPECT_EQ(second, first + 1);
  VertexFormat_Delete(static_cast<uint32_t>(first));
  EXPECT_EQ(g_flushes, 1);
  EXPECT_EQ(VertexFormat_Get(first), nullptr);
  VertexFormat_Delete(static_cast<uint32_t>(second));
  VertexFormat_Delete(12345);  // names no format: nothing, no flush
  EXPECT_EQ(g_flushes, 2);
  // Both slots are free and the lowest is taken first. The old number now names the new format, so
  // a handle is stale only until its slot is filled again.
  EXPECT_EQ(Make({{kVertexFloat1, kUsagePosition}}), first);
  // Zero, a negative number, one below the first handle, one past the slots in use and the largest
  // int32_t cover both ends of the range check.
  for (int32_t bad : {0, -1, kVertexFormatHandleBase - 1, kVertexFormatHandleBase + 5, 0x7FFFFFFF}) {
    EXPECT_EQ(VertexFormat_Get(bad), nullptr) << bad;
  }
  EXPECT_EQ(Shader_LayoutFlags(kVertexFormatHandleBase + 5), -1);
}

TEST_F(VertexFormats, ByteSwapStaysInsideTheBuffer) {
  const int32_t handle = Make({{kVertexFloat1, kUsagePosition}, {kVertexColour, kUsageColour}});  // 8 bytes
  const VertexFormat* format = VertexFormat_Get(handle);
  std::vector<uint8_t> data(20);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  int end = 0;
  // From offset 4 only two whole vertices fit in 20 bytes.
  EXPECT_EQ(VertexFormat_ByteSwap(format, data.data(), 5, 4, 20, false, &end), 2);
  // Two vertices of 8 bytes from offset 4 end at 4 + 16 = 20.
  EXPECT_EQ(end, 20);
  // Bytes before the start offset stay as they were, and the first word, 4 to 7, is reversed.
  EXPECT_EQ((std::vector<uint8_t>(data.begin(), data.begin() + 8)), (std::vector<uint8_t>{0, 1, 2, 3, 7, 6, 5, 4}));
  // Wrapping: offsets are taken modulo the size, also inside a word.
  std::vector<uint8_t> ring = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  // Nine vertices are asked for, but only two whole ones fit in a ring of 20 bytes, so no byte is
  // swapped twice. The end is (18 + 16) modulo 20 = 14.
  EXPECT_EQ(VertexFormat_ByteSwap(format, ring.data(), 9, 18, 20, true, &end), 2);
  EXPECT_EQ(end, 14);
  // The first word covers bytes 18, 19, 0 and 1, so its outer bytes 18 and 1 change places across
  // the seam.
  EXPECT_EQ(ring[18], 1);
  EXPECT_EQ(ring[1], 18);
  // A negative size, or below a start past the end without wrapping, swaps nothing and returns 0.
  EXPECT_EQ(VertexFormat_ByteSwap(format, ring.data(), 1, 0, -4, true, &end), 0);
  EXPECT_EQ(VertexFormat_ByteSwap(format, ring.data(), 1, 30, 20, false, &end), 0);
}

}  // namespace

namespace {

// The builtins over the cores, called by id as compiled code calls them.
class VertexFormatBuiltins : public VertexFormats {
 protected:
  void SetUp() override {
    VertexFormats::SetUp();
    Builtin_FreeTable();
    VertexFormat_RegisterBuiltins();
    Error_SetCapture(&capture);
  }
  void TearDown() override {
    // The capture is a member of the fixture, so it is detached before the fixture is destroyed.
    Error_SetCapture(nullptr);
    Builtin_FreeTable();
    VertexFormats::TearDown();
  }
  double Call(const char* name, std::vector<RValue> args = {}) {
    int32_t id = -1;
    EXPECT_TRUE(Builtin_FindId(name, &id)) << name;
    std::vector<RValue*> pointers;
    for (RValue& arg : args) pointers.push_back(&arg);
    RValue result{};
    // Starting from undefined makes a builtin that sets no real result come out as -999, distinct
    // from the -1 the tests expect.
    result.kind = KIND_UNDEFINED;
    VM_CallBuiltin(nullptr, nullptr, result, static_cast<int32_t>(args.size()), id, pointers.data());
    const double value = result.Kind() == KIND_REAL ? result.val : -999;
    RValue_Release(&result);
    return value;
  }
  static RValue Real(double d) {
    RValue v{};
    RValue_SetReal(&v, d);
    return v;
  }
  ErrorReportCapture capture;
};

TEST_F(VertexFormatBuiltins, BuildAndDeleteAFormatByName) {
  EXPECT_EQ(Call("vertex_format_begin"), -1);
  EXPECT_EQ(Call("vertex_format_add_position_3d"), -1);
  EXPECT_EQ(Call("vertex_format_add_texcoord"), -1);
  EXPECT_EQ(Call("vertex_format_add_custom", {Real(kVertexUByte4), Real(9)}), -1);
  const double handle = Call("vertex_format_end");
  EXPECT_EQ(handle, 16777216);
  const VertexFormat* format = VertexFormat_Get(static_cast<int32_t>(handle));
  ASSERT_NE(format, nullptr);
  // 12 bytes for the 3D position, 8 for the texture coordinate and 4 for the custom bytes.
  EXPECT_EQ(format->byteSize, 24);
  EXPECT_TRUE(capture.reports.empty());
  EXPECT_EQ(Call("vertex_format_delete", {Real(handle)}), -1);
  EXPECT_EQ(VertexFormat_Get(static_cast<int32_t>(handle)), nullptr);
}

TEST_F(VertexFormatBuiltins, MisuseIsReportedUnderTheBuiltinsName) {
  // Every report ends the running game, so the error state is cleared between the calls.
  auto expectReport = [&](const char* text) {
    // This ASSERT leaves only the lambda, not the test, but it keeps back() from being called on
    // an empty list.
    ASSERT_FALSE(capture.reports.empty()) << text;
    EXPECT_NE(capture.reports.back().find(text), std::string::npos) << capture.reports.back();
    capture.reports.clear();
    Error_ClearFatalReported();
  };
  EXPECT_EQ(Call("vertex_format_end"), -1);
  expectReport("vertex_format_end(): Can't end format, you haven't started one yet.");
  EXPECT_EQ(Call("vertex_format_add_normal"), -1);
  expectReport("vertex_format_add_normal(): haven't started a new format.");
  Call("vertex_format_begin");
  // A format is already open, yet the report is about the argument count, so that check comes
  // before the one on the building state. The -1 tells nothing by itself, since a successful begin
  // returns it too.
  EXPECT_EQ(Call("vertex_format_begin", {Real(1)}), -1);
  expectReport("vertex_format_begin(): Illegal argument count");
  Call("vertex_format_add_custom", {Real(0), Real(1)});
  expectReport("vertex_format_add_custom(): illegal types");
}

}  // namespace
