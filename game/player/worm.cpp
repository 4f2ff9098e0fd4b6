// The worm of the lit rooms: obj_player_worm, a small square steered by the left stick of gamepad 0
// or the keys, kept in the view (in the outlined room) or in the room by a push back of one step,
// stopped by shadow walls in the outlined room, and growing by one segment for every music piece it
// eats; obj_wormBody, its body, a chain of points each carrying a square shadow caster, every
// segment pulled towards a spot a fixed distance behind the one before it.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

constexpr int32_t kAxisLeftH = 32785, kAxisLeftV = 32786;
constexpr int32_t kRoomOutlined = 126, kRoomLowNotes = 122;
constexpr int32_t kHead = 5, kDormant = 5, kStartPoints = 8;
constexpr double kSpacing = 8, kFirstSpacing = 12, kPull = 0.2;
constexpr double kCasterGrey = 15;
constexpr double kWhite = 16777215;

// A caster of the worm: grey, and left out of the shadows of the player's light.
void MarkCaster(pvl::Ctx& c, const pvl::Value& caster, bool grey) {
  if (grey) c.of(caster, iv::color) = c.call(fn::make_colour_rgb, {kCasterGrey, kCasterGrey, kCasterGrey});
  c.of(caster, iv::player) = 1;
}

bool InOutlinedRoom(pvl::Ctx& c) { return c[bv::room] == kRoomOutlined; }
}  // namespace

void code::pvl_Object_obj_player_worm_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::moveSpeed] = 4;
  c[iv::alpha] = 1;
  c[iv::size] = 8;
  c[iv::worm_body] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_wormBody});
  c[bv::gravity] = 0;
}

void code::pvl_Object_obj_player_worm_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value m = c[iv::moveSpeed];
  if (c.call(fn::gamepad_is_connected, {0})) {
    c[bv::x] += c.call(fn::gamepad_axis_value, {0, kAxisLeftH}) * m;
    c[bv::y] += c.call(fn::gamepad_axis_value, {0, kAxisLeftV}) * m;
  } else {
    c.script(code::pvl_Script_keyboard_controls_movement, {c.x(), c.y(), m, 1, 1});
  }
  // A push back of one step, not a clamp: the view (half the square as margin) in the outlined room,
  // the room (the whole square) elsewhere.
  pvl::Value left = 0, top = 0, right = c[bv::room_width], bottom = c[bv::room_height];
  double margin = 8;
  if (InOutlinedRoom(c)) {
    left = c.at(bv::view_xview, 0);
    top = c.at(bv::view_yview, 0);
    right = left + c.at(bv::view_wview, 0);
    bottom = top + c.at(bv::view_hview, 0);
    margin = 4;
  }
  if (pvl::Value(c.x()) + margin > right) c[bv::x] -= m;
  if (pvl::Value(c.x()) < left) c[bv::x] += m;
  if (pvl::Value(c.y()) + margin > bottom) c[bv::y] -= m;
  if (pvl::Value(c.y()) < top) c[bv::y] += m;
}

// Eating a music piece: the piece becomes a sounding note, and the body grows a tail segment that
// starts where the body was made.
void code::pvl_Object_obj_player_worm_Collision_81(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!c.call(fn::instance_exists, {obj::obj_wormBody})) return;
  c.with(pvl::Value(-2), [&](pvl::Ctx& piece) {
    piece.call(fn::instance_destroy);
    const pvl::Value note = piece.call(fn::instance_create, {piece.x(), piece.y(), obj::obj_growing_note});
    piece.of(note, iv::color) = kWhite;
    piece.of(note, iv::pitch) = piece[bv::room] == kRoomLowNotes ? piece.call(fn::random_range, {0.2, 0.4})
                                                                 : piece.call(fn::random_range, {0.6, 1.4});
  });
  c.with(c[iv::worm_body], [&](pvl::Ctx& body) {
    body[iv::maxCoords] += 1;
    const pvl::Value n = body[iv::maxCoords] - 1;
    body[iv::pointX][n] = body.x();
    body[iv::pointY][n] = body.y();
    body[iv::shadow_body][n] = body.call(fn::instance_create, {body.x(), body.y(), obj::obj_shadowcaster_8});
    MarkCaster(body, body[iv::shadow_body][n], false);
  });
}

