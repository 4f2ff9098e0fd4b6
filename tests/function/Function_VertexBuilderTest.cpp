// The vertex builder on the offscreen context: buffers written with the validating and the fast
// writers, their misuse, growth and size limits, submission through the batch in one piece or in
// chunks, and frozen buffers drawn from buffer objects with the same pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "buffer/Buffer_Table.h"
#include "buffer/Buffer_VertexBuilder.h"
#include "function/Function_Frame.h"
#include "function/Function_VertexBuilder.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_VertexBuffer.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "support/BuiltinHarness.h"

using drawtest::Draws;
using drawtest::SinkScope;

namespace {

// Each test gets two formats, built by calling the builtins by name: "format" has 20 bytes
// (position 8, colour 4, texture coordinate 8) and "flat" has 12, without the texture coordinate.
// Tests write through Vertex or FlatVertex, then check the stored bytes, the draws that reach the
// sink, or the pixels.
class VertexBuilder : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    call("vertex_format_begin");
    call("vertex_format_add_position");
    call("vertex_format_add_colour");
    call("vertex_format_add_texcoord");
    format = int32_t(call("vertex_format_end").Real());
    call("vertex_format_begin");
    call("vertex_format_add_position");
    call("vertex_format_add_colour");
    flat = int32_t(call("vertex_format_end").Real());
  }
  void TearDown() override {
    // Some tests end with the fast writers selected, so the validating set is put back for the
    // next one. The buffers are freed before the formats they were written with.
    Builtin_SelectValidating(true);
    VertexBuilder_FreeAll();
    call("vertex_format_delete", {format});
    call("vertex_format_delete", {flat});
    DrawTest::TearDown();
  }
  int32_t NewBuffer() { return int32_t(call("vertex_create_buffer").Real()); }
  // One vertex of the 20-byte format: position, colour, texture coordinate.
  static void Vertex(int32_t b, double x, double y, int colour = 0x0000FF) {
    // The calls follow the order of the elements in the format. The validating writers would
    // accept another order, but the fast ones do not search for their element, and this helper
    // serves both.
    call("vertex_position", {b, x, y});
    call("vertex_colour", {b, colour, 1});
    call("vertex_texcoord", {b, 0, 0});
  }
  static void FlatVertex(int32_t b, double x, double y) {
    call("vertex_position", {b, x, y});
    call("vertex_colour", {b, 0x0000FF, 1});
  }
  int32_t format = -1, flat = -1;
};

TEST_F(VertexBuilder, ATriangleGoesThroughTheBatch) {
  const int32_t b = NewBuffer();
  EXPECT_EQ(call("vertex_get_number", {b}).Real(), 0.0);
  EXPECT_EQ(call("vertex_begin", {b, format}).Real(), 0.0);
  Vertex(b, 0, 0);
  Vertex(b, 10, 0);
  Vertex(b, 0, 10);
  EXPECT_EQ(call("vertex_end", {b}).Real(), 0.0);
  EXPECT_EQ(call("vertex_get_number", {b}).Real(), 3.0);
  // Three vertices of 20 bytes each.
  EXPECT_EQ(VertexBuffer_Get(b)->writeOffset, 60);
  SinkScope sink;
  BuiltinCall submit = call("vertex_submit", {b, 4, -1});
  EXPECT_TRUE(submit.Quiet()) << submit.Describe();
  // The result is -1 although the call succeeded, so it cannot serve as a sign of failure; the
  // reports tell that.
  EXPECT_EQ(submit.Real(), -1.0);
  // Submitting hands the vertices to the batch, and the flush makes sure they have reached the
  // sink before the draws are counted.
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].kind, 4);
  EXPECT_EQ(Draws()[0].count, 3);
  EXPECT_EQ(Draws()[0].format, format);
}

