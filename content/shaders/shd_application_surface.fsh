varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D tl_BaseTexture;

// The frame as the engine's own presentation shows it: opaque, whatever colour and alpha the draw
// was given. Each window pixel covers two by two texels of the surface and shows their mean; a
// quarter of the texture coordinate's step from one pixel to the next is half a texel, so the four
// samples fall on the four texels' centres whatever the texture's filter.
void main() {
  vec2 dx = dFdx(v_vTexcoord) * 0.25;
  vec2 dy = dFdy(v_vTexcoord) * 0.25;
  vec4 sum = texture2D(tl_BaseTexture, v_vTexcoord - dx - dy) + texture2D(tl_BaseTexture, v_vTexcoord + dx - dy) +
             texture2D(tl_BaseTexture, v_vTexcoord - dx + dy) + texture2D(tl_BaseTexture, v_vTexcoord + dx + dy);
  gl_FragColor = vec4(sum.rgb * 0.25, 1.0);
}
