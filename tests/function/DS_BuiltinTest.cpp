// The data-structure builtins through the call by index: handles and their errors, results, presets
// and the validating and fast grid accessors.
#include <gtest/gtest.h>

#include "DS_BuiltinSupport.h"

using DSCommon = DSBuiltinTest;
using DSStackQueue = DSBuiltinTest;
using DSList = DSBuiltinTest;
using DSMap = DSBuiltinTest;
using DSGrid = DSBuiltinTest;

namespace {
// Out-of-range handles produce this text for several kinds, and so do ds_stack_push and
// ds_list_add when given a live handle but no value.
const char kNoSuch[] = "Data structure with index does not exist.";
}

// Each kind numbers its structures from 0 in its own table, so list 0 and map 0 exist side by
// side, and a handle means something only together with its kind.
TEST_F(DSCommon, HandlesAreRecycledAndKindsAreIndependent) {
  double list = Real("ds_list_create");
  double map = Real("ds_map_create");
  EXPECT_EQ(list, 0);
  EXPECT_EQ(map, 0);
  Call("ds_list_destroy", {list});
  // The destroyed list leaves slot 0 free and the next create takes it, so an old handle can come
  // to name a new list.
  EXPECT_EQ(Real("ds_list_create"), list);

  EXPECT_EQ(Real("ds_exists", {map, DS_TYPE_MAP}), 1);
  EXPECT_EQ(Real("ds_exists", {Real("ds_stack_create"), DS_TYPE_STACK}), 1);
  Call("ds_map_destroy", {map});
  // With the map gone, its own kind answers 0, and so do the kind numbers 0 and 7. ds_exists is a
  // query: a miss or an unknown kind is an answer, not an error, as the report count below
  // confirms.
  for (int kind : {0, 7, int(DS_TYPE_MAP)}) EXPECT_EQ(Real("ds_exists", {map, kind}), 0) << kind;
  EXPECT_EQ(Real("ds_exists", {list, DS_TYPE_QUEUE}), 0);
  EXPECT_EQ(ReportCount(), 0u);

  // One handle below the table and the first one past its end. With used as the bound, this holds
  // however many lists were made before.
  for (double bad : {-1.0, double(g_DsLists.used)}) {
    Call("ds_list_size", {bad});
    EXPECT_TRUE(Reported(kNoSuch)) << bad;
  }
}

TEST_F(DSCommon, PrecisionAppliesToEveryLaterComparison) {
  double l = Real("ds_list_create");
  Call("ds_list_add", {l, 1});
  // The precision acts by its size, whatever its sign. The entry 1 was added earlier, yet it is
  // compared with the new tolerance: 1.4 is 0.4 away and matches, 1.6 is 0.6 away and does not.
  Call("ds_set_precision", {-0.5});
  EXPECT_EQ(Real("ds_list_find_index", {l, 1.4}), 0);
  EXPECT_EQ(Real("ds_list_find_index", {l, 1.6}), -1);
}

TEST_F(DSCommon, MissingArgumentsNeverReadPastTheCall) {
  double l = Real("ds_list_create");
  Call("ds_list_insert", {l});  // the getter reports position 2; an undefined value goes in at 0
  // With no arguments at all, these two calls have nothing to assert beyond returning; the list
  // must then hold just the one entry from the short insert above.
  Call("ds_grid_set_grid_region", {});
  Call("ds_map_add", {});
  EXPECT_EQ(Real("ds_list_size", {l}), 1);
  EXPECT_EQ(Call("ds_list_find_value", {l, 0}).Kind(), uint32_t(KIND_UNDEFINED));
}

