/*
 * Compiles and links a vertex and fragment shader pair and caches uniform locations by name. Build
 * works on local handles and replaces the held program only after a successful link, so a failed
 * rebuild leaves the earlier one usable. The setters write to whichever program is current in GL,
 * so Use has to come before them.
 */
#include "engine/render/GlProgram.h"

#include <fmt/format.h>

#include <vector>

namespace eng {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so that an empty log still yields a terminated string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const char* source, std::string* error) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) *error = InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, &log);
    if (!vs) {
        if (error) *error = fmt::format("shader {} (vertex): {}", name, log);
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, &log);
    if (!fs) {
        glDeleteShader(vs);
        if (error) *error = fmt::format("shader {} (fragment): {}", name, log);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion and frees them along with the program, so this
    // is right whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (error) *error = fmt::format("shader {} (link): {}", name, InfoLog(p, true));
        glDeleteProgram(p);
        return false;
    }
    if (program_) glDeleteProgram(program_);
    program_ = p;
    // Locations belong to one linked program; old ones could address different uniforms in the new
    // one.
    locations_.clear();
    return true;
}

GLint GlProgram::Loc(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(program_, name);
    // A result of -1 is cached too, so an absent uniform is queried only once per build.
    locations_.emplace(name, loc);
    return loc;
}

}  // namespace eng
