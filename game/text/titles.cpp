// The chapter titles, the special level's title picture and the soft-game-plus banner: drawn
// texts with a fixed life that announce what is being played.
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "text/drawn_text.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

// A chapter title's name, large at the top of the view in every language.
void ChapterCreate(pvl::Ctx& c, InstanceSlot name) {
  c.call(fn::event_inherited);
  c[iv::text_active] = 1;
  c[iv::text] = c.of(obj::obj_languages, name);
}

struct ChapterLook {
  bool ownFont;  // the first two chapters copy the language's title font and draw in its palette
};

void ChapterDraw(pvl::Ctx& c, ChapterLook look) {
  c.call(fn::draw_set_blend_mode, {look.ownFont ? c[gv::global_blend_mode].Get() : pvl::Value(drawn::kBlendNormal)});
  c.call(fn::draw_set_alpha, {c[iv::alpha]});
  c.call(fn::draw_set_colour, {look.ownFont ? c[gv::player1Color].Get() : pvl::Value(drawn::kWhite)});
  if (look.ownFont) {
    c[iv::font_108] = c.of(obj::obj_languages, iv::font_108);
    c.call(fn::draw_set_font, {c[iv::font_108]});
  } else {
    c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font2_108)});
  }
  c.call(fn::draw_set_halign, {drawn::kAlignCentre});
  c.call(fn::draw_set_valign, {drawn::kAlignMiddle});
  const pvl::Value vw = c.at(bv::view_wview, 0), vh = c.at(bv::view_hview, 0);
  c.call(fn::draw_text_transformed,
         {c.at(bv::view_xview, 0) + vw / 2, c.at(bv::view_yview, 0) + 128, c[iv::text], vw / 1920, vh / 1080, 0});
}

void FreeSurface(pvl::Ctx& c) {
  if (c.call(fn::surface_exists, {c[iv::surf]})) c.call(fn::surface_free, {c[iv::surf]});
}

}  // namespace

void code::pvl_Object_obj_title_chapter1_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterCreate(c, iv::chapter_title_text_0);
}
void code::pvl_Object_obj_title_chapter1_Draw_0(CInstance*, CInstance*) {}
void code::pvl_Object_obj_title_chapter1_Draw_73(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterDraw(c, {true});
}

void code::pvl_Object_obj_title_chapter2_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterCreate(c, iv::chapter_title_text_1);
}
void code::pvl_Object_obj_title_chapter2_Draw_0(CInstance*, CInstance*) {}
void code::pvl_Object_obj_title_chapter2_Draw_73(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterDraw(c, {true});
}

void code::pvl_Object_obj_title_chapter3_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterCreate(c, iv::chapter_title_text_2);
}
void code::pvl_Object_obj_title_chapter3_Draw_0(CInstance*, CInstance*) {}
void code::pvl_Object_obj_title_chapter3_Draw_73(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterDraw(c, {false});
}

// The special level's title: its picture drawn once into a window-sized surface, then the surface
// rippled in the GUI layer; other languages add a band with the subtitle.
void code::pvl_Object_obj_title_theBrain_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  c[iv::surf] = c.call(fn::surface_create, {c[gv::game_window_width], c[gv::game_window_height]});
  c[iv::drawn] = 0;
  const pvl::Value con = c[iv::con];
  c.of(con, iv::var_wave_amount) = c.call(fn::random_range, {80, 100});
  c.of(con, iv::var_wave_distortion) = 200;
  c.of(con, iv::var_wave_speed) = c.call(fn::random_range, {-2.5, -1.3});
  c[iv::text_active] = 0;
  if (!drawn::English(c)) c[iv::text_active] = 1;
}

// The surface is freed with the title and also when the room ends before the title does (the select
// button leaves the room at any time), since a room change runs no Destroy event.
void code::pvl_Object_obj_title_theBrain_Destroy_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeSurface(c);
}
void code::pvl_Object_obj_title_theBrain_Other_5(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreeSurface(c);
}

void code::pvl_Object_obj_title_theBrain_Draw_0(CInstance*, CInstance*) {}
void code::pvl_Object_obj_title_theBrain_Draw_73(CInstance*, CInstance*) {}

void code::pvl_Object_obj_title_theBrain_Draw_64(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const pvl::Value gw = c[gv::game_window_width], gh = c[gv::game_window_height];
  if (!c.call(fn::surface_exists, {c[iv::surf]})) {
    c[iv::surf] = c.call(fn::surface_create, {gw, gh});
    c[iv::drawn] = 0;
  }
  if (!c[iv::drawn]) {
    c.call(fn::surface_set_target, {c[iv::surf]});
    c.call(fn::draw_clear, {drawn::kBlack});
    c.call(fn::draw_sprite_ext, {c[bv::sprite_index], 0, gw * 0.5, 150, c.at(bv::view_wview, 0) * 0.66 / 1920,
                                 c.at(bv::view_hview, 0) * 0.66 / 1080, 0, drawn::kWhite, 1});
    c[iv::drawn] = 1;
    c.call(fn::surface_reset_target);
  }
  const pvl::Value alpha = c[iv::alpha];
  c.call(fn::draw_set_blend_mode, {drawn::kBlendAdd});
  drawn::SetWave(c, c[iv::con], alpha);
  c.call(fn::draw_surface_ext, {c[iv::surf], 0, 0, 1, 1, 0, drawn::kWhite, alpha});
  c.call(fn::shader_reset);
  if (c[iv::text_active]) {
    c.call(fn::draw_set_blend_mode, {drawn::kBlendNormal});
    c[iv::width] = gw;
    c[iv::height] = gh;
    c.call(fn::draw_set_alpha, {alpha * 0.5});
    c.call(fn::draw_set_colour, {drawn::kBlack});
    c.call(fn::draw_rectangle, {0, c[iv::height] * 0.82, c[iv::width], c[iv::height] * 0.87, false});
    c.call(fn::draw_set_font, {c.of(obj::obj_languages, iv::font_22)});
    c.call(fn::draw_set_colour, {drawn::kWhite});
    c.call(fn::draw_set_alpha, {alpha});
    c.call(fn::draw_set_halign, {drawn::kAlignCentre});
    c.call(fn::draw_set_valign, {0});
    c.call(fn::draw_text_transformed,
           {gw * 0.5, c[iv::height] * 0.83, c.of(obj::obj_languages, iv::chapter_title_text_6), c[iv::width] / 1920,
            c[iv::height] / 1080, 0});
  }
  // Left additive for whatever is drawn after the title: the black of its surface adds nothing.
  c.call(fn::draw_set_blend_mode, {drawn::kBlendAdd});
}

// The soft-game-plus banner: only in a hard-mode run, for five seconds.
void code::pvl_Object_obj_title_softgameplus_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c.call(fn::event_inherited);
  const pvl::Value con = c[iv::con];
  c.of(con, iv::var_wave_amount) = 60;
  c.of(con, iv::var_wave_distortion) = 400;
  c.of(con, iv::var_wave_speed) = c.call(fn::choose, {-2.2, 2.2});
  if (c[gv::hard_mode] > pvl::Value(0.5))
    c.at(bv::alarm, 1) = c[bv::room_speed] * 5;
  else
    c.call(fn::instance_destroy);
  if (drawn::English(c)) return;
  c[iv::text] = c.of(obj::obj_languages, iv::chapter_title_text_3);
  c[iv::text_active] = 1;
}

void code::pvl_Object_obj_title_softgameplus_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::fade_out] = 1;
}