TEST_F(VertexBuilder, TheValidatingWritersFindTheirElements) {
  const int32_t b = NewBuffer();
  // The buffer exists but has no format until vertex_begin, so the writer has no elements to
  // choose from.
  EXPECT_TRUE(
      call("vertex_position", {b, 1, 2}).Reported("VERTEX BUILDER: Must use vertex_begin() before writing to buffer"));
  call("vertex_begin", {b, format});
  // Elements in any order within a vertex.
  EXPECT_TRUE(call("vertex_colour", {b, 0x00FF00, 1}).Quiet());
  EXPECT_TRUE(call("vertex_position", {b, 1, 2}).Quiet());
  // The colour and the position of this vertex are written and the texture coordinate is not, so a
  // second position is refused instead of starting the next vertex.
  EXPECT_TRUE(call("vertex_position", {b, 1, 2})
                  .Reported("VERTEX BUILDER: element already written, must write the whole vertex first\n\n"));
  EXPECT_TRUE(call("vertex_normal", {b, 0, 0, 1})
                  .Reported("VERTEX BUILDER: Vertex format does not contain selected type.\n\n"));
  // The refused end leaves the vertex open, and the write after it can still complete the vertex.
  EXPECT_TRUE(call("vertex_end", {b}).Reported("vertex_end: Must finish writing vertex before end."));
  // A float writer takes the first unwritten element of its type, whatever its usage.
  EXPECT_TRUE(call("vertex_float2", {b, 0.25, 0.5}).Quiet());
  // The count rises when the last element of a vertex is written, without waiting for vertex_end.
  EXPECT_EQ(call("vertex_get_number", {b}).Real(), 1.0);
  // The stored vertex: position, colour word, texture coordinate in format order.
  const uint8_t* data = VertexBuffer_Get(b)->data;
  // The colour was written first but still lies at byte 8, after the position, because each
  // element goes to its offset in the format. The bytes are copied out, since the data is a plain
  // byte array.
  float xy[2], uv[2];
  uint32_t colour;
  std::memcpy(xy, data, 8);
  std::memcpy(&colour, data + 8, 4);
  std::memcpy(uv, data + 12, 8);
  EXPECT_EQ(xy[0], 1.0f);
  // Alpha 1 becomes 0xFF in the top byte, above the colour 0x00FF00.
  EXPECT_EQ(colour, 0xFF00FF00u);
  EXPECT_EQ(uv[1], 0.5f);
  EXPECT_TRUE(call("vertex_position", {b, 1}).Reported("VERTEX BUILDER: Illegal argument count"));
  EXPECT_TRUE(call("vertex_position", {99, 1, 2}).Reported("VERTEX BUILDER: Illegal vertex buffer specified."));
  // The end succeeds because the refused calls before it opened no new vertex.
  EXPECT_TRUE(call("vertex_end", {b}).Quiet());
  EXPECT_TRUE(call("vertex_submit", {b, 7, -1}).Reported("vertex_submit: Primitive type error."));
  EXPECT_TRUE(call("vertex_submit", {88, 4, -1}).Reported("vertex_submit: Illegal vertex buffer specified."));
  EXPECT_TRUE(call("vertex_delete_buffer", {88}).Reported("vertex_delete_buffer: Invalid vertex buffer specified"));
  EXPECT_TRUE(call("vertex_get_number", {88}).Reported("vertex_get_number: specified vertex buffer doesn't exists"));
  EXPECT_FALSE(call("vertex_get_buffer_size", {88}).errors.empty());
}

TEST_F(VertexBuilder, ColoursAndBytesAreStoredAsTheirElements) {
  call("vertex_format_begin");
  call("vertex_format_add_colour");
  // This is the element that vertex_ubyte4 fills below. With the colour before it, a vertex is two
  // 4-byte words.
  call("vertex_format_add_custom", {6, 5});
  const int32_t both = int32_t(call("vertex_format_end").Real());
  // Alpha is clamped to 0..1 and scaled to a byte without rounding up: 0.5 x 255 = 127.5 gives
  // 0x7F, 2 gives 0xFF and -1 gives 0. The argb writer takes red above blue and the stored word
  // has them the other way round, so 0x80112233 becomes 0x80332211 with its alpha in place.
  const struct {
    const char* writer;
    std::vector<double> values;
    uint32_t word;
  } cases[] = {
      {"vertex_colour", {0x123456, 0.5}, 0x7F123456u},
      {"vertex_colour", {0xFF123456, 2}, 0xFF123456u},
      {"vertex_colour", {0x123456, -1}, 0x00123456u},
      {"vertex_argb", {double(0x80112233u)}, 0x80332211u},
  };
  for (const auto& c : cases) {
    const int32_t b = NewBuffer();
    call("vertex_begin", {b, both});
    std::vector<double> args = c.values;
    // The table holds the values alone, as the buffer index is known only inside the loop; it goes
    // in front as the first argument.
    args.insert(args.begin(), b);
    callReals(c.writer, args);
    callReals("vertex_ubyte4", {double(b), 1, 2, 0x103, 4});
    uint32_t words[2];
    std::memcpy(words, VertexBuffer_Get(b)->data, 8);
    EXPECT_EQ(words[0], c.word) << c.writer;
    // Each value keeps its low byte, so 0x103 is stored as 03. The first value lies at the lowest
    // address and is therefore the low byte of the word read back.
    EXPECT_EQ(words[1], 0x04030201u);
    EXPECT_EQ(VertexBuffer_Get(b)->vertexCount, 1);
  }
  call("vertex_format_delete", {both});
}

