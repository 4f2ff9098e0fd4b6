attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
uniform mat4 tl_Matrices[5];
varying vec2 v_vTexcoord;
varying vec4 v_vColour;

// Passes the position through the world-view-projection matrix, and the colour and texture
// coordinate on to the fragment shader.
void main() {
  gl_Position = tl_Matrices[4] * vec4(in_Position, 1.0);
  v_vColour = in_Colour;
  v_vTexcoord = in_TextureCoord;
}
