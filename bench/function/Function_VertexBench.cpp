// Cost of script vertex buffers and of 3D models, each against what the same draw costs done by hand,
// in the same run on the offscreen context (llvmpipe).
//
// BM_FrozenSubmitAgainstHand: a frozen vertex buffer of 100,000 small triangles submitted with
// vertex_submit (called by id), against binding the same buffer object and drawing it with
// glDrawArrays by hand; both wait for the picture (glFinish). Counter "ratio": submit / hand (goal at
// most 1.1).
// BM_UnfrozenSubmitAgainstMemcpy: an unfrozen buffer of 16,000 vertices submitted into the batch,
// against reserving the same room in the batch and copying the same bytes with memcpy. The batch is
// emptied without drawing after each. Counter "ratio" (goal at most 1.5).
// BM_ModelDrawAgainstHand: a textured block model drawn 1,000 times a frame at 1,000 places, against
// setting the world matrix and drawing the model's buffer object by hand at each place. Counter
// "ratio" (goal at most 1.2).
// Each also counts the allocations of the timed frames on the drawing thread beyond those of the
// baseline ("allocs_per_frame", goal 0): operator new and memory-manager blocks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BenchAllocations.h"
#include "BenchGraphics.h"
#include "Function_BenchSupport.h"
#include "buffer/Buffer_VertexBuilder.h"
#include "function/Function_VertexBuilder.h"
#include "graphics/Graphics_3DModel.h"
#include "graphics/Graphics_3DPrimitive.h"
#include "graphics/Graphics_Recorder.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_VertexBuffer.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "platform/MemoryManager.h"