// A writer fills only an element of its own type: a position writer of three floats finds no slot in
// a format whose position holds two, and writes nothing, not even at the end of a full buffer.
TEST_F(VertexBuilder, AWriterFillsOnlyAnElementOfItsType) {
  call("vertex_format_begin");
  call("vertex_format_add_texcoord");
  call("vertex_format_add_position");
  const int32_t flat2d = int32_t(call("vertex_format_end").Real());
  const int32_t b = int32_t(call("vertex_create_buffer_ext", {256}).Real());  // sixteen 16-byte vertices
  call("vertex_begin", {b, flat2d});
  for (int v = 0; v < 16; ++v) {
    call("vertex_texcoord", {b, 0.5, 0.5});
    EXPECT_TRUE(call("vertex_position_3d", {b, 1, 2, 3})
                    .Reported("VERTEX BUILDER: Vertex format does not contain selected type.\n\n"))
        << v;
  }
  // With the position refused in each round, the first vertex is never completed, so the count
  // stays at 0 and the buffer has no reason to grow.
  EXPECT_EQ(call("vertex_get_number", {b}).Real(), 0.0);
  EXPECT_EQ(call("vertex_get_buffer_size", {b}).Real(), 256.0);

  // Each usage writer against an element of its usage and another type.
  call("vertex_format_begin");
  // The usages are those of the ordinary writers but the types differ: three floats for the
  // position, four for the colour, three for the texture coordinate, two for the normal. A writer
  // that matched by usage alone would write the wrong number of bytes.
  call("vertex_format_add_position_3d");
  call("vertex_format_add_custom", {kVertexFloat4, kUsageColour});
  call("vertex_format_add_custom", {kVertexFloat3, kUsageTextureCoord});
  call("vertex_format_add_custom", {kVertexFloat2, kUsageNormal});
  const int32_t other = int32_t(call("vertex_format_end").Real());
  const struct {
    const char* writer;
    std::vector<double> values;
  } cases[] = {
      {"vertex_position", {1, 2}}, {"vertex_colour", {0xFF, 1}}, {"vertex_argb", {0xFF0000FF}},
      {"vertex_texcoord", {1, 2}}, {"vertex_normal", {0, 0, 1}},
  };
  const int32_t c = NewBuffer();
  call("vertex_begin", {c, other});
  for (const auto& w : cases) {
    std::vector<double> args = w.values;
    args.insert(args.begin(), c);
    EXPECT_TRUE(callReals(w.writer, args).Reported("VERTEX BUILDER: Vertex format does not contain selected type.\n\n"))
        << w.writer;
  }
  // The writers of those types fill them.
  EXPECT_TRUE(call("vertex_position_3d", {c, 1, 2, 3}).Quiet());
  // The order matters here. The position is already filled, so vertex_float3 below takes the
  // texture coordinate, the remaining element of three floats.
  EXPECT_TRUE(call("vertex_float4", {c, 1, 1, 1, 1}).Quiet());
  EXPECT_TRUE(call("vertex_float3", {c, 0, 0, 0}).Quiet());
  EXPECT_TRUE(call("vertex_float2", {c, 0, 1}).Quiet());
  // Four writes complete one vertex of four elements, which shows that the refused writers marked
  // nothing as written.
  EXPECT_EQ(call("vertex_get_number", {c}).Real(), 1.0);
  call("vertex_format_delete", {flat2d});
  call("vertex_format_delete", {other});
}

