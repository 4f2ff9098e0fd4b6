varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D tl_BaseTexture;

// Draws the texture as it is, tinted by the vertex colour.
void main() {
  gl_FragColor = v_vColour * texture2D(tl_BaseTexture, v_vTexcoord);
}
