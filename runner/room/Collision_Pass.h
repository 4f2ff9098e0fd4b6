// The collision pass of the frame step and the bookkeeping of the collision tree.
//
// With the game option "collision tree" off, every step tests every instance of the first object
// of each collision pair against every instance of the second. With it on, instances live in an
// R-tree keyed by their bounding boxes: a dirty list holds instances whose box must be recomputed
// and re-keyed, a moved list the instances the next pass tests; the pass tests only those, against
// the instances whose boxes overlap theirs. The same tree serves the instance queries.
#pragma once
#include <cstdint>

class CInstance;
class RTree;
struct InstanceBBox;
struct RTreeRect;

// Installs the bookkeeping into the instance code's collision services (Collision_MarkDirty,
// Collision_UpdateInstance and Collision_RemoveInstance, which the instance setters call).
void Collision_Install();
// Destroys the tree, empties both lists and frees the pair array (end of a game).
void Collision_Reset();

// Whether the option is on (instances live in the tree).
bool Collision_TreeInUse();
// The tree; null until the first instance was added with the option on.
RTree* Collision_Tree();
// The number of entries of the tree's root node (0 without a tree).
int32_t Collision_RootCount();

// Computes the instance's box, keys it in the tree and queues it for the next pass.
void Collision_AddInstance(CInstance* instance);
// Recomputes the boxes of the dirty list's active instances and re-keys them; empties the list.
void Collision_UpdateDirty();
// A new tree holding every instance of the current room's active list that belongs in it. It does
// not free the tree before it: its caller destroys that one first (Collision_DestroyTree).
void Collision_RebuildTree();
// Destroys the tree (the rebuild after mass destruction makes a new one).
void Collision_DestroyTree();
// Consulted by the placement queries before a candidate is tested; never skips.
bool Collision_SkipCandidate();

// The pass: finds the touching pairs, moves solid instances back and performs Collision events.
void HandleCollision();

// An instance's box as a tree key (axes ordered).
RTreeRect Collision_Key(const InstanceBBox& box);
// Whether the instance is still the one the instance-id map finds under its id (instances kept
// in a room that is not running are not).
bool Collision_IsLive(CInstance* instance);