TEST_F(DSStackQueue, StackPushesInArgumentOrder) {
  double s = Real("ds_stack_create");
  // Values go on from left to right, so the last argument, 3, ends on top and the pops give 3, 2,
  // 1.
  Call("ds_stack_push", {s, 1, 2, 3});
  EXPECT_EQ(Real("ds_stack_top", {s}), 3);
  for (double expected : {3, 2, 1}) EXPECT_EQ(Real("ds_stack_pop", {s}), expected);
  // Popping an empty stack is a normal result, undefined without a report, so scripts can pop
  // until nothing is left.
  EXPECT_TRUE(Call("ds_stack_pop", {s}).Undefined());
  EXPECT_EQ(Real("ds_stack_empty", {s}), 1);
  EXPECT_EQ(ReportCount(), 0u);
  Call("ds_stack_push", {s});  // the handle alone
  EXPECT_TRUE(Reported(kNoSuch));

  // The stack is empty again here, so the copy and the text each carry exactly \"a\" below 2. The
  // string shows that mixed kinds survive both routes, and popping one result leaves the other as
  // it was.
  Call("ds_stack_push", {s, "a", 2});
  double copy = Real("ds_stack_create");
  Call("ds_stack_copy", {copy, s});
  double other = Real("ds_stack_create");
  Call("ds_stack_read", {other, Text("ds_stack_write", {s})});
  EXPECT_EQ(Real("ds_stack_size", {other}), 2);
  EXPECT_EQ(Real("ds_stack_pop", {other}), 2);
  EXPECT_EQ(Real("ds_stack_pop", {copy}), 2);
  EXPECT_EQ(Text("ds_stack_top", {other}), "a");
}

TEST_F(DSStackQueue, QueueKeepsOrderAndEnqueueWithoutValuesDoesNothing) {
  double q = Real("ds_queue_create");
  // Unlike ds_stack_push and ds_list_add, a handle without values is accepted silently here.
  Call("ds_queue_enqueue", {q});
  EXPECT_EQ(ReportCount(), 0u);
  // Twenty in and eighteen out leaves 19 at the head and 20 at the tail, so the read position has
  // moved far from the start before the queue is written out below.
  for (int i = 1; i <= 20; ++i) Call("ds_queue_enqueue", {q, i});
  for (int i = 1; i <= 18; ++i) EXPECT_EQ(Real("ds_queue_dequeue", {q}), i);
  EXPECT_EQ(Real("ds_queue_size", {q}), 2);
  EXPECT_EQ(Real("ds_queue_head", {q}), 19);
  EXPECT_EQ(Real("ds_queue_tail", {q}), 20);

  double back = Real("ds_queue_create");
  // The text is taken after the eighteen removals, so the queue read back must begin at 19 and not
  // at an entry already handed out.
  Call("ds_queue_read", {back, Text("ds_queue_write", {q})});
  EXPECT_EQ(Real("ds_queue_head", {back}), 19);
  Call("ds_queue_clear", {q});
  EXPECT_TRUE(Call("ds_queue_dequeue", {q}).Undefined());
  Call("ds_queue_enqueue", {99, 1});
  EXPECT_TRUE(Reported(kNoSuch));
}

TEST_F(DSStackQueue, PriorityQueueTiesAndEmptyResults) {
  double p = Real("ds_priority_create");
  // Equal priorities are settled by order of adding: \"a\" is found and removed before \"b\".
  Call("ds_priority_add", {p, "a", 5});
  Call("ds_priority_add", {p, "b", 5});
  EXPECT_EQ(Text("ds_priority_find_max", {p}), "a");
  EXPECT_EQ(Text("ds_priority_delete_max", {p}), "a");
  EXPECT_EQ(Text("ds_priority_delete_max", {p}), "b");
  // The empty results differ by function: delete_max gives the real 0, while find_min gives
  // undefined. The kind is checked as well as the value so that the two cannot be confused.
  DSResult empty = Call("ds_priority_delete_max", {p});
  EXPECT_EQ(empty.Kind(), uint32_t(KIND_REAL));
  EXPECT_EQ(empty.Real(), 0);
  EXPECT_TRUE(Call("ds_priority_find_min", {p}).Undefined());
  EXPECT_EQ(Text("ds_priority_write", {p}), "F601000000000000");

  Call("ds_priority_add", {p, 1, 7});
  // Values are looked up within the comparison precision, so a difference of 0.000000001 still
  // finds the entry 1.
  EXPECT_EQ(Real("ds_priority_find_priority", {p, 1.000000001}), 7);
  // Lowering 1 from priority 7 to 3 puts it below 2, which has 4. Had the change not taken effect,
  // delete_min would return 2.
  Call("ds_priority_change_priority", {p, 1, 3});
  Call("ds_priority_add", {p, 2, 4});
  EXPECT_EQ(Real("ds_priority_delete_min", {p}), 1);
  Call("ds_priority_delete_value", {p, 2});
  EXPECT_EQ(Real("ds_priority_size", {p}), 0);
}

