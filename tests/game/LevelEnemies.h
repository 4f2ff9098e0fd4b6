// The objects a level makes for the enemy types of its layout files, in the order of the types: the
// mobile enemies 0 to 20 (codes 100 to 120), then the turrets 100 to 115 (codes 200 to 215).
#pragma once

namespace gametest {

constexpr const char* kEnemyTypeObjects[] = {
    "obj_orange_multi",
    "obj_turtle_multi",
    "obj_bigTurtle_multi",
    "obj_circleBurst_multi",
    "obj_triangle_prince_multi",
    "obj_orb64_multi",
    "obj_orb128_multi",
    "obj_straightshot_multi",
    "obj_triangle_goon_multi",
    "obj_line_enemy_540",
    "obj_tracker",
    "obj_tracker_2",
    "obj_tracker_enemy",
    "obj_line_enemy_540_clockwise",
    "obj_obst_cross_540",
    "obj_obst_cross_540_clockwise",
    "obj_line_enemy",
    "obj_electricfence_horiz",
    "obj_electricfence_vert",
    "obj_electricfence_circle",
    "obj_threesnake",
    "obj_aim_multi",
    "obj_spin_test",
    "obj_3sec_simul_multi",
    "obj_pathEnemy_multi",
    "obj_charge_spread",
    "obj_spread_ring",
    "obj_fullcircle_multi",
    "obj_pathEnemy_30deg_multi",
    "obj_turret_evenshot_mult",
    "obj_turret_4way_multi",
    "obj_bigshell",
    "obj_seashell",
    "obj_spinburst_turret",
    "obj_aimOrb",
    "obj_turret_evenshot_quicker",
    "obj_spinburst_infinite",
};

}  // namespace gametest
