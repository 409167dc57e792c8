#pragma once
/// Internal to the renderer: a linked GLSL program with cached uniform locations.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with the compiler's log in `error`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error);
    void Use() const { glUseProgram(program_); }
    GLuint id() const { return program_; }

    /// Location of a uniform (-1 when the compiler removed it; setting it is then a no-op).
    GLint Loc(const char* name);
    void Set(const char* name, int v) { glUniform1i(Loc(name), v); }
    void Set(const char* name, float v) { glUniform1f(Loc(name), v); }
    void Set(const char* name, Vector2 v) { glUniform2f(Loc(name), v.x, v.y); }
    void Set(const char* name, Vector3 v) { glUniform3f(Loc(name), v.x, v.y, v.z); }
    void SetRgb(const char* name, Color c) { glUniform3f(Loc(name), c.r, c.g, c.b); }
    void Set(const char* name, Color c) { glUniform4f(Loc(name), c.r, c.g, c.b, c.a); }
    void Set(const char* name, const Matrix4x4& m) { glUniformMatrix4fv(Loc(name), 1, GL_FALSE, m.m); }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace eng