// A shadow wall in the outlined room steps the worm back, per axis, from a wall one step ahead.
void code::pvl_Object_obj_player_worm_Collision_76(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!InOutlinedRoom(c)) return;
  c[iv::obj] = obj::obj_shadow_wall;
  const pvl::Value m = c[iv::moveSpeed];
  auto meets = [&](const pvl::Value& px, const pvl::Value& py) {
    return bool(c.call(fn::place_meeting, {px, py, c[iv::obj]}));
  };
  if (meets(pvl::Value(c.x()) + m, c.y())) c[bv::x] -= m;
  if (meets(pvl::Value(c.x()) - m, c.y())) c[bv::x] += m;
  if (meets(c.x(), pvl::Value(c.y()) + m)) c[bv::y] -= m;
  if (meets(c.x(), pvl::Value(c.y()) - m)) c[bv::y] += m;
}

// A black square centred on the worm, in the outlined room only; the alpha stays set.
void code::pvl_Object_obj_player_worm_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (!InOutlinedRoom(c)) return;
  c.call(fn::draw_set_colour, {0});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  const pvl::Value half = c[iv::size] * 0.5;
  const pvl::Value x = c.x(), y = c.y();
  c.call(fn::draw_rectangle, {x - half, y - half, x + half, y + half, false});
}

void code::pvl_Object_obj_wormBody_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::maxCoords] = kStartPoints;
  for (c[iv::i] = 0; c[iv::i] < kStartPoints; c[iv::i] += 1) {
    c[iv::pointX][c[iv::i]] = c.x();
    c[iv::pointY][c[iv::i]] = c.y();
    c[iv::shadow_body][c[iv::i]] = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_shadowcaster_8});
  }
  c[iv::shadow_head] = c.call(fn::instance_create,
                              {c.x(), c.y(), InOutlinedRoom(c) ? obj::obj_shadowcaster_8 : obj::obj_shadowcaster_16});
  MarkCaster(c, c[iv::shadow_head], true);
  // The points before the head take no part: their casters sleep where the body was made.
  for (c[iv::i] = 0; c[iv::i] <= kDormant; c[iv::i] += 1) {
    const pvl::Value caster = c[iv::shadow_body][c[iv::i]];
    MarkCaster(c, caster, true);
    c.call(fn::instance_deactivate_object, {caster});
  }
  c[iv::lerpAmt] = kPull;
}

void code::pvl_Object_obj_wormBody_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const int32_t points = pvl::Value(c[iv::maxCoords]).Int();
  pvl::Reals xs(c.self(), iv::pointX, points), ys(c.self(), iv::pointY, points);
  pvl::Reals casters(c.self(), iv::shadow_body, points);
  xs.Set(kHead, c.of(obj::obj_player_worm, bv::x).Real());
  ys.Set(kHead, c.of(obj::obj_player_worm, bv::y).Real());
  const pvl::Value head = c[iv::shadow_head];
  c.of(head, bv::x) = xs.Get(kHead);
  c.of(head, bv::y) = ys.Get(kHead);
  const double pull = c[iv::lerpAmt].Real();
  // Point i is pulled towards the spot `spacing` behind point i - 1, on the line from it through i.
  auto follow = [&](int32_t i, double spacing) {
    const double dir = pvl::PointDirection(xs.Get(i - 1), ys.Get(i - 1), xs.Get(i), ys.Get(i));
    const double x = xs.Get(i), y = ys.Get(i);
    xs.Set(i, x + (xs.Get(i - 1) + pvl::LengthdirX(spacing, dir) - x) * pull);
    ys.Set(i, y + (ys.Get(i - 1) + pvl::LengthdirY(spacing, dir) - y) * pull);
    return dir;
  };
  // Each pull leaves its direction in `dirs`; the first segment's second pull below is the last.
  for (int32_t i = kHead + 1; i < points; ++i) {
    follow(i, kSpacing);
    const pvl::Value caster = casters.Get(i);
    c.of(caster, bv::x) = xs.Get(i);
    c.of(caster, bv::y) = ys.Get(i);
  }
  // The first segment is pulled once more, to a wider spacing; its caster keeps the first pull.
  if (points > kHead + 1) c[iv::dirs] = follow(kHead + 1, kFirstSpacing);
}

void code::pvl_Object_obj_wormBody_Draw_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }
