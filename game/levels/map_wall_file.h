// MapWallFile: the map file "chapter1.ini", whose whole text the global controller keeps, with the
// active walls of each marker position of the level-select maps. Its key scheme follows the level
// layout files with the group fixed at 0. For a marker position p, written as the `string` builtin
// writes the number (a whole number without decimals):
//   section "max wall", key "max wall " p ",0": the number of active walls of p;
//   section "width wall " p ",0 active", key i (from "0"): the grid column of wall i;
//   section "height wall " p ",0 active", key i: its grid row.
// A missing key reads as 0.
#pragma once

#include "facade/Game_Facade.h"

namespace levels {

struct MapWallFile {
  static constexpr const char* kName = "chapter1.ini";
  static constexpr const char* kCountSection = "max wall";
  // The key of the count of active walls of marker position p (p as the `string` builtin's text).
  static pvl::Value CountKey(const pvl::Value& p) { return "max wall " + p + "," + "0"; }
  // The sections of the columns and of the rows of the walls of marker position p.
  static pvl::Value ColumnSection(const pvl::Value& p) { return "width wall " + p + "," + "0" + " active"; }
  static pvl::Value RowSection(const pvl::Value& p) { return "height wall " + p + "," + "0" + " active"; }
};

}  // namespace levels
