varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D tl_BaseTexture;
uniform float time;
uniform vec2 mouse_pos;
uniform vec2 resolution;
uniform float strength;
uniform float wave_amount;
uniform float wave_distortion;
uniform float wave_speed;
uniform float alpha;

// Shifts each row sideways along a sine wave that runs with time; mouse_pos moves its phase.
void main() {
  vec2 uv = v_vTexcoord;
  float phase = (uv.y + mouse_pos.y / max(resolution.y, 1.0)) * wave_amount + time * wave_speed;
  uv.x += sin(phase) * wave_distortion * strength / max(resolution.x, 1.0);
  vec4 c = v_vColour * texture2D(tl_BaseTexture, uv);
  gl_FragColor = vec4(c.rgb, c.a * alpha);
}
