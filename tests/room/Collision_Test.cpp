// Instance collision tests, the R-tree against a brute-force search, and the collision pass with
// the tree on and off against a brute-force count of touching pairs.
#include "room/RoomTestFixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <random>
#include <set>
#include <sstream>

#include "room/Collision_Tree.h"
#include "room/Room_Command.h"

namespace {

using roomtest::RoomFixture;

class CollisionTests : public RoomFixture {};

TEST_F(CollisionTests, BoxEdgesOfPointRectangleEllipseAndLineTests) {
  CInstance* i = Make(BoxObject(), 0, 0);  // box 0..15 x 0..15
  EXPECT_TRUE(i->Collision_Point(15.5f, 3, false));
  EXPECT_FALSE(i->Collision_Point(16, 3, false));
  EXPECT_FALSE(i->Collision_Point(-0.001f, 3, false));
  EXPECT_TRUE(i->Collision_Rectangle(30, 30, 15, 15, false));  // corners in any order
  EXPECT_FALSE(i->Collision_Rectangle(16, 0, 30, 30, false));
  // Ten wide and less than half a pixel tall: tested as a rectangle.
  EXPECT_TRUE(i->Collision_Ellipse(10, 5.1f, 20, 5.3f, false));
  EXPECT_TRUE(i->Collision_Ellipse(8, 8, 40, 40, false));
  EXPECT_FALSE(i->Collision_Ellipse(14, 14, 40, 40, false));  // only the box corner is near
  EXPECT_TRUE(i->Collision_Line(-100, 5, 100, 5, false));
  EXPECT_FALSE(i->Collision_Line(-100, 20, 100, 40, false));
  EXPECT_FALSE(i->Collision_Line(20, -10, 40, 30, false));
  Instance_Mark(i);
  EXPECT_FALSE(i->Collision_Point(3, 3, false));
  EXPECT_FALSE(i->Collision_Rectangle(0, 0, 30, 30, false));
}

TEST_F(CollisionTests, InstancesMeetOnASharedColumnButNotAcrossAGapOrThemselves) {
  const int32_t o = BoxObject();
  CInstance* a = Make(o, 0, 0);
  CInstance* b = Make(o, 15, 0);  // a.right == b.left
  CInstance* c = Make(o, 17, 0);  // one pixel of gap to a
  EXPECT_TRUE(a->Collision_Instance(b, true));
  EXPECT_FALSE(a->Collision_Instance(c, true));
  EXPECT_FALSE(a->Collision_Instance(a, true));
  Instance_Mark(b);
  EXPECT_FALSE(a->Collision_Instance(b, true));

  // Without a sprite or mask: a one-pixel box; no mask to test against.
  CInstance* bare = Make(AddObject(), 5, 5);
  EXPECT_FALSE(bare->Collision_Point(5, 5, false));
  EXPECT_TRUE(bare->Collision_Rectangle(0, 0, 10, 10, false));
  EXPECT_FALSE(bare->Collision_Instance(a, false));
}

TEST_F(CollisionTests, PreciseTestsGoToTheMaskWithIntegerPositions) {
  static std::vector<PlacedMask> seen;
  seen.clear();
  g_PreciseCollisionHooks.point = [](const PlacedMask& m, int32_t x, int32_t y) {
    seen.push_back(m);
    return x < 20 && y < 20;  // the mask covers the top-left corner only
  };
  const int32_t o = AddObject();
  Object_Data(o)->m_spriteIndex = 1;  // 32 x 32, precise
  CInstance* i = Make(o, 0.6f, 0.4f);
  EXPECT_TRUE(i->Collision_Point(10, 10, true));
  EXPECT_FALSE(i->Collision_Point(25.4f, 10, true));
  EXPECT_TRUE(i->Collision_Point(25.4f, 10, false));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].sprite, 1);
  EXPECT_EQ(seen[0].x, 1);  // to nearest without the tree
  EXPECT_EQ(seen[0].y, 0);
}