TEST_F(VertexBuilder, BuffersStartSmallAndGrow) {
  const int32_t b = int32_t(call("vertex_create_buffer_ext", {10}).Real());
  // A request for 10 bytes is raised to 256, the size the smallest buffers start with.
  EXPECT_EQ(call("vertex_get_buffer_size", {b}).Real(), 256.0);
  call("vertex_begin", {b, format});
  // 100 vertices of 20 bytes need 2000 bytes, so the 256 have to grow on the way while the count
  // goes on.
  for (int i = 0; i < 100; ++i) Vertex(b, i, 0);
  EXPECT_EQ(call("vertex_get_number", {b}).Real(), 100.0);
  EXPECT_GE(call("vertex_get_buffer_size", {b}).Real(), 2000.0);
  // Sizes above the limit are refused, whatever their number of bits.
  BuiltinCall huge = call("vertex_create_buffer_ext", {4294967295.0});
  // 4294967295 is 2^32 - 1, which cut to a signed 32-bit number would be -1 and could slip past a
  // check for sizes that are too large.
  EXPECT_EQ(huge.Real(), -1.0);
  EXPECT_TRUE(huge.Reported("vertex_create_buffer_ext: could not create vertex buffer"));
}

// The process's address space in KiB (VmSize), 0 where it cannot be read.
int64_t AddressSpaceKiB() {
  FILE* status = std::fopen("/proc/self/status", "r");
  // Where the file is missing, both readings are 0 and so is their difference, so the memory check
  // passes there without measuring anything.
  if (!status) return 0;
  char line[256];
  int64_t kib = 0;
  // The number is given in kB after some blanks, which atoll skips, and it stops at the unit. A
  // line longer than the array arrives in pieces, which does no harm as the wanted line is short.
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmSize:", 7) == 0) kib = std::atoll(line + 7);
  std::fclose(status);
  return kib;
}

// A buffer of the largest size takes the memory of what is written into it, not of its size: with
// both writer sets its vertices go in and are drawn, and the size scripts see is the one asked for.
TEST_F(VertexBuilder, AGigabyteBufferTakesOnlyTheMemoryOfItsVertices) {
  for (const bool validating : {true, false}) {
    SCOPED_TRACE(validating ? "validating" : "fast");
    Builtin_SelectValidating(validating);
    // Read anew in each round and before the buffer is made, so the difference belongs to this
    // round's buffer and writes.
    const int64_t before = AddressSpaceKiB();
    const int32_t b = int32_t(call("vertex_create_buffer_ext", {double(int64_t(1) << 30)}).Real());
    ASSERT_GE(b, 0);
    EXPECT_EQ(call("vertex_get_buffer_size", {b}).Real(), double(int64_t(1) << 30));
    call("vertex_begin", {b, format});
    for (int i = 0; i < 60000; ++i) Vertex(b, i % 64, 0);  // 1.2 MB, past what a new buffer holds
    call("vertex_end", {b});
    // VmSize counts reserved address space even when it is untouched, so a gigabyte set aside in
    // advance would add 1,048,576 KiB and break the limit of 262,144.
    EXPECT_LT(AddressSpaceKiB() - before, 256 * 1024) << "KiB taken by the buffer";
    EXPECT_EQ(call("vertex_get_number", {b}).Real(), 60000.0);
    EXPECT_EQ(call("vertex_get_buffer_size", {b}).Real(), double(int64_t(1) << 30));
    SinkScope sink;
    call("vertex_submit", {b, 4, -1});
    GR_Batch_Flush();
    int drawn = 0;
    // A list this long arrives as several draws, so their counts are added up: three of 16383 and
    // one of 10851 would make the 60000.
    for (const drawtest::Draw& d : Draws()) drawn += d.count;
    EXPECT_EQ(drawn, 60000);
    call("vertex_delete_buffer", {b});
  }
}

