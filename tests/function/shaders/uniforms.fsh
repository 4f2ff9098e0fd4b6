#version 120
// One uniform of every kind the setters write, all kept active by a vanishing contribution.
varying vec4 v_vColour;
uniform float u_f;
uniform vec2 u_v2;
uniform vec3 u_v3;
uniform vec4 u_v4;
uniform int u_i;
uniform ivec2 u_i2;
uniform ivec3 u_i3;
uniform ivec4 u_i4;
uniform bool u_b;
uniform mat2 u_m2;
uniform mat3 u_m3;
uniform mat4 u_m4;
uniform float u_fa[3];
uniform vec4 u_va[2];
uniform mat2 u_m2a[2];
uniform mat4 u_ma[2];
uniform int u_ia[2];
uniform sampler2D u_extra;

void main() {
  float s = u_f + u_v2.x + u_v2.y + u_v3.z + u_v4.w;
  s += float(u_i + u_i2.y + u_i3.z + u_i4.w + u_ia[0] + u_ia[1]) + (u_b ? 1.0 : 0.0);
  s += u_m2[1][1] + u_m3[2][2] + u_m4[3][3] + u_m2a[0][0][0] + u_m2a[1][1][1];
  s += u_fa[0] + u_fa[1] + u_fa[2] + u_va[0].x + u_va[1].w + u_ma[0][0][0] + u_ma[1][3][3];
  s += texture2D(u_extra, vec2(0.5)).r;
  gl_FragColor = v_vColour + vec4(s * 1e-30);
}