TEST_F(CollisionTests, TheTreeFindsWhatABruteForceSearchFinds) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> coordinate(-500, 500), extent(0, 40);
  RTree tree(16);
  std::vector<std::pair<RTreeRect, CInstance*>> entries;
  auto fake = [](size_t k) { return reinterpret_cast<CInstance*>(uintptr_t(k + 1) * 16); };
  for (size_t k = 0; k < 2000; ++k) {
    const int32_t x = coordinate(random), y = coordinate(random);
    RTreeRect r{x, y, x + extent(random), y + extent(random)};
    entries.push_back({r, fake(k)});
    tree.Insert(r, fake(k));
  }
  // Every third entry leaves, some of them under a rectangle that no longer matches.
  for (size_t k = 0; k < entries.size(); k += 3) {
    RTreeRect wrong{0, 0, 0, 0};
    const bool moved = k % 2 == 0;
    EXPECT_TRUE(tree.Remove(moved ? wrong : entries[k].first, entries[k].second, true));
    EXPECT_FALSE(tree.Remove(entries[k].first, entries[k].second, true));
    entries[k].second = nullptr;
  }
  for (int q = 0; q < 200; ++q) {
    const int32_t x = coordinate(random), y = coordinate(random);
    const RTreeRect query{x, y, x + extent(random) * 3, y + extent(random) * 3};
    std::set<CInstance*> found;
    tree.Search(
        query, [](CInstance* i, void* s) { return static_cast<std::set<CInstance*>*>(s)->insert(i), true; }, &found);
    std::set<CInstance*> expected;
    for (const auto& e : entries)
      if (e.second && RTree_Overlap(query, e.first)) expected.insert(e.second);
    ASSERT_EQ(found, expected);
  }
  // Emptied, the tree keeps a leaf root and its pool.
  for (const auto& e : entries) {
    if (e.second) {
      EXPECT_TRUE(tree.Remove(e.first, e.second, false));
    }
  }
  EXPECT_EQ(tree.RootCount(), 0);
  EXPECT_EQ(tree.Root()->level, 0);
  EXPECT_GT(tree.Pool().Capacity(), 16u);
}

TEST_F(CollisionTests, ASearchWhoseCallbackGrowsTheTreeReadsOnlyLiveNodes) {
  // The pool starts with room for 16 nodes, so the inserts below move every node.
  static RTree* tree;
  RTree grown(16);
  tree = &grown;
  auto fake = [](uintptr_t k) { return reinterpret_cast<CInstance*>((k + 1) * 16); };
  for (uintptr_t k = 0; k < 30; ++k) grown.Insert(RTreeRect{int32_t(k), 0, int32_t(k) + 5, 5}, fake(k));
  const uint32_t before = grown.Pool().Capacity();
  static int32_t calls;
  calls = 0;
  grown.Search(
      RTreeRect{0, 0, 100, 5},
      [](CInstance*, void*) {
        if (calls++ == 0)
          for (int32_t k = 0; k < 400; ++k)
            tree->Insert(RTreeRect{k, 10, k + 5, 15}, reinterpret_cast<CInstance*>(uintptr_t(k + 100) * 16));
        return true;
      },
      nullptr);
  EXPECT_GT(grown.Pool().Capacity(), before);
  EXPECT_GE(calls, 1);
  EXPECT_EQ(grown.Search(
                RTreeRect{0, 0, 100, 5}, [](CInstance*, void*) { return true; }, nullptr),
            30);
}

// What the leaf hook last reported for each instance.
struct Note {
  uint32_t leaf, entry;
};
std::map<CInstance*, Note> g_leaves;
void RecordLeaf(CInstance* instance, uint32_t leaf, uint32_t entry) { g_leaves[instance] = Note{leaf, entry}; }

// The whole shape of a tree as text: levels, rectangles (less an offset) and entries in branch
// order.
void Describe(const RTree& tree, const RTreeNode& node, int64_t offset, std::ostringstream& out) {
  out << "(" << node.level << ":";
  for (int32_t i = 0; i < node.count; ++i) {
    const RTreeRect& r = node.rect[i];
    out << r.minX - offset << "," << r.minY - offset << "," << r.maxX - offset << "," << r.maxY - offset;
    if (node.level > 0)
      Describe(tree, tree.Node(node.slot[i]), offset, out);
    else
      out << "#" << reinterpret_cast<uintptr_t>(tree.EntryAt(node.slot[i]).instance) << " ";
  }
  out << ")";
}
std::string Describe(const RTree& tree, int64_t offset = 0) {
  std::ostringstream out;
  Describe(tree, *tree.Root(), offset, out);
  return out.str();
}

