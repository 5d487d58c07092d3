/*
 * Keeps the GLSL sources as string constants and turns a vertex and fragment pair into one linked
 * program. Build sends both sources through Compile and links the results, so a GL context must be
 * current when it runs. In the mesh, sprite and quad fragments, vertex colours come in straight
 * and are multiplied by their alpha, while picture texels are taken as already premultiplied.
 */
#include "GlShaders.h"

#include <string>

#include "engine/Log.h"

namespace gl::shaders {

// Lighting and fog shared by meshes and sprites: premultiplied colour in, premultiplied out.
#define CROWDRUN_FOG                                                              \
  "uniform vec3 uFogColor;\n"                                                     \
  "uniform vec2 uFog;\n"                                                          \
  "vec4 applyFog(vec4 c, float dist) {\n"                                         \
  "  if (uFog.y <= uFog.x) return c;\n"                                           \
  "  float f = clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);\n"           \
  "  return vec4(mix(c.rgb, uFogColor * c.a, f * f), c.a);\n"                     \
  "}\n"

// The instance transform comes as three rows with the translation in w: a row 0 of (2, 0, 0, 5)
// moves x = 1 to 7. Normals use the rows without w, which suits rotation and uniform scale because
// the fragment stage normalizes the length.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  vNormal = vec3(dot(iRow0.xyz, aNormal), dot(iRow1.xyz, aNormal), dot(iRow2.xyz, aNormal));
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor * iColor;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// A normal pointing straight up takes the full sky colour, straight down the ground colour,
// sideways half of each. uSunDir is the way the light travels, hence the minus. uCamPos must be
// highp to match the vertex stage's default, or the program would not link.
const char* const kMeshFragment = "#version 300 es\nprecision mediump float;\n" CROWDRUN_FOG R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in highp vec3 vWorld;
uniform highp vec3 uCamPos;
uniform sampler2D uTex;
uniform float uLit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec4 oColor;
void main() {
  vec4 c = vec4(vColor.rgb * vColor.a, vColor.a) * texture(uTex, vUv);
  if (uLit > 0.5) {
    vec3 n = normalize(vNormal);
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, -uSunDir), 0.0);
    c.rgb *= light;
  }
  // Clear texels of a picture write no depth (transparent meshes write depth).
  if (c.a < 0.02) discard;
  // Distance per pixel: a large ground triangle would interpolate a per-vertex distance wrongly.
  oColor = applyFog(c, distance(vWorld, uCamPos));
}
)";

const char* const kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iOrigin;
layout(location = 2) in vec3 iRight;
layout(location = 3) in vec3 iUp;
layout(location = 4) in vec4 iUv;
layout(location = 5) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec3 world = iOrigin + iRight * aCorner.x + iUp * aCorner.y;
  vUv = mix(iUv.xy, iUv.zw, aCorner);
  vColor = iColor;
  vWorld = world;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Fog grows with the square of the way from uFog.x to uFog.y: with (20, 120), a distance of 70
// gives 0.5 and blends in a quarter. An end at or before the start turns fog off and avoids a
// division by zero.
const char* const kSpriteFragment = "#version 300 es\nprecision mediump float;\n" CROWDRUN_FOG R"(
in vec2 vUv;
in vec4 vColor;
in highp vec3 vWorld;
uniform highp vec3 uCamPos;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  vec4 c = texture(uTex, vUv) * vec4(vColor.rgb * vColor.a, vColor.a);
  // Fully clear texels write no depth, so the picture's empty corners never hide what is behind.
  if (c.a < 0.02) discard;
  oColor = applyFog(c, distance(vWorld, uCamPos));
}
)";

const char* const kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec2 aParams;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec2 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams;
  gl_Position = uMatrix * vec4(aPos, 1.0);
}
)";

const char* const kQuadFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec2 vParams;
uniform sampler2D uTex;
uniform sampler2D uFont;
out vec4 oColor;
void main() {
  if (vParams.x > 0.5) {
    float d = texture(uFont, vUv).r;
    float aa = max(fwidth(d) * 0.7, 0.004);
    float fill = smoothstep(0.5 - aa, 0.5 + aa, d);
    vec4 f = vec4(vColor.rgb, 1.0) * (vColor.a * fill);
    vec4 o = vec4(0.0);
    if (vParams.y > 0.0) {
      float edge = smoothstep(0.5 - vParams.y - aa, 0.5 - vParams.y + aa, d);
      o = vec4(vOutline.rgb, 1.0) * (vOutline.a * edge);
    }
    oColor = f + o * (1.0 - f.a);
    if (oColor.a < 0.004) discard;
  } else {
    oColor = texture(uTex, vUv) * vec4(vColor.rgb * vColor.a, vColor.a);
  }
}
)";

// Needs no vertex attributes: ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3). Depth lands on
// the far plane, so a depth test of GL_LESS against a buffer cleared to 1 would reject it.
const char* const kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
  // One triangle that covers the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The view ray runs from the unprojected near point to the far one. Mode 0 reaches the full ground
// colour at dir.y = -0.25. In mode 1, 30° above the horizon gives e = 1/3 and v of about 0.42, and
// directions below the horizon repeat the bottom row.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform int uMode;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uGround;
uniform sampler2D uTex;
uniform samplerCube uCube;
out vec4 oColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(a.xyz / a.w - b.xyz / b.w);
  vec3 c;
  if (uMode == 0) {
    float up = dir.y;
    c = up >= 0.0 ? mix(uHorizon.rgb, uTop.rgb, pow(clamp(up, 0.0, 1.0), 0.55))
                  : mix(uHorizon.rgb, uGround.rgb, clamp(-up * 4.0, 0.0, 1.0));
  } else if (uMode == 1) {
    // The picture's bottom row sits on the horizon and its top at the zenith.
    float e = clamp(asin(clamp(dir.y, -1.0, 1.0)) / 1.5707963, 0.0, 1.0);
    float u = atan(dir.x, dir.z) / 6.2831853 + 0.5;
    c = texture(uTex, vec2(u, 1.0 - sqrt(e))).rgb;
  } else {
    c = texture(uCube, dir).rgb;
  }
  oColor = vec4(c, 1.0);
}
)";

#undef CROWDRUN_FOG

namespace {
GLuint Compile(const char* name, GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    engine::Log::Error(std::string("GlRenderer: the ") + name + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                       " shader does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GLuint Build(const char* name, const char* vertex, const char* fragment) {
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
  const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked here and goes away with the program, so both outcomes of the
  // link are covered.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    engine::Log::Error(std::string("GlRenderer: the ") + name + " program does not link: " + log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace gl::shaders
