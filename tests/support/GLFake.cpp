// The recording OpenGL fake.
#include "support/GLFake.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <type_traits>

// Replaces the entries of g_GL with lambdas that append each call to the live fake's log and
// return a harmless value. The lambdas capture nothing, so they reach the log, the name counter
// and the canned answers through this one static pointer. That allows one fake at a time: the
// constructor sets the pointer and the destructor clears it after restoring the table.
GLFake* GLFake::current = nullptr;

namespace {

template <typename T>
void PushArg(std::vector<double>& out, T value) {
  // Addresses differ from run to run, so a pointer is logged as set or null, which keeps expected
  // texts stable.
  if constexpr (std::is_pointer_v<T>) {
    out.push_back(value ? 1.0 : 0.0);
  } else {
    out.push_back(static_cast<double>(value));
  }
}

template <typename... A>
void Record(const char* name, A... args) {
  if (!GLFake::current) return;
  GLCall call;
  call.name = name;
  (PushArg(call.args, args), ...);
  GLFake::current->calls.push_back(std::move(call));
}

template <typename R>
R DefaultResult() {
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else {
    return R{};
  }
}

void GenNames(GLsizei n, GLuint* out) {
  // All object kinds draw on one counter: from 1, a GenTextures of 3 gives 1, 2, 3 and the next
  // CreateShader gives 4.
  for (GLsizei i = 0; i < n; ++i) out[i] = GLFake::current ? GLFake::current->nextName++ : 1;
}

}  // namespace

GLFake::GLFake() : saved_(g_GL) {
  current = this;
#define QUORRIN_GL_FAKE(ret, name, params, args)                              \
  g_GL.name = [] params -> ret {                                              \
    std::apply([](auto... a) { Record(#name, a...); }, std::make_tuple args); \
    return DefaultResult<ret>();                                              \
  };
  // Must run before the assignments below, which replace the general entries whose zero result
  // would not do, such as a shader that has to report success.
  QUORRIN_GL_FUNCTIONS(QUORRIN_GL_FAKE)
#undef QUORRIN_GL_FAKE
  g_GL.GetIntegerv = [](GLenum pname, GLint* data) {
    Record("GetIntegerv", pname, data);
    auto it = current->integers.find(pname);
    const GLint value = it == current->integers.end() ? 0 : it->second;
    if (data) {
      // One value is written for an ordinary query; the viewport and scissor box need room for
      // four, and their arrays overwrite it.
      data[0] = value;
      if (pname == GL_VIEWPORT) std::copy(current->viewport, current->viewport + 4, data);
      if (pname == GL_SCISSOR_BOX) std::copy(current->scissor, current->scissor + 4, data);
    }
  };
  g_GL.GenTextures = [](GLsizei n, GLuint* out) {
    Record("GenTextures", n, out);
    GenNames(n, out);
  };
  g_GL.GenBuffers = [](GLsizei n, GLuint* out) {
    Record("GenBuffers", n, out);
    GenNames(n, out);
  };
  g_GL.GenFramebuffers = [](GLsizei n, GLuint* out) {
    Record("GenFramebuffers", n, out);
    GenNames(n, out);
  };
  g_GL.GenRenderbuffers = [](GLsizei n, GLuint* out) {
    Record("GenRenderbuffers", n, out);
    GenNames(n, out);
  };
  g_GL.CreateShader = [](GLenum type) -> GLuint {
    Record("CreateShader", type);
    return current->nextName++;
  };
  g_GL.CreateProgram = []() -> GLuint {
    Record("CreateProgram");
    return current->nextName++;
  };
  g_GL.GetShaderiv = [](GLuint shader, GLenum pname, GLint* out) {
    Record("GetShaderiv", shader, pname, out);
    // Compilation always succeeds, and other queries, such as the log length, answer 0.
    if (out) *out = pname == GL_COMPILE_STATUS ? GL_TRUE : 0;
  };
  g_GL.GetProgramiv = [](GLuint program, GLenum pname, GLint* out) {
    Record("GetProgramiv", program, pname, out);
    if (out) *out = pname == GL_LINK_STATUS ? GL_TRUE : 0;
  };
  g_GL.GetAttribLocation = [](GLuint program, const GLchar* name) -> GLint {
    Record("GetAttribLocation", program, name);
    // OpenGL's answer for a name the program does not use.
    return -1;
  };
  g_GL.GetUniformLocation = [](GLuint program, const GLchar* name) -> GLint {
    Record("GetUniformLocation", program, name);
    return -1;
  };
  g_GL.CheckFramebufferStatus = [](GLenum target) -> GLenum {
    Record("CheckFramebufferStatus", target);
    return GL_FRAMEBUFFER_COMPLETE;
  };
}

GLFake::~GLFake() {
  g_GL = saved_;
  current = nullptr;
}

int GLFake::Count(const std::string& name) const {
  int n = 0;
  for (const GLCall& call : calls) n += call.name == name;
  return n;
}

std::vector<GLCall> GLFake::Named(const std::string& name) const {
  std::vector<GLCall> out;
  for (const GLCall& call : calls)
    if (call.name == name) out.push_back(call);
  return out;
}

std::vector<std::string> GLFake::Texts() const {
  std::vector<std::string> out;
  for (const GLCall& call : calls) {
    std::string text = call.name + "(";
    for (size_t i = 0; i < call.args.size(); ++i) {
      char number[32];
      // Ten significant digits print any 32-bit integer in full: 4294967295 stays as it is, while
      // 0.5 gives "0.5".
      std::snprintf(number, sizeof number, "%s%.10g", i ? "," : "", call.args[i]);
      text += number;
    }
    out.push_back(text + ")");
  }
  return out;
}
