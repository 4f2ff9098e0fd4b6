varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D tl_BaseTexture;
uniform float time;
uniform vec2 mouse_pos;
uniform vec2 resolution;
uniform float radial_blur_offset;
uniform float radial_brightness;
uniform float strength;

// Averages samples along the line from the blur centre (mouse_pos, in pixels) through the pixel,
// spread by radial_blur_offset (negative values pull the other way), then mixes towards the
// inverted picture by strength. The picture covers the window whatever alpha its surface holds.
void main() {
  vec2 centre = mouse_pos / max(resolution, vec2(1.0));
  vec2 dir = v_vTexcoord - centre;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 6; ++i) {
    float scale = 1.0 - radial_blur_offset * float(i) / 5.0;
    sum += texture2D(tl_BaseTexture, centre + dir * scale);
  }
  vec4 c = v_vColour * sum / 6.0;
  c.rgb *= radial_brightness * (1.0 + 0.02 * sin(time));
  c.rgb = mix(c.rgb, vec3(1.0) - c.rgb, clamp(strength, 0.0, 1.0));
  gl_FragColor = vec4(c.rgb, v_vColour.a);
}
