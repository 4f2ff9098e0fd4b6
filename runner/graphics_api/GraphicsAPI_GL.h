// The table of OpenGL entry points. Every OpenGL call of the runner goes through g_GL, which is filled once
// from the context's loader (GL_LoadEntryPoints); tests may swap the table for a recording fake.
#pragma once
#include <GL/gl.h>
#include <cstdint>
#include <GL/glext.h>

// X(return type, name without the "gl" prefix, parameter list, argument list). Frame and render
// buffers go through the core entry points (glBindFramebuffer, glGenRenderbuffers, ...), which every
// context this runner makes has, in place of the EXT-suffixed ones of older contexts. The last few,
// of the fixed-function pipeline, serve only the view's stretched splash.
#define QUORRIN_GL_FUNCTIONS(X)                                                                                        \
  X(void, Enable, (GLenum cap), (cap))                                                                                 \
  X(void, Disable, (GLenum cap), (cap))                                                                                \
  X(void, DepthMask, (GLboolean flag), (flag))                                                                         \
  X(void, DepthFunc, (GLenum func), (func))                                                                            \
  X(void, BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                             \
  X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                               \
  X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))                                  \
  X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                                       \
  X(void, StencilMask, (GLuint mask), (mask))                                                                          \
  X(void, FrontFace, (GLenum mode), (mode))                                                                            \
  X(GLenum, GetError, (void), ())                                                                                      \
  X(void, GetIntegerv, (GLenum pname, GLint * data), (pname, data))                                                    \
  X(void, GetFloatv, (GLenum pname, GLfloat * data), (pname, data))                                                    \
  X(const GLubyte*, GetString, (GLenum name), (name))                                                                  \
  X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                            \
  X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                             \
  X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                                      \
  X(void, ClearDepth, (GLdouble depth), (depth))                                                                       \
  X(void, ClearStencil, (GLint s), (s))                                                                                \
  X(void, Clear, (GLbitfield mask), (mask))                                                                            \
  X(void, Finish, (void), ())                                                                                          \
  X(void, Flush, (void), ())                                                                                           \
  X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),              \
    (x, y, w, h, format, type, pixels))                                                                                \
  X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                                    \
  X(void, ActiveTexture, (GLenum texture), (texture))                                                                  \
  X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                             \
  X(void, GenTextures, (GLsizei n, GLuint * textures), (n, textures))                                                  \
  X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                          \
  X(void, TexImage2D,                                                                                                  \
    (GLenum target, GLint level, GLint internalformat, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, \
     const void* pixels),                                                                                              \
    (target, level, internalformat, w, h, border, format, type, pixels))                                               \
  X(void, TexSubImage2D,                                                                                               \
    (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,                   \
     const void* pixels),                                                                                              \
    (target, level, x, y, w, h, format, type, pixels))                                                                 \
  X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                           \
  X(void, GetTexParameteriv, (GLenum target, GLenum pname, GLint * params), (target, pname, params))                   \
  X(void, GetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint * params),                          \
    (target, level, pname, params))                                                                                    \
  X(void, GenFramebuffers, (GLsizei n, GLuint * ids), (n, ids))                                                        \
  X(void, DeleteFramebuffers, (GLsizei n, const GLuint* ids), (n, ids))                                                \
  X(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                                 \
  X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),     \
    (target, attachment, textarget, texture, level))                                                                   \
  X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), \
    (target, attachment, renderbuffertarget, renderbuffer))                                                            \
  X(GLenum, CheckFramebufferStatus, (GLenum target), (target))                                                         \
  X(void, GenRenderbuffers, (GLsizei n, GLuint * ids), (n, ids))                                                       \
  X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* ids), (n, ids))                                               \
  X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                              \
  X(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei w, GLsizei h),                           \
    (target, internalformat, w, h))                                                                                    \
  X(void, DrawBuffer, (GLenum buf), (buf))                                                                             \
  X(void, DrawBuffers, (GLsizei n, const GLenum* bufs), (n, bufs))                                                     \
  X(void, BlitFramebuffer,                                                                                             \
    (GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1, GLbitfield mask,          \
     GLenum filter),                                                                                                   \
    (sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter))                                                            \
  X(GLuint, CreateShader, (GLenum type), (type))                                                                       \
  X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),              \
    (shader, count, string, length))                                                                                   \
  X(void, CompileShader, (GLuint shader), (shader))                                                                    \
  X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint * params), (shader, pname, params))                         \
  X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog),                      \
    (shader, bufSize, length, infoLog))                                                                                \
  X(void, DeleteShader, (GLuint shader), (shader))                                                                     \
  X(GLuint, CreateProgram, (void), ())                                                                                 \
  X(void, AttachShader, (GLuint program, GLuint shader), (program, shader))                                            \
  X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))              \
  X(void, LinkProgram, (GLuint program), (program))                                                                    \
  X(void, GetProgramiv, (GLuint program, GLenum pname, GLint * params), (program, pname, params))                      \
  X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog),                    \
    (program, bufSize, length, infoLog))                                                                               \
  X(void, DeleteProgram, (GLuint program), (program))                                                                  \
  X(void, UseProgram, (GLuint program), (program))                                                                     \
  X(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))                                   \
  X(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))                                  \
  X(void, GetActiveUniform,                                                                                            \
    (GLuint program, GLuint index, GLsizei bufSize, GLsizei * length, GLint * size, GLenum * type, GLchar * name),     \
    (program, index, bufSize, length, size, type, name))                                                               \
  X(void, Uniform1i, (GLint location, GLint v0), (location, v0))                                                       \
  X(void, GetUniformfv, (GLuint program, GLint location, GLfloat * params), (program, location, params))               \
  X(void, GetUniformiv, (GLuint program, GLint location, GLint * params), (program, location, params))                 \
  X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))                         \
  X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))                         \
  X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))                         \
  X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))                         \
  X(void, Uniform1iv, (GLint location, GLsizei count, const GLint* v), (location, count, v))                           \
  X(void, Uniform2iv, (GLint location, GLsizei count, const GLint* v), (location, count, v))                           \
  X(void, Uniform3iv, (GLint location, GLsizei count, const GLint* v), (location, count, v))                           \
  X(void, Uniform4iv, (GLint location, GLsizei count, const GLint* v), (location, count, v))                           \
  X(void, UniformMatrix2fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v),                    \
    (location, count, transpose, v))                                                                                   \
  X(void, UniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v),                    \
    (location, count, transpose, v))                                                                                   \
  X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v),                    \
    (location, count, transpose, v))                                                                                   \
  X(void, EnableVertexAttribArray, (GLuint index), (index))                                                            \
  X(void, DisableVertexAttribArray, (GLuint index), (index))                                                           \
  X(void, VertexAttribPointer,                                                                                         \
    (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),                \
    (index, size, type, normalized, stride, pointer))                                                                  \
  X(void, GenBuffers, (GLsizei n, GLuint * buffers), (n, buffers))                                                     \
  X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                             \
  X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                                \
  X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage), (target, size, data, usage))   \
  X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                          \
    (target, offset, size, data))                                                                                      \
  X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                                 \
  X(void, DrawRangeElements, (GLenum mode, GLuint start, GLuint end, GLsizei count, GLenum type, const void* indices), \
    (mode, start, end, count, type, indices))                                                                          \
  X(void, MatrixMode, (GLenum mode), (mode))                                                                           \
  X(void, PushMatrix, (void), ())                                                                                      \
  X(void, PopMatrix, (void), ())                                                                                       \
  X(void, LoadIdentity, (void), ())                                                                                    \
  X(void, Ortho, (GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f), (l, r, b, t, n, f))         \
  X(void, Begin, (GLenum mode), (mode))                                                                                \
  X(void, End, (void), ())                                                                                             \
  X(void, TexCoord2f, (GLfloat s, GLfloat t), (s, t))                                                                  \
  X(void, Vertex2f, (GLfloat x, GLfloat y), (x, y))

