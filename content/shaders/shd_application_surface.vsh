attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
uniform mat4 tl_Matrices[5];
varying vec2 v_vTexcoord;
varying vec4 v_vColour;

// The application surface is twice the window's size and is drawn unscaled at the window's origin:
// halving the positions about that origin lays the whole surface over the whole window.
void main() {
  gl_Position = tl_Matrices[4] * vec4(in_Position.xy * 0.5, in_Position.z, 1.0);
  v_vColour = in_Colour;
  v_vTexcoord = in_TextureCoord;
}