TEST_F(DSList, PositionsSetAndResults) {
  double l = Real("ds_list_create");
  Call("ds_list_add", {l});
  EXPECT_TRUE(Reported(kNoSuch));
  // Setting past the end grows the list: position 5 of an empty list makes six entries, with 0 in
  // positions 0 to 4.
  Call("ds_list_set", {l, 5, "x"});
  EXPECT_EQ(Real("ds_list_size", {l}), 6);
  EXPECT_EQ(Real("ds_list_find_value", {l, 4}), 0);
  // Inserting at the size appends, so 6 takes the list from six entries to seven. Position 8 is
  // then beyond the size of 7 and the insert is dropped.
  Call("ds_list_insert", {l, 6, 3});
  Call("ds_list_insert", {l, 8, 3});
  EXPECT_EQ(Real("ds_list_size", {l}), 7);
  // The post form returns the value being replaced, 3, and the pre form the value just stored, 8.
  EXPECT_EQ(Real("ds_list_set_post", {l, 6, 7}), 3);
  EXPECT_EQ(Real("ds_list_set_pre", {l, 6, 8}), 8);
  EXPECT_TRUE(Call("ds_list_set_post", {l, -1, 8}).Undefined());
  // Reports were already made above, so the count is compared before and after: a read out of
  // range gives undefined without adding one.
  size_t reports = ReportCount();
  EXPECT_TRUE(Call("ds_list_find_value", {l, -1}).Undefined());
  EXPECT_EQ(ReportCount(), reports);
  // Deleting position 0 moves \"x\" from 5 down to 4. The replace that follows overwrites in place
  // and shifts nothing, so \"x\" is still found at 4.
  Call("ds_list_delete", {l, 0});
  Call("ds_list_replace", {l, 0, "first"});
  EXPECT_EQ(Text("ds_list_find_value", {l, 0}), "first");
  EXPECT_EQ(Real("ds_list_find_index", {l, "x"}), 4);
}

TEST_F(DSList, SortShuffleAndText) {
  double l = Real("ds_list_create");
  Call("ds_list_add", {l, 3, "b", 1, "a"});
  // Ascending order puts numbers before strings: 1, 3, \"a\", \"b\".
  Call("ds_list_sort", {l, 1});
  EXPECT_EQ(Real("ds_list_find_value", {l, 0}), 1);
  EXPECT_EQ(Text("ds_list_find_value", {l, 3}), "b");
  // The shuffled order is not predictable, so the check is just that no entry is lost or added.
  Call("ds_list_shuffle", {l});
  EXPECT_EQ(Real("ds_list_size", {l}), 4);

  double other = Real("ds_list_create");
  Call("ds_list_add", {other, 42});
  // Text written by a stack is refused by the list reader, and the list keeps its 42 instead of
  // being emptied first.
  Call("ds_list_read", {other, Text("ds_stack_write", {Real("ds_stack_create")})});  // another kind
  EXPECT_EQ(Real("ds_list_find_value", {other, 0}), 42);
  Call("ds_list_read", {other, "2E0100000200000000000000000000000000F03F01000000020000006162"});
  EXPECT_EQ(Text("ds_list_find_value", {other, 1}), "ab");
  Call("ds_list_read", {other, 5});  // not a string: reported by the getter, nothing changes
  EXPECT_EQ(Real("ds_list_size", {other}), 2);
}

