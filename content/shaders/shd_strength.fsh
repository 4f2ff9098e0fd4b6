varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D tl_BaseTexture;
uniform float strength;

// Blends the picture toward its grey value by `strength`: at 0 the picture shows as it is drawn, at
// 1 wholly in grey (the look of the harder replay).
void main() {
  vec4 c = v_vColour * texture2D(tl_BaseTexture, v_vTexcoord);
  float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(mix(c.rgb, vec3(grey), strength), c.a);
}
