#version 120
// The drawn colour with red, green and blue inverted.
varying vec4 v_vColour;
varying vec2 v_vTexcoord;
uniform sampler2D tl_BaseTexture;

void main() {
  vec4 colour = v_vColour * texture2D(tl_BaseTexture, v_vTexcoord);
  gl_FragColor = vec4(1.0 - colour.rgb, colour.a);
}