// A copy of a list owns what its marked entries name as the list does: destroying either destroys
// the nested map, and the other's stale mark then destroys nothing.
TEST_F(DSList, MarkedEntriesAreOwnedByTheListAndByItsCopies) {
  double l = Real("ds_list_create");
  double m = Real("ds_map_create");
  Call("ds_list_add", {l, m});
  // The mark makes the list the owner of map m; without it the entry would be a plain number and
  // destroying the list would leave the map alone.
  DSResult marked = Call("ds_list_mark_as_map", {l, 0});
  EXPECT_EQ(marked.Kind(), uint32_t(KIND_REAL));  // the copy comes without the mark
  EXPECT_TRUE(Call("ds_list_mark_as_list", {l, 5}).Undefined());

  double copy = Real("ds_list_create");
  Call("ds_list_copy", {copy, l});
  Call("ds_list_destroy", {copy});
  EXPECT_EQ(Real("ds_exists", {m, DS_TYPE_MAP}), 0);
  const double other = Real("ds_map_create");  // takes the freed slot
  // The rest proves something only if the new map reuses the index that l still has marked, so the
  // test stops here if it does not.
  ASSERT_EQ(other, m);
  Call("ds_list_destroy", {l});
  EXPECT_EQ(Real("ds_exists", {other, DS_TYPE_MAP}), 1);
  size_t reports = ReportCount();
  Call("ds_list_destroy", {l});  // already destroyed, still in range: no report
  EXPECT_EQ(ReportCount(), reports);
}

TEST_F(DSMap, AddReplaceAndPresetResults) {
  double m = Real("ds_map_create");
  // Add returns 1 for a new key and 0 for a present one, whose value it leaves alone. Replace
  // stores in both cases, and its result tells whether the key was there before.
  EXPECT_EQ(Real("ds_map_add", {m, "a", 1}), 1);
  EXPECT_EQ(Real("ds_map_add", {m, "a", 2}), 0);
  EXPECT_EQ(Real("ds_map_find_value", {m, "a"}), 1);
  EXPECT_EQ(Real("ds_map_replace", {m, "a", 3}), 1);
  EXPECT_EQ(Real("ds_map_find_value", {m, "a"}), 3);
  EXPECT_EQ(Real("ds_map_replace", {m, "b", 4}), 0);
  EXPECT_EQ(Real("ds_map_exists", {m, "b"}), 1);
  EXPECT_EQ(Real("ds_map_add", {99, "a", 1}), 0);  // preset 0 survives the report
  EXPECT_TRUE(Reported(kNoSuch));

  // The key is new, so there is no earlier value to return, but 5 is stored all the same.
  EXPECT_TRUE(Call("ds_map_set_post", {m, "new", 5}).Undefined());
  EXPECT_EQ(Real("ds_map_find_value", {m, "new"}), 5);
  EXPECT_EQ(Real("ds_map_set_post", {m, "new", 6}), 5);
  EXPECT_EQ(Real("ds_map_set_pre", {m, "new", 7}), 7);
  Call("ds_map_delete", {m, "new"});
  EXPECT_TRUE(Call("ds_map_find_value", {m, "new"}).Undefined());

  Call("ds_map_add", {m, 1, "real key"});
  // Map keys this close stay separate, unlike the values looked up in a priority queue. The size
  // of 4 is made up of \"a\", \"b\" and the two real keys, \"new\" having been deleted.
  Call("ds_map_add", {m, 1.000000001, "other key"});
  EXPECT_EQ(Real("ds_map_size", {m}), 4);
}

