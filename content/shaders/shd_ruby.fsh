varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D tl_BaseTexture;
uniform vec2 rubyTextureSize;

// Samples the texel centre of the source pixel (a sharp upscale).
void main() {
  vec2 size = max(rubyTextureSize, vec2(1.0));
  vec2 texel = (floor(v_vTexcoord * size) + 0.5) / size;
  gl_FragColor = v_vColour * texture2D(tl_BaseTexture, texel);
}