TEST_F(VertexBuilder, LongListsAreSubmittedInChunks) {
  const int32_t b = NewBuffer();
  call("vertex_begin", {b, format});
  for (int i = 0; i < 20000; ++i) Vertex(b, i % 64, 0);
  call("vertex_end", {b});
  SinkScope sink;
  call("vertex_submit", {b, 4, -1});
  GR_Batch_Flush();
  std::vector<int> counts;
  for (const drawtest::Draw& d : Draws()) counts.push_back(d.count);
  // 16383 is 3 x 5461, so the cut falls between two triangles and none is split across draws. The
  // rest is passed on as it is: 3617 vertices, which are 1205 triangles and two vertices over.
  EXPECT_EQ(counts, (std::vector<int>{16383, 3617}));
  // A strip that long cannot be cut: nothing is drawn.
  Draws().clear();
  // Kind 5 is the strip, where each triangle shares vertices with the one before it, so the cut
  // used for the list does not apply.
  call("vertex_submit", {b, 5, -1});
  GR_Batch_Flush();
  EXPECT_TRUE(Draws().empty());
}

TEST_F(VertexBuilder, FrozenBuffersDrawTheSamePixels) {
  const int32_t b = NewBuffer();
  call("vertex_begin", {b, flat});
  FlatVertex(b, 4, 4);
  FlatVertex(b, 60, 4);
  FlatVertex(b, 4, 60);
  call("vertex_end", {b});
  // Both pictures start from the same cleared target, so any difference between them comes from
  // the way the triangle is drawn.
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  call("vertex_submit", {b, 4, -1});
  const std::vector<uint8_t> unfrozen = drawtest::Window();
  // The legs are 56 pixels long, which makes an area of about 1568 pixels. The bound rules out two
  // empty pictures comparing equal.
  EXPECT_GT(drawtest::CountColoured(unfrozen, 1), 1000);

  EXPECT_TRUE(call("vertex_freeze", {b}).Quiet());
  EXPECT_TRUE(VertexBuffer_Get(b)->frozen);
  // Freezing drops the bytes in main memory. Code that reads data has to check frozen first, while
  // the number of vertices stays available.
  EXPECT_EQ(VertexBuffer_Get(b)->data, nullptr);
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  EXPECT_TRUE(call("vertex_submit", {b, 4, -1}).Quiet());
  EXPECT_EQ(drawtest::Window(), unfrozen);

  EXPECT_TRUE(call("vertex_submit", {b, 6, -1}).Reported("vertex_submit: Primitive type error."));
  // Freezing cannot be repeated or undone by vertex_begin. The report calls the buffer illegal
  // although its index is still live, as the count of 3 below shows.
  EXPECT_TRUE(call("vertex_freeze", {b}).Reported("vertex_freeze: Illegal vertex buffer specified."));
  EXPECT_TRUE(call("vertex_begin", {b, flat}).Reported("vertex_begin: Illegal vertex buffer specified."));
  EXPECT_EQ(call("vertex_get_number", {b}).Real(), 3.0);
  // A buffer between vertex_begin and vertex_end can be neither frozen nor submitted, even when
  // nothing has been written to it yet.
  const int32_t open = NewBuffer();
  call("vertex_begin", {open, flat});
  EXPECT_TRUE(call("vertex_freeze", {open}).Reported("vertex_freeze: must end the vertex builder first"));
  EXPECT_TRUE(
      call("vertex_submit", {open, 4, -1}).Reported("vertex_submit: Must finish with vertex_end() before submitting."));
}