TEST_F(DSMap, IterationAndText) {
  // The number given at creation does not limit the map: two entries go into one created with 1.
  double m = Real("ds_map_create", {1});
  Call("ds_map_add", {m, "x", 1});
  Call("ds_map_add", {m, "y", 2});
  EXPECT_EQ(Text("ds_map_find_first", {m}), "x");
  EXPECT_EQ(Text("ds_map_find_next", {m, "x"}), "y");
  // Stepping past either end gives undefined, which is how a loop over the keys knows to stop.
  EXPECT_TRUE(Call("ds_map_find_next", {m, "y"}).Undefined());
  EXPECT_TRUE(Call("ds_map_find_previous", {m, "x"}).Undefined());
  EXPECT_EQ(Text("ds_map_find_last", {m}), "y");

  double back = Real("ds_map_create", {16});
  Call("ds_map_read", {back, Text("ds_map_write", {m})});
  EXPECT_EQ(Real("ds_map_find_value", {back, "y"}), 2);
  // This read adds to what the map already holds: the copy below has 3 entries, \"x\", \"y\" and
  // the key 1.
  Call("ds_map_read", {back, "0:3FF0000000000000:4000000000000000", 1});
  EXPECT_EQ(Real("ds_map_find_value", {back, 1}), 2);
  double copy = Real("ds_map_create");
  Call("ds_map_copy", {copy, back});
  EXPECT_EQ(Real("ds_map_size", {copy}), 3);
}

TEST_F(DSMap, NestedListsAndMapsNeedPlainLiveHandles) {
  double m = Real("ds_map_create");
  // Three lists are made so that l2 has index 2, which no map has here. The same number is then
  // valid as a list and invalid as a map.
  double l0 = Real("ds_list_create"), l1 = Real("ds_list_create"), l2 = Real("ds_list_create");
  (void)l0;
  (void)l1;
  EXPECT_EQ(Real("ds_map_add_list", {m, "l", 2.5}), 1);  // truncated to list 2
  Call("ds_map_add_list", {m, "s", "2"});
  EXPECT_TRUE(Reported("Invalid list index for value"));
  Call("ds_map_replace_map", {m, "k", l2});  // a list handle, no map of that index
  EXPECT_TRUE(Reported("Invalid map index for value"));
  EXPECT_EQ(Real("ds_map_find_value", {m, "l"}), 2.5);  // handed out without the mark
  // Clearing destroys what marked entries own, so list 2 goes with the entry stored as 2.5.
  Call("ds_map_clear", {m});
  EXPECT_EQ(Real("ds_exists", {l2, DS_TYPE_LIST}), 0);
  double inner = Real("ds_map_create");
  // The result 0 says that the key was new, not that the call failed: the nested map is stored and
  // owned, and goes when m is destroyed.
  EXPECT_EQ(Real("ds_map_replace_map", {m, "inner", inner}), 0);
  Call("ds_map_destroy", {m});
  EXPECT_EQ(Real("ds_exists", {inner, DS_TYPE_MAP}), 0);
}

