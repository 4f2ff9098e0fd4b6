#version 120
// The engine's vertex inputs and matrices; colour and texture coordinate go through unchanged.
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
uniform mat4 tl_Matrices[5];

void main() {
  gl_Position = tl_Matrices[4] * vec4(in_Position, 1.0);
  v_vColour = in_Colour;
  v_vTexcoord = in_TextureCoord;
}