// The branch choice is quicker while every rectangle lies within +-2^30; it must choose as the
// general one does. The same rectangles, small and huge, go into a tree as they are and into one
// moved beyond that bound, with the same removals and returns: the two shapes are the same.
TEST_F(CollisionTests, TheTreeTakesTheSameShapeWhereverItsRectanglesLie) {
  constexpr int32_t kSpan = 1 << 28;
  constexpr int64_t kFar = (int64_t(1) << 30) + kSpan;
  std::mt19937 random(5);
  // (On a grid and of few sizes, so that branches often tie.)
  std::uniform_int_distribution<int32_t> coordinate(-kSpan / 8, kSpan / 8), small(0, 2), huge(0, kSpan);
  auto fake = [](size_t k) { return reinterpret_cast<CInstance*>(uintptr_t(k + 1) * 16); };
  auto moved = [](RTreeRect r, int64_t by) {
    return RTreeRect{int32_t(r.minX + by), int32_t(r.minY + by), int32_t(r.maxX + by), int32_t(r.maxY + by)};
  };
  RTree nearTree(16), farTree(16);
  std::vector<RTreeRect> keys;
  for (size_t k = 0; k < 2000; ++k) {
    const int32_t x = coordinate(random) * 8, y = coordinate(random) * 8;
    const bool big = k % 7 == 0;
    keys.push_back(
        RTreeRect{x, y, x + (big ? huge(random) : 8 * small(random)), y + (big ? huge(random) : 8 * small(random))});
    nearTree.Insert(keys[k], fake(k));
    farTree.Insert(moved(keys[k], kFar), fake(k));
  }
  std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
  for (int round = 0; round < 4000; ++round) {
    const size_t k = pick(random);
    ASSERT_TRUE(nearTree.Remove(keys[k], fake(k), true));
    ASSERT_TRUE(farTree.Remove(moved(keys[k], kFar), fake(k), true));
    keys[k].minY -= 8;
    keys[k].maxX += 8;
    nearTree.Insert(keys[k], fake(k));
    farTree.Insert(moved(keys[k], kFar), fake(k));
  }
  EXPECT_EQ(Describe(nearTree), Describe(farTree, kFar));

  // Rectangles at both ends of the coordinates, whose extents together do not fit in 32 bits: a
  // new one around them all grows the wider group less, and joins it.
  RTree wide(16);
  wide.SetLeafHook(RecordLeaf);
  g_leaves.clear();
  for (int32_t k = 0; k < 12; ++k) {
    const int32_t x = k % 2 ? 2'000'000'000 + 20 * k : -2'000'000'000 - 20 * k;
    wide.Insert(RTreeRect{x, 0, x + (k % 2 ? 100'000 : 10), 10}, fake(size_t(k)));
  }
  wide.Insert(RTreeRect{-2'100'000'000, 0, 2'100'000'000, 10}, fake(12));
  const RTreeNode& leaf = wide.Node(g_leaves[fake(12)].leaf);
  int32_t right = 0;
  for (int32_t i = 0; i < leaf.count; ++i) right += leaf.rect[i].minX > 0;
  EXPECT_GT(right, 0);
}

TEST_F(CollisionTests, RemovingFromTheNotedLeafLeavesTheTreeAsTheSearchDoes) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int32_t> coordinate(-300, 300), extent(0, 30);
  RTree searched(16), direct(16), numbered(16);
  direct.SetLeafHook(RecordLeaf);
  std::vector<uint32_t> numbers;  // the entry numbers `numbered` gave
  g_leaves.clear();
  auto fake = [](size_t k) { return reinterpret_cast<CInstance*>(uintptr_t(k + 1) * 16); };
  std::vector<RTreeRect> keys;
  for (size_t k = 0; k < 1500; ++k) {
    const int32_t x = coordinate(random), y = coordinate(random);
    keys.push_back(RTreeRect{x, y, x + extent(random), y + extent(random)});
    searched.Insert(keys[k], fake(k));
    direct.Insert(keys[k], fake(k));
    numbers.push_back(numbered.Insert(keys[k], fake(k)));
  }
  // Entries leave and come back with new keys, as moving instances do, in random order.
  std::uniform_int_distribution<size_t> pick(0, keys.size() - 1);
  std::vector<bool> in(keys.size(), true);
  for (int round = 0; round < 6000; ++round) {
    const size_t k = pick(random);
    if (in[k]) {
      ASSERT_TRUE(searched.Remove(keys[k], fake(k), true));
      const Note note = g_leaves[fake(k)];
      ASSERT_TRUE(direct.RemoveFromLeaf(note.leaf, note.entry, fake(k)));
      EXPECT_FALSE(direct.RemoveFromLeaf(note.leaf, note.entry, fake(k)));  // gone: nothing changes
      ASSERT_TRUE(numbered.RemoveEntry(numbers[k], fake(k)));
      EXPECT_FALSE(numbered.RemoveEntry(numbers[k], fake(k)));
      in[k] = false;
      if (round % 3 == 0) continue;  // some stay out until they are picked again
    }
    in[k] = true;
    keys[k].minX += 2;
    keys[k].maxX += 2;
    searched.Insert(keys[k], fake(k));
    direct.Insert(keys[k], fake(k));
    numbers[k] = numbered.Insert(keys[k], fake(k));
  }
  EXPECT_EQ(Describe(searched), Describe(direct));
  EXPECT_EQ(Describe(searched), Describe(numbered));
  // Another instance's number, or one no entry has, is refused.
  const auto first = size_t(std::find(in.begin(), in.end(), true) - in.begin());
  const auto second = size_t(std::find(in.begin() + long(first) + 1, in.end(), true) - in.begin());
  ASSERT_LT(second, keys.size());
  EXPECT_FALSE(numbered.RemoveEntry(numbers[second], fake(first)));
  EXPECT_FALSE(numbered.RemoveEntry(1u << 30, fake(first)));
  EXPECT_EQ(Describe(searched), Describe(numbered));

  // A note that does not name the leaf holding the instance's entry (a number no node has, an
  // inner node, another instance's entry or leaf) is refused and changes nothing.
  RTree other(16);
  other.SetLeafHook(RecordLeaf);
  g_leaves.clear();
  for (size_t k = 0; k < 40; ++k) other.Insert(keys[k], fake(k));
  const std::string before = Describe(other);
  const Note note = g_leaves[fake(3)];
  size_t elsewhere = 4;
  while (g_leaves[fake(elsewhere)].leaf == note.leaf) ++elsewhere;
  const Note wrong = g_leaves[fake(elsewhere)];
  const uint32_t parent = other.Node(note.leaf).link;
  ASSERT_NE(parent, kRTreeNone);
  for (const Note& bad : {Note{1u << 30, note.entry}, Note{parent, note.entry}, Note{note.leaf, 1u << 30},
                          Note{note.leaf, wrong.entry}, Note{wrong.leaf, note.entry}, Note{wrong.leaf, wrong.entry}})
    EXPECT_FALSE(other.RemoveFromLeaf(bad.leaf, bad.entry, fake(3))) << bad.leaf << " " << bad.entry;
  EXPECT_EQ(Describe(other), before);
  EXPECT_TRUE(other.RemoveFromLeaf(note.leaf, note.entry, fake(3)));
}

// The pass over randomly placed instances of an object with a Collision event for itself.
class CollisionPass : public RoomFixture {
 protected:
  // Places n instances and runs one pass; returns the number of Collision events. With a spread,
  // every other instance is moved that far left and the others that far right.
  size_t RunPass(bool tree, size_t n, size_t* touching, float spread = 0) {
    g_GameOptions.collisionTree = tree;
    const int32_t o = BoxObject();
    AddEvent(o, EVENT_COLLISION, o, 5);
    Object_BuildEventLists();
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> coordinate(0, 400);
    std::vector<CInstance*> made;
    for (size_t k = 0; k < n; ++k) {
      const float x = float(coordinate(random)) + (k % 2 ? spread : -spread);
      made.push_back(Make(o, x, float(coordinate(random))));
    }
    *touching = 0;
    for (size_t a = 0; a < made.size(); ++a)
      for (size_t b = a + 1; b < made.size(); ++b)
        if (std::abs(made[a]->i_x - made[b]->i_x) <= 15 && std::abs(made[a]->i_y - made[b]->i_y) <= 15) ++*touching;
    objtest::Runs().clear();
    HandleCollision();
    return objtest::Runs().size();
  }
};

TEST_F(CollisionPass, TreeOnFiresEachEventOncePerTouchingPair) {
  size_t touching = 0;
  const size_t events = RunPass(true, 300, &touching);
  ASSERT_GT(touching, 10u);
  EXPECT_EQ(events, 2 * touching);
  // Overlapping instances that never move fire again in the next step.
  objtest::Runs().clear();
  HandleCollision();
  EXPECT_EQ(objtest::Runs().size(), 2 * touching);
}

TEST_F(CollisionPass, TwoGroupsFarApartFireEachEventOncePerTouchingPair) {
  size_t touching = 0;
  const size_t events = RunPass(true, 600, &touching, 1e6f);
  ASSERT_GT(touching, 10u);
  EXPECT_EQ(events, 2 * touching);
}

TEST_F(CollisionPass, MovedInstancesAreTestedNewestMoveFirst) {
  g_GameOptions.collisionTree = true;
  const int32_t o = BoxObject();
  AddEvent(o, EVENT_COLLISION, o, 5);
  Object_BuildEventLists();
  // a meets b, b meets c, a and c are apart.
  CInstance* a = Make(o, 0, 0);
  CInstance* b = Make(o, 10, 0);
  CInstance* c = Make(o, 20, 0);
  // Many moves back and forth (the queues drop and squeeze out stale entries), ending with c, a, b
  // and a again: a is the newest, then b, then c.
  for (int round = 0; round < 200; ++round) {
    for (CInstance* i : {round % 2 ? b : c, round % 3 ? a : b, c}) {
      i->SetPosition(i->i_x, 1);
      i->SetPosition(i->i_x, 0);
    }
  }
  for (CInstance* i : {c, a, b, a}) i->SetPosition(i->i_x, i->i_y == 0 ? 1.0f : 0.0f);
  objtest::Runs().clear();
  HandleCollision();
  std::vector<std::pair<int32_t, int32_t>> seen;
  for (const auto& r : objtest::Runs()) seen.emplace_back(r.self, r.other);
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {a->i_id, b->i_id}, {b->i_id, a->i_id}, {b->i_id, c->i_id}, {c->i_id, b->i_id}};
  EXPECT_EQ(seen, expected);
}

TEST_F(CollisionPass, AnInstanceTakesPartOnlyWhileTheIdMapFindsIt) {
  const int32_t o = BoxObject();
  CInstance* first = Make(o, 0, 0);
  auto* twin = new CInstance(0, 0, first->i_id, o, false);  // the same id, found second
  auto* loose = new CInstance(0, 0, first->i_id + 1000, o, false);
  std::vector<CInstance*> all = {first, twin, loose};
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    for (CInstance* i : all) EXPECT_EQ(Collision_IsLive(i), Instance_Find(i->i_id) == i) << i;
  };
  check("made");
  Instance_MapAdd(twin);
  check("twin mapped after the first");
  Instance_MapRemove(first);
  check("the first left the map");
  EXPECT_TRUE(Collision_IsLive(twin));
  Instance_MapAdd(first);
  check("the first is back, behind the twin");
  twin->SetID(first->i_id + 5, true);
  check("the twin moved to an id of its own");
  first->SetID(first->i_id + 7, false);
  check("an id changed without the map");
  first->SetID(first->i_id - 7, false);
  check("and back");
  Instance_MapRemove(twin);
  check("the twin left");
  delete twin;
  delete loose;
}