// The fast set trusts the order of the elements but never the index or a begun buffer, and draws only
// the vertices whose bytes were written.
TEST_F(VertexBuilder, TheFastSetStaysInsideTheTableAndTheData) {
  Builtin_SelectValidating(false);
  // No buffer exists yet in this test, so 5 names none either, just like the negative and the very
  // large index. The fast set ignores such calls without a report.
  for (int32_t bad : {-1, 9999, 5}) {
    EXPECT_TRUE(call("vertex_position", {bad, 1, 2}).Quiet()) << bad;
    EXPECT_TRUE(call("vertex_submit", {bad, 4, -1}).Quiet()) << bad;
    EXPECT_TRUE(call("vertex_freeze", {bad}).Quiet()) << bad;
  }
  const int32_t b = int32_t(call("vertex_create_buffer_ext", {256}).Real());
  EXPECT_TRUE(call("vertex_float1", {b, 1}).Quiet());  // not begun: nothing written
  EXPECT_EQ(VertexBuffer_Get(b)->writeOffset, 0);
  call("vertex_begin", {b, format});
  // Three elements of 4 bytes per "vertex" of a 20-byte format: 60 vertices counted, 720 bytes.
  for (int i = 0; i < 180; ++i) call("vertex_float1", {b, 0});
  call("vertex_end", {b});
  // The fast writers count elements, not bytes: 180 writes over 3 elements per vertex make 60. The
  // bytes are 180 x 4 = 720, which also takes the buffer past its first 256.
  EXPECT_EQ(VertexBuffer_Get(b)->vertexCount, 60);
  EXPECT_EQ(VertexBuffer_Get(b)->writeOffset, 720);
  SinkScope sink;
  call("vertex_submit", {b, 4, -1});
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  // 720 bytes hold 720 / 20 = 36 whole vertices. Drawing the counted 60 would read 1200 bytes,
  // past what was written.
  EXPECT_EQ(Draws()[0].count, 36);
  call("vertex_freeze", {b});
  EXPECT_TRUE(VertexBuffer_Get(b)->frozen);
  // Freezing cuts the stored count itself to 36, so later draws from the buffer object stay within
  // its bytes.
  EXPECT_EQ(VertexBuffer_Get(b)->vertexCount, 36);
}

TEST_F(VertexBuilder, BuffersMadeFromBinaryBuffers) {
  const int32_t bytes = int32_t(call("buffer_create", {60, 0, 1}).Real());
  const int32_t b = int32_t(call("vertex_create_buffer_from_buffer", {bytes, format}).Real());
  ASSERT_GE(b, 0);
  // The number of vertices comes from the size of the source: 60 bytes / 20.
  EXPECT_EQ(call("vertex_get_number", {b}).Real(), 3.0);
  EXPECT_EQ(call("vertex_get_buffer_size", {b}).Real(), 256.0);
  // Two vertices from byte 20 on end exactly at byte 60, the end of the source.
  const int32_t ext = int32_t(call("vertex_create_buffer_from_buffer_ext", {bytes, format, 20, 2}).Real());
  EXPECT_EQ(call("vertex_get_number", {ext}).Real(), 2.0);
  EXPECT_EQ(call("vertex_get_buffer_size", {ext}).Real(), 40.0);  // the vertices' bytes, no more
  EXPECT_TRUE(call("vertex_create_buffer_from_buffer", {77, format})
                  .Reported("vertex_create_buffer_from_buffer: specified buffer doesn't exists"));
  EXPECT_TRUE(call("vertex_create_buffer_from_buffer", {bytes, 77})
                  .Reported("vertex_create_buffer_from_buffer: specified vertex format doesn't exist"));
  // A count whose size wraps in 32 bits (0x0CCCCCCD x 20 = 4 + 2^32) is refused, not made small.
  BuiltinCall wrapped = call("vertex_create_buffer_from_buffer_ext", {bytes, format, 0, 0x0CCCCCCD});
  EXPECT_EQ(wrapped.Real(), -1.0);
  EXPECT_TRUE(wrapped.Reported("vertex_create_buffer_from_buffer_ext: could not create vertex buffer"));
  // A format without elements makes a buffer of no vertices.
  call("vertex_format_begin");
  const int32_t empty = int32_t(call("vertex_format_end").Real());
  ASSERT_GE(empty, 0);
  // This format has a size of 0 per vertex, so the count cannot come from dividing the 60 bytes by
  // it.
  EXPECT_EQ(call("vertex_get_number", {call("vertex_create_buffer_from_buffer", {bytes, empty}).Real()}).Real(), 0.0);
  call("vertex_format_delete", {empty});
  call("buffer_delete", {bytes});
}