TEST_F(DSGrid, CellsAndTheOutOfRangeLine) {
  double g = Real("ds_grid_create", {3, 2});
  EXPECT_EQ(g, 0);
  EXPECT_EQ(Real("ds_grid_get", {g, 2, 1}), 0);
  EXPECT_TRUE(Call("ds_grid_get", {g, 3, 0}).Undefined());
  EXPECT_EQ(Console(), "Grid 0, index out of bounds writing [3,0] - size is [3,2]\n");
  Call("ds_grid_set", {g, 0, 0, 5});
  // Adding a string to the number 5 replaces it, adding a string to a string joins them, and
  // multiplying a string leaves it unchanged: 5, \"a\", \"ab\", \"ab\".
  Call("ds_grid_add", {g, 0, 0, "a"});
  Call("ds_grid_add", {g, 0, 0, "b"});
  Call("ds_grid_multiply", {g, 0, 0, 3});
  EXPECT_EQ(Text("ds_grid_get", {g, 0, 0}), "ab");
  Call("ds_grid_set", {g, 1, 0, 4});
  EXPECT_EQ(Real("ds_grid_set_post", {g, 1, 0, 7}), 4);
  EXPECT_EQ(Real("ds_grid_set_pre", {g, 1, 0, 8}), 8);
  EXPECT_TRUE(Call("ds_grid_set_post", {g, 9, 9, 1}).Undefined());

  // The corners come in reverse order and lie outside the grid. They are put in order and clipped,
  // so all 3 x 2 cells, the \"ab\" one included, become 1 and the sum is 6.
  Call("ds_grid_set_region", {g, 5, 5, -3, -3, 1});
  EXPECT_EQ(Real("ds_grid_get_sum", {g, 0, 0, 2, 1}), 6);
  double d = Real("ds_grid_create", {3, 3});
  // Radius 1 takes in the centre and its four direct neighbours, the corners being about 1.41
  // away: 5 cells of 9 make 45.
  Call("ds_grid_set_disk", {d, 1, 1, 1, 9});
  EXPECT_EQ(Real("ds_grid_get_sum", {d, 0, 0, 2, 2}), 45);
  // The 3 x 2 source lands with its first cell at (0, 1), so (2, 2) receives the source's (2, 1).
  // The disk had left that corner at 0, so a 1 there must come from the copy.
  Call("ds_grid_set_grid_region", {d, g, 0, 0, 2, 1, 0, 1});
  EXPECT_EQ(Real("ds_grid_get", {d, 2, 2}), 1);
}

TEST_F(DSGrid, ResizeSizesAndPresets) {
  double g = Real("ds_grid_create", {3, 3});
  Call("ds_grid_resize", {g, 2, 4});
  EXPECT_EQ(Real("ds_grid_width", {g}), 2);
  EXPECT_EQ(Real("ds_grid_height", {g}), 4);
  EXPECT_EQ(Real("ds_grid_width", {42}), 0);  // preset 0 survives the report
  EXPECT_TRUE(Reported(kNoSuch));

  // Ten thousand million cells are refused with -1 and no handle, while a negative width below is
  // taken as 0 and still gives a grid.
  EXPECT_EQ(Real("ds_grid_create", {100000, 100000}), -1);
  EXPECT_TRUE(Reported("ds_grid_create: Illegal size"));
  double empty = Real("ds_grid_create", {-2, 3});
  EXPECT_EQ(Real("ds_grid_width", {empty}), 0);

  Call("ds_grid_resize", {g, 0, 4});
  // Taking the last element of an empty report list would be undefined behaviour, so the test must
  // stop here if nothing was reported.
  ASSERT_FALSE(Reports().empty());
  EXPECT_NE(Reports().back().find("FATAL"), std::string::npos);
  EXPECT_TRUE(Reported("Can not resize a grid with a dimension of <=0"));
  EXPECT_EQ(Real("ds_grid_height", {g}), 4);
}

