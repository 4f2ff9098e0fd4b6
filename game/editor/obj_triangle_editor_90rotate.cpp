// obj_triangle_editor_90rotate, the level editor's tool for triangular walls that point left or
// right: the up and down tool turned by 90 degrees, its columns staggered instead of its rows and
// running a fifth of the room past its right edge, with sections of its own in the working level
// file. The mouse tests a left or right triangle as an equilateral one of the same side.
#include "content/Game_Code.h"
#include "editor/editor_tools.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

// The left triangle is met first by the mouse and the drawing, the right one first in the file.
const editor_tools::TriangleTool kLeftRight = {{"left",
                                                iv::triangle_left_x,
                                                iv::triangle_left_y,
                                                iv::triangle_left_active,
                                                iv::triangle_left_clicked,
                                                iv::max_tri_left,
                                                iv::num_left,
                                                {{1, 26.56}, {1, 333.44}, {0, 0}},
                                                {{0, 0}, {1, 30}, {1, 330}}},
                                               {"right",
                                                iv::triangle_right_x,
                                                iv::triangle_right_y,
                                                iv::triangle_right_active,
                                                iv::triangle_right_clicked,
                                                iv::max_tri_right,
                                                iv::num_right,
                                                {{0, 0}, {-1, 26.56}, {-1, 333.44}},
                                                {{0, 0}, {-1, 30}, {-1, 330}}},
                                               "max triangle hor",
                                               "tri90 subgroup ",
                                               true};

}  // namespace

void code::pvl_Object_obj_triangle_editor_90rotate_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  editor_tools::TriangleCreate(c, kLeftRight);
}

void code::pvl_Object_obj_triangle_editor_90rotate_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  editor_tools::TriangleStep(c, kLeftRight);
}

void code::pvl_Object_obj_triangle_editor_90rotate_Draw_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  editor_tools::TriangleDraw(c, kLeftRight);
}