// Binary buffers made from, and filled with, the vertices of a vertex buffer, and the checks in order.
TEST_F(VertexBuilder, BinaryBuffersTakeTheVerticesOfAVertexBuffer) {
  const int32_t b = NewBuffer();
  call("vertex_begin", {b, format});
  for (int i = 0; i < 50; ++i) Vertex(b, i, 0);
  call("vertex_end", {b});

  BuiltinCall whole = call("buffer_create_from_vertex_buffer", {b, 1, 1});
  ASSERT_TRUE(whole.Quiet()) << whole.Describe();
  EXPECT_EQ(call("buffer_get_size", {whole.Real()}).Real(), 50.0 * 20);
  EXPECT_EQ(call("buffer_peek", {whole.Real(), 20, 8}).Real(), 1.0);  // vertex 1's x (buffer_f32)
  // From vertex 10, 100 asked of 50: the 40 that remain.
  BuiltinCall part = call("buffer_create_from_vertex_buffer_ext", {b, 0, 4, 10, 100});
  ASSERT_TRUE(part.Quiet()) << part.Describe();
  // 50 vertices less the 10 skipped leave 40, or 800 bytes, and the first x is therefore 10.
  EXPECT_EQ(call("buffer_get_size", {part.Real()}).Real(), 40.0 * 20);
  EXPECT_EQ(call("buffer_peek", {part.Real(), 0, 8}).Real(), 10.0);
  // Copied into a grow buffer at an offset: it grows to hold them.
  const int32_t grow = int32_t(call("buffer_create", {8, 1, 1}).Real());
  EXPECT_TRUE(call("buffer_copy_from_vertex_buffer", {b, 2, 3, grow, 8}).Quiet());
  // Vertices 2, 3 and 4 land behind the first 8 bytes, so the buffer ends at 68. Vertex 3 then
  // starts at byte 28, where its x is read.
  EXPECT_EQ(call("buffer_get_size", {grow}).Real(), 8.0 + 3 * 20);
  EXPECT_EQ(call("buffer_peek", {grow, 8 + 20, 8}).Real(), 3.0);
  // A destination offset beyond every buffer copies nothing, into a grow, a fixed and a wrap buffer
  // alike (a wrap buffer takes it modulo its size).
  const int32_t fixed = int32_t(call("buffer_create", {64, 0, 1}).Real());
  const int32_t wrap = int32_t(call("buffer_create", {64, 2, 1}).Real());
  // Adding the 60 bytes to INT64_MAX or INT64_MAX - 10 overflows 64 bits, so a check on that sum
  // would fail to catch them. 1e18 leaves room for the sum but is far beyond the size of these
  // buffers.
  for (const RValue& offset : {MakeInt64(INT64_MAX), MakeInt64(INT64_MAX - 10), MakeReal(1e18)}) {
    EXPECT_TRUE(call("buffer_copy_from_vertex_buffer", {b, 2, 3, grow, offset}).Quiet());
    EXPECT_EQ(call("buffer_get_size", {grow}).Real(), 8.0 + 3 * 20);
    EXPECT_TRUE(call("buffer_copy_from_vertex_buffer", {b, 2, 3, fixed, offset}).Quiet());
    // The length is given explicitly because the content is zero bytes, which would end a C string
    // at once.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Buffer_Get(fixed)->Data()), 64), std::string(64, '\0'));
  }
  // INT64_MAX is 63 modulo 64, and 10 less is 53. Of the 20 bytes, 11 fill the buffer up to its
  // end and 9 continue at its start; the x lies wholly in the first part.
  const int64_t wrapped = INT64_MAX - 10;  // 53 modulo 64: the bytes run through the end
  EXPECT_TRUE(call("buffer_copy_from_vertex_buffer", {b, 2, 1, wrap, MakeInt64(wrapped)}).Quiet());
  EXPECT_EQ(call("buffer_peek", {wrap, 53, 8}).Real(), 2.0);  // vertex 2's x
  call("buffer_delete", {fixed});
  call("buffer_delete", {wrap});

  struct Case {
    const char* name;
    std::vector<double> args;
    const char* report;
  };
  // Never begun, so it exists but has no vertices, which is reported differently from an index
  // such as 99 that names no buffer.
  const int32_t unwritten = NewBuffer();
  const int32_t frozen = NewBuffer();
  call("vertex_begin", {frozen, format});
  Vertex(frozen, 0, 0);
  call("vertex_end", {frozen});
  call("vertex_freeze", {frozen});
  std::vector<Case> cases;
  cases.push_back({"buffer_create_from_vertex_buffer",
                   {99, 1, 1},
                   "buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."});
  cases.push_back({"buffer_create_from_vertex_buffer_ext",
                   {99, 1, 1, 0, 1},
                   "buffer_create_from_vertex_buffer_ext: Specified vertex buffer doesn't exist."});
  cases.push_back({"buffer_copy_from_vertex_buffer",
                   {99, 0, 1, double(grow), 0},
                   "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"});
  cases.push_back({"buffer_create_from_vertex_buffer",
                   {double(unwritten), 1, 1},
                   "buffer_create_from_vertex_buffer: Can't create buffer from empty vertex buffer."});
  cases.push_back({"buffer_copy_from_vertex_buffer",
                   {double(unwritten), 0, 1, double(grow), 0},
                   "buffer_copy_from_vertex_buffer: Can't copy from empty vertex buffer."});
  // These two reports apply only to a buffer that really froze, so the cases depend on the flag
  // and not on the call above.
  if (VertexBuffer_Get(frozen)->frozen) {
    cases.push_back({"buffer_create_from_vertex_buffer",
                     {double(frozen), 1, 1},
                     "buffer_create_from_vertex_buffer: Can't create buffer from frozen vertex buffer."});
    cases.push_back({"buffer_copy_from_vertex_buffer",
                     {double(frozen), 0, 1, double(grow), 0},
                     "buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer."});
  }
  // The arguments besides the alignment are valid here, so the report can only come from it. 0 is
  // refused, and so is 2048 in the next case.
  cases.push_back({"buffer_create_from_vertex_buffer",
                   {double(b), 1, 0},
                   "buffer_create_from_vertex_buffer: Illegal alignment size"});
  cases.push_back({"buffer_create_from_vertex_buffer_ext",
                   {double(b), 1, 2048, 0, 1},
                   "buffer_create_from_vertex_buffer_ext: Illegal alignment size"});
  cases.push_back({"buffer_create_from_vertex_buffer_ext",
                   {double(b), 1, 1, 0, 0},
                   "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."});
  // The buffer has vertices 0 to 49, so 50 is the first start out of range. Unlike a count that is
  // too large, it is not shortened but refused.
  cases.push_back({"buffer_create_from_vertex_buffer_ext",
                   {double(b), 1, 1, 50, 1},
                   "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."});
  cases.push_back({"buffer_copy_from_vertex_buffer",
                   {double(b), -1, 1, double(grow), 0},
                   "buffer_copy_from_vertex_buffer: Specified start vertex out of range."});
  cases.push_back({"buffer_copy_from_vertex_buffer",
                   {double(b), 0, 1, 99, 0},
                   "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"});
  for (const Case& c : cases) {
    BuiltinCall r = callReals(c.name, c.args);
    EXPECT_TRUE(r.Reported(c.report)) << c.report << "\n" << r.Describe();
    // The two builtins that make a buffer answer -1 when they refuse. The copying one makes none,
    // so only its report is checked.
    if (std::string(c.name) != "buffer_copy_from_vertex_buffer") EXPECT_EQ(r.Real(), -1.0) << c.report;
  }
  EXPECT_EQ(call("buffer_get_size", {grow}).Real(), 8.0 + 3 * 20);  // the refused copies wrote nothing
  for (double i : {whole.Real(), part.Real(), double(grow)}) call("buffer_delete", {i});
}

TEST_F(VertexBuilder, TheSetsSwapWithTheValidationMode) {
  const int32_t b = NewBuffer();
  Builtin_SelectValidating(false);
  // The buffer was never begun, which is the misuse that the validating writer reports for the
  // very same call below.
  EXPECT_TRUE(call("vertex_position", {b, 1, 2}).Quiet());  // the fast writer says nothing
  Builtin_SelectValidating(true);
  // The name stays the same and only the function behind it changes, so scripts need no other
  // call. Part of the message is enough for Reported to match.
  EXPECT_TRUE(call("vertex_position", {b, 1, 2}).Reported("Must use vertex_begin()"));
}

}  // namespace