// Turns the rows of QUORRIN_GL_FUNCTIONS into a struct of typed function pointers, one member for
// each row, which the rest of the renderer calls as g_GL.Name(...). GL_LoadEntryPoints expands the
// same list to look the names up, so member and lookup cannot drift apart: a new row adds both,
// and removing a row breaks the build wherever its member is still used. A new row also makes that
// entry point a condition of start-up, because one missing name fails the whole load. Each context
// needs its load to succeed before the first call through the table, since until then the members
// are null.
struct GLEntryPoints {
// The row X(void, DepthFunc, (GLenum func), (func)) becomes void(APIENTRY* DepthFunc)(GLenum func)
// = nullptr; and is called as g_GL.DepthFunc(GL_LEQUAL). The parameter list carries its own
// brackets, so its commas do not split the macro's arguments and it can be pasted straight after
// the pointer as the function's signature. APIENTRY has to stay: on 32-bit Windows OpenGL uses the
// stdcall convention, and a pointer without it would leave the stack wrong after a call. The null
// initialiser makes a plain local GLEntryPoints start empty, and lets GL_LoadEntryPoints empty the
// table by assigning GLEntryPoints{}.
#define QUORRIN_GL_MEMBER(ret, name, params, args) ret(APIENTRY* name) params = nullptr;
  // Each expanded row ends with its own semicolon, so none follows the list here. Members are laid
  // out in row order, which is also the order in which the loader is asked, so moving rows changes
  // which name is reported first when several are missing. A row's signature must match the OpenGL
  // function exactly: the loader's untyped pointer is cast to the member's type with
  // reinterpret_cast, so the compiler cannot notice a wrong parameter or return type, and the call
  // would then pass its arguments wrongly.
  QUORRIN_GL_FUNCTIONS(QUORRIN_GL_MEMBER)
#undef QUORRIN_GL_MEMBER
};

// One table serves the whole program, so it holds the pointers of one context at a time. On
// Windows the addresses found for one context need not be valid for another with a different pixel
// format or driver, which is why a new context calls for a new load. Code that calls through g_GL
// reads the pointer at the moment of the call and so follows a reload or a swapped table at once;
// a pointer copied out of it would go on naming the old function. The table has no lock, so a load
// must not overlap with calls from another thread.
extern GLEntryPoints g_GL;

// Fills g_GL through the context's loader. Answers false (and names the first missing entry point in
// *missing when given) when any entry point cannot be found; the table is then left empty.
using GLProcLoader = void* (*)(const char* name);
// The context must be current when this runs, since wglGetProcAddress on Windows finds nothing
// without one. The loader receives the full name, "glEnable" for the row Enable, and must answer
// null for a name it cannot find, as null is the only sign of a miss. For the OpenGL 1.1 functions
// wglGetProcAddress itself gives null, so a Windows loader also has to look in opengl32.dll. A
// null loader counts as every name missing: the answer is false and *missing is "glEnable", the
// first row. On success *missing is set to null; otherwise it points to a string literal, which
// the caller must not free.
bool GL_LoadEntryPoints(GLProcLoader loader, const char** missing = nullptr);

// Counts the successful loads: a new context loads the table again, so objects made under an older
// count belong to a context that may be gone.
uint32_t GL_EntryPointsGeneration();