// A fixed scene of moving instances, some solid, two objects with events on each other: the
// order of the Collision events over several steps, and the tree they leave, are what they were
// when first recorded (a digest of both, with instances named by their creation order).
TEST_F(CollisionPass, AFixedSceneKeepsItsEventOrderAndItsTree) {
  g_GameOptions.collisionTree = true;
  const int32_t ship = BoxObject(), rock = BoxObject();
  AddEvent(ship, EVENT_COLLISION, ship, 1);
  AddEvent(ship, EVENT_COLLISION, rock, 2);
  AddEvent(rock, EVENT_COLLISION, ship, 3);
  Object_BuildEventLists();
  std::mt19937 random(5);
  std::uniform_int_distribution<int32_t> coordinate(0, 300), step(-3, 3);
  std::vector<CInstance*> made;
  std::map<int32_t, size_t> order;  // id -> creation order
  for (size_t k = 0; k < 400; ++k) {
    // (Each draw a statement of its own: the order in which a call's arguments are evaluated is the
    // compiler's choice, and a scene drawn inside one call differs between compilers.)
    const float x = float(coordinate(random));
    const float y = float(coordinate(random));
    made.push_back(Make(k % 3 ? ship : rock, x, y));
    made.back()->i_solid = k % 7 == 0;
    order[made.back()->i_id] = k;
  }
  std::ostringstream seen;
  size_t events = 0;
  for (int frame = 0; frame < 8; ++frame) {
    for (CInstance* i : made) {
      if (random() % 4 == 0) continue;
      i->i_xprevious = i->i_x;
      i->i_yprevious = i->i_y;
      const float dx = float(step(random));
      const float dy = float(step(random));
      i->SetPosition(i->i_x + dx, i->i_y + dy);
    }
    objtest::Runs().clear();
    HandleCollision();
    events += objtest::Runs().size();
    for (const auto& r : objtest::Runs()) seen << r.handler << ":" << order[r.self] << ">" << order[r.other] << " ";
    seen << "|";
  }
  std::map<CInstance*, size_t> byAddress;
  for (size_t k = 0; k < made.size(); ++k) byAddress[made[k]] = k;
  std::string tree = Describe(*Collision_Tree());
  // Entries by creation order rather than address.
  std::ostringstream named;
  for (size_t at = 0; at < tree.size();) {
    const size_t mark = tree.find('#', at);
    named << tree.substr(at, mark == std::string::npos ? std::string::npos : mark + 1 - at);
    if (mark == std::string::npos) break;
    const size_t end = tree.find(' ', mark);
    named << byAddress[reinterpret_cast<CInstance*>(std::stoull(tree.substr(mark + 1, end - mark - 1)))];
    at = end;
  }
  auto digest = [](const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
  };
  ASSERT_GT(events, 400u);
  EXPECT_EQ(events, 11418u);
  EXPECT_EQ(digest(seen.str()), 10153894495710690188ull);
  EXPECT_EQ(digest(named.str()), 16443186920862258574ull);
}

