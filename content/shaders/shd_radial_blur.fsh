varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D tl_BaseTexture;
uniform float time;
uniform vec2 mouse_pos;
uniform vec2 resolution;
uniform float radial_blur_offset;
uniform float radial_brightness;
uniform float strength;

// Averages samples along the line from the blur centre (mouse_pos, in pixels) through the pixel.
void main() {
  vec2 centre = mouse_pos / max(resolution, vec2(1.0));
  vec2 dir = v_vTexcoord - centre;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 12; ++i) {
    float scale = 1.0 - strength * (radial_blur_offset + float(i) / 12.0) * 0.1;
    sum += texture2D(tl_BaseTexture, centre + dir * scale);
  }
  gl_FragColor = v_vColour * sum / 12.0 * radial_brightness * (1.0 + 0.02 * sin(time));
}