namespace {

// Allocations of the thread that draws (the driver's own threads allocate as they please).
int64_t Allocations() { return t_benchNews + MemoryManager::BlockCount(); }

struct Graphics {
  ~Graphics() { BenchGraphics_Stop(); }
};

// A format of a 2D position and a colour (12 bytes), deleted at the end.
struct FlatFormat {
  FlatFormat() {
    VertexFormat_Begin();
    VertexFormat_Add(kVertexFloat2, kUsagePosition, false);
    VertexFormat_Add(kVertexColour, kUsageColour, false);
    VertexFormatError error;
    handle = VertexFormat_End(&error);
  }
  ~FlatFormat() { VertexFormat_Delete(uint32_t(handle)); }
  int32_t handle;
};

// A vertex buffer of count vertices of small triangles spread over 640 x 480.
int32_t FilledBuffer(int32_t format, int count) {
  const int32_t index = VertexBuffer_Create(int64_t(count) * 12);
  VertexBuffer* buffer = VertexBuffer_Get(index);
  VertexLayout layout;
  const VertexFormat* vf = VertexFormat_Get(format);
  layout.handle = format;
  layout.byteSize = vf->byteSize;
  layout.usageBits = vf->usageBits;
  for (const VertexElement& e : vf->elements) layout.elements.push_back({e.offset, e.type, e.usage, e.usageBit});
  VertexBuffer_Begin(buffer, layout);
  for (int i = 0; i < count; ++i) {
    struct {
      float x, y;
      uint32_t colour;
    } v = {float((i / 3) % 620) + float(i % 3), float((i / 3) % 460) + float(i % 3 == 2), 0xFFFFFFFFu};
    VertexBuffer_WriteFast(index, &v.x, 8);
    VertexBuffer_WriteFast(index, &v.colour, 4);
  }
  buffer->writing = false;
  buffer->format = format;
  return index;
}

struct Call {
  Call(const char* name, std::vector<double> values) : id(Bench_BuiltinId(name)) {
    for (double v : values) this->values.push_back(RValue_MakeReal(v));
    for (RValue& v : this->values) pointers.push_back(&v);
  }
  void operator()() {
    RValue result = RValue_MakeReal(0);
    VM_CallBuiltin(nullptr, nullptr, result, int32_t(pointers.size()), id, pointers.data());
  }
  int32_t id;
  std::vector<RValue> values;
  std::vector<RValue*> pointers;
};

// Times a path and counts the allocations it made.
struct Measured {
  double seconds = 0;
  int64_t allocations = 0;
  template <typename F>
  void Add(F f, int repeats) {
    const int64_t before = Allocations();
    seconds += Bench_Seconds(f, repeats);
    allocations += Allocations() - before;
  }
};

// Runs the measured path and the baseline in turns, each `repeats` times per iteration of `frames`
// frames each, after one round of each that makes what later rounds reuse; reports the ratio of their
// times and the allocations per frame of the measured path beyond those of the baseline (the driver's
// own, which both make, cancel out).
template <typename M, typename B>
void Compare(benchmark::State& state, M measuredPath, B baselinePath, int repeats, int framesPerRepeat) {
  Measured measured, baseline, warmUp;
  warmUp.Add(measuredPath, repeats);
  warmUp.Add(baselinePath, repeats);
  int64_t frames = 0;
  for (auto _ : state) {
    measured.Add(measuredPath, repeats);
    baseline.Add(baselinePath, repeats);
    frames += int64_t(repeats) * framesPerRepeat;
  }
  state.counters["ratio"] = baseline.seconds > 0 ? measured.seconds / baseline.seconds : 0;
  state.counters["allocs_per_frame"] =
      frames > 0 ? double(measured.allocations - baseline.allocations) / double(frames) : 0;
}

void BM_FrozenSubmitAgainstHand(benchmark::State& state) {
  Graphics graphics;
  if (!BenchGraphics_StartNullSink(state, 640, 480)) return;
  FlatFormat format;
  const int32_t buffer = FilledBuffer(format.handle, 300000);
  // By hand: a buffer object of the same vertices, bound and drawn.
  const std::vector<uint8_t> bytes(VertexBuffer_Get(buffer)->data, VertexBuffer_Get(buffer)->data + 300000 * 12);
  VertexBufferGL hand;
  VertexBufferGL_Init(&hand, format.handle, 300000, 0);
  VertexBufferGL_Upload(&hand, bytes.data(), int64_t(bytes.size()));
  Call freeze("vertex_freeze", {double(buffer)});
  freeze();
  Call submit("vertex_submit", {double(buffer), 4, -1});
  auto byHand = [&] {
    g_GL.BindBuffer(GL_ARRAY_BUFFER, hand.glBuffer);
    GR_Draw_Vertices(4, 300000, nullptr, format.handle);
    g_GL.BindBuffer(GL_ARRAY_BUFFER, 0);
    g_GL.Finish();
  };
  auto bySubmit = [&] {
    submit();
    g_GL.Finish();
  };
  Compare(state, bySubmit, byHand, 3, 1);
  VertexBuffer_DeleteGLBuffer(&hand);
  VertexBuilder_FreeAll();
}
BENCHMARK(BM_FrozenSubmitAgainstHand)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_UnfrozenSubmitAgainstMemcpy(benchmark::State& state) {
  Graphics graphics;
  if (!BenchGraphics_StartNullSink(state, 640, 480)) return;
  FlatFormat format;
  const int32_t buffer = FilledBuffer(format.handle, 16000);
  Call submit("vertex_submit", {double(buffer), 4, -1});
  const uint8_t* data = VertexBuffer_Get(buffer)->data;
  auto bySubmit = [&] {
    for (int k = 0; k < 100; ++k) {
      submit();
      GR_Batch_Reset();
    }
  };
  auto byMemcpy = [&] {
    for (int k = 0; k < 100; ++k) {
      uint8_t* at = GR_Batch_Alloc(4, nullptr, format.handle, 16000);
      std::memcpy(at, data, size_t(16000) * 12);
      benchmark::DoNotOptimize(at);
      GR_Batch_Reset();
    }
  };
  Compare(state, bySubmit, byMemcpy, 5, 100);
  VertexBuilder_FreeAll();
}
BENCHMARK(BM_UnfrozenSubmitAgainstMemcpy)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ModelDrawAgainstHand(benchmark::State& state) {
  Graphics graphics;
  if (!BenchGraphics_StartNullSink(state, 640, 480)) return;
  std::vector<uint8_t> white(4 * 4 * 4, 0xFF);
  const int32_t texture = GR_Texture_Create_From_Pixels(4, 4, white.data(), uint32_t(white.size()));
  const int32_t model = D3DModel_Create();
  D3DModelItem block;
  block.kind = 10;
  const float values[8] = {0, 0, 0, 4, 4, 4, 1, 1};
  for (int n = 0; n < 8; ++n) block.value[n].f = values[n];
  D3DModel_Append(model, block);
  D3DModel_Draw(model, 0, 0, 0, texture);  // makes the recording and its buffer object
  // The same geometry by hand: the block recorded once into a buffer object of its own, drawn at each
  // place under its world matrix.
  GraphicsRecorder record;
  GraphicsRecorder_SetTarget(&record);
  GR_D3D_Draw_Block(0, 0, 0, 4, 4, 4, texture, 1, 1);
  GraphicsRecorder_SetTarget(nullptr);
  std::vector<VertexBufferGL> hand =
      GraphicsRecorder_CreateBuffers(record.triangles.vertices.data(), record.triangles.Count());
  TextureRecord* record36 = GR_Texture_Get_Record(texture);
  auto byModel = [&] {
    for (int k = 0; k < 1000; ++k) D3DModel_Draw(model, float(k % 600), float(k % 440), 0, texture);
    g_GL.Finish();
  };
  auto byHand = [&] {
    Matrix4 world = Matrix4::Identity();
    for (int k = 0; k < 1000; ++k) {
      world.m[12] = float(k % 600);
      world.m[13] = float(k % 440);
      GR_D3D_Set_Matrix(MATRIX_WORLD, world);
      GR_Draw_Buffer(4, 36, 36, record36, &hand[0]);
    }
    GR_D3D_Set_Matrix(MATRIX_WORLD, Matrix4::Identity());
    g_GL.Finish();
  };
  Compare(state, byModel, byHand, 3, 1);
  for (VertexBufferGL& b : hand) VertexBuffer_DeleteGLBuffer(&b);
  D3DModel_DestroyAll();
  GR_Texture_Free(texture);
}
BENCHMARK(BM_ModelDrawAgainstHand)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