// The rebuild makes a new tree of the room's instances and leaves the tree before it whole: that one
// is its caller's to free.
TEST_F(CollisionPass, TheRebuildMakesANewTreeAndLeavesTheOldOneToItsCaller) {
  g_GameOptions.collisionTree = true;
  const int32_t o = BoxObject();
  Make(o, 0, 0);
  Make(o, 100, 100);
  RTree* old = Collision_Tree();
  ASSERT_NE(old, nullptr);
  const int32_t roots = old->RootCount();
  Collision_RebuildTree();
  ASSERT_NE(Collision_Tree(), nullptr);
  EXPECT_NE(Collision_Tree(), old);
  EXPECT_EQ(Collision_RootCount(), 2);
  EXPECT_EQ(old->RootCount(), roots);
  delete old;
}

TEST_F(CollisionPass, TreeOffTestsThePairInBothOrders) {
  size_t touching = 0;
  const size_t events = RunPass(false, 300, &touching);
  ASSERT_GT(touching, 10u);
  EXPECT_EQ(events, 4 * touching);
}

TEST_F(CollisionPass, AnEventOnOneSideIsEnoughAndSolidInstancesGoBack) {
  for (bool tree : {false, true}) {
    SCOPED_TRACE(tree);
    g_GameOptions.collisionTree = tree;
    const int32_t player = BoxObject(), wall = BoxObject();
    AddEvent(player, EVENT_COLLISION, wall, 6);
    Object_BuildEventLists();
    CInstance* p = Make(player, 0, 0);
    CInstance* w = Make(wall, 20, 0);
    w->i_solid = true;
    p->i_xprevious = 0;
    p->SetHSpeed(10);
    p->SetPosition(10, 0);  // moved into the wall
    objtest::Runs().clear();
    HandleCollision();
    ASSERT_EQ(objtest::Runs().size(), 1u);
    EXPECT_EQ(objtest::Runs()[0].self, p->i_id);
    EXPECT_EQ(objtest::Runs()[0].other, w->i_id);
    // Back to the previous position, and the step forward is taken back because it still meets.
    EXPECT_EQ(p->i_x, 0.0f);
    Command_InstanceDestroy(p);
    Command_InstanceDestroy(w);
    room.RemoveMarked();
  }
}

TEST_F(CollisionPass, AnInstanceMadeByAnEventIsTestedInTheNextPass) {
  g_GameOptions.collisionTree = true;
  const int32_t o = BoxObject();
  AddEvent(o, EVENT_COLLISION, o, 7);
  Object_BuildEventLists();
  static int32_t object;
  object = o;
  objtest::HandlerBody() = [](int, CInstance* self, CInstance*) {
    if (objtest::Runs().size() == 1) Command_InstanceCreate(object, self->i_x, self->i_y);
  };
  Make(o, 0, 0);
  Make(o, 4, 4);
  HandleCollision();
  EXPECT_EQ(objtest::Runs().size(), 2u);  // the new one waits
  objtest::Runs().clear();
  objtest::HandlerBody() = nullptr;
  HandleCollision();
  EXPECT_EQ(objtest::Runs().size(), 6u);  // three touching pairs
}

}  // namespace