TEST_F(DSGrid, QueriesSearchesAndSorting) {
  double g = Real("ds_grid_create", {3, 1});
  Call("ds_grid_set", {g, 0, 0, 1});
  Call("ds_grid_set", {g, 1, 0, 3});
  Call("ds_grid_set", {g, 2, 0, "a"});
  EXPECT_EQ(Text("ds_grid_get_max", {g, 0, 0, 2, 0}), "a");
  EXPECT_EQ(Console(), "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
  EXPECT_EQ(Real("ds_grid_get_sum", {g, 0, 0, 1, 0}), 4);
  EXPECT_EQ(Real("ds_grid_get_min", {g, 0, 0, 2, 0}), 1);
  // Strings are left out of both the total and the count: (1 + 3) / 2 is 2, where dividing by
  // three cells would not be.
  EXPECT_EQ(Real("ds_grid_get_mean", {g, 0, 0, 2, 0}), 2);
  // A region wholly outside the grid has a mean of 0 but no maximum, so that one is undefined.
  EXPECT_EQ(Real("ds_grid_get_mean", {g, 10, 10, 12, 12}), 0);
  EXPECT_TRUE(Call("ds_grid_get_max", {g, 10, 10, 12, 12}).Undefined());
  EXPECT_EQ(Real("ds_grid_value_x", {g, 0, 0, 2, 0, 9}), -1);
  EXPECT_EQ(Real("ds_grid_value_x", {g, 0, 0, 2, 0, "a"}), 2);
  EXPECT_EQ(Real("ds_grid_value_disk_exists", {g, 1, 0, 1, 3}), 1);
  EXPECT_EQ(Real("ds_grid_get_disk_mean", {g, 1, 0, 1}), 2);

  double t = Real("ds_grid_create", {2, 3});
  Call("ds_grid_set", {t, 0, 0, 3});
  Call("ds_grid_set", {t, 1, 0, "c"});
  Call("ds_grid_set", {t, 0, 1, 1});
  Call("ds_grid_set", {t, 1, 1, "a"});
  Call("ds_grid_set", {t, 0, 2, 2});
  Call("ds_grid_set", {t, 1, 2, "b"});
  // Whole rows move together: sorting on column 0 in ascending order brings the letters of column
  // 1 into the order a, b, c.
  Call("ds_grid_sort", {t, 0, 1});
  EXPECT_EQ(Text("ds_grid_get", {t, 1, 0}), "a");
  EXPECT_EQ(Text("ds_grid_get", {t, 1, 2}), "c");
  // Columns outside the grid leave the rows alone. The second call asks for descending order, so
  // falling back to column 0 would put \"c\" first.
  Call("ds_grid_sort", {t, 5, 1});
  Call("ds_grid_sort", {t, -1, 0});
  EXPECT_EQ(Text("ds_grid_get", {t, 1, 0}), "a");

  double w = Real("ds_grid_create", {2, 1});
  Call("ds_grid_set", {w, 0, 0, 1});
  Call("ds_grid_set", {w, 1, 0, 2});
  std::string text = Text("ds_grid_write", {w});
  EXPECT_EQ(text.substr(0, 24), "5A0200000200000001000000");
  // Reading takes the size from the text as well as the cells: t shrinks from 2 x 3 to 2 x 1.
  Call("ds_grid_read", {t, text});
  EXPECT_EQ(Real("ds_grid_width", {t}), 2);
  EXPECT_EQ(Real("ds_grid_height", {t}), 1);
  EXPECT_EQ(Real("ds_grid_get", {t, 1, 0}), 2);
}

TEST_F(DSGrid, FastAccessorsSkipMessagesButNotChecks) {
  double g = Real("ds_grid_create", {2, 2});
  // The choice of accessors holds for the calls that follow, not for one grid. In this mode a bad
  // cell or handle still makes a set do nothing and a get return undefined, but without console
  // text or a report.
  DsGrid_SelectAccessors(false);
  Call("ds_grid_set", {g, 5, 5, 1});
  Call("ds_grid_set", {77, 0, 0, 1});
  EXPECT_TRUE(Call("ds_grid_get", {g, -1, 0}).Undefined());
  EXPECT_TRUE(Call("ds_grid_get", {77, 0, 0}).Undefined());
  Call("ds_grid_set", {g, 1, 1, 6});
  EXPECT_EQ(Real("ds_grid_get", {g, 1, 1}), 6);
  EXPECT_EQ(Console(), "");
  EXPECT_EQ(ReportCount(), 0u);
  // The validating accessors come back, and an out-of-range read prints again, which shows that
  // the silence above came from the selection.
  DsGrid_SelectAccessors(true);
  Call("ds_grid_get", {g, 5, 5});
  EXPECT_NE(Console(), "");
}
