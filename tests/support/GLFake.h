// A recording stand-in for the OpenGL entry-point table, for tests of the back end's CPU-side logic
// (which calls are sent, in which order, with which arguments). Pixel tests use the real context.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics_api/GraphicsAPI_GL.h"

struct GLCall {
  std::string name;          // without the "gl" prefix
  std::vector<double> args;  // numbers as given; pointers as 1 (set) or 0 (null)
};

class GLFake {
 public:
  GLFake();   // swaps the fake into g_GL
  ~GLFake();  // puts the previous table back

  void Clear() { calls.clear(); }
  int Count(const std::string& name) const;
  std::vector<GLCall> Named(const std::string& name) const;
  // The calls in order, as "Name(a,b,...)" texts, for compact expectations.
  std::vector<std::string> Texts() const;

  std::vector<GLCall> calls;
  std::map<GLenum, GLint> integers;  // what GetIntegerv answers (0 when absent)
  GLint viewport[4] = {0, 0, 0, 0};  // what GetIntegerv answers for the viewport
  GLint scissor[4] = {0, 0, 0, 0};   // and for the scissor box
  GLuint nextName = 1;               // names handed out by Gen*/Create*

  static GLFake* current;

 private:
  GLEntryPoints saved_;
};
