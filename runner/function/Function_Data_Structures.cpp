// The data-structure builtins ("DS.." family): thin adapters that read their arguments, validate the
// handle and call the structure. The last function registers them all.
#include <cstring>

#include "base/RValue.h"
#include "code/Code_Function.h"
#include "function/Function_Data_Structures.h"
#include "platform/MemoryManager.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Env.h"
#include "support/Support_Data_Structures_Tables.h"
#include "function/Function_Result.h"

namespace {

// One text serves the handle failures of the structure kinds here. Stack push and list add also
// use it when a call brings no value to store, so seeing it does not prove that the handle was
// bad.
const char kNoSuchStructure[] = "Data structure with index does not exist.";

// ---- Shared steps ----

void NoSuchStructure() { DS_ReportError(kNoSuchStructure, false); }

// The structure that argument i names, or null after the report.
template <class T>
T* Checked(DSTable<T>& table, RValue* args, int i) {
  // The getter converts the argument to a 32-bit integer first, so the table lookup works on the
  // converted number, not on the script value itself.
  T* s = table.Get(Arg_GetInt32(args, i));
  // The report does not end the builtin: control comes back here and null goes to the caller. Each
  // user of this helper therefore has to test the pointer before calling the structure.
  if (!s) NoSuchStructure();
  // The pointer is borrowed from the table. Callers use it during the builtin and must not delete
  // it; removal goes through the destroy builtins.
  return s;
}

// Destination and source of the copy builtins, validated in that order.
template <class T>
bool CheckedPair(DSTable<T>& table, RValue* args, T** destination, T** source) {
  *destination = table.Get(Arg_GetInt32(args, 0));
  *source = table.Get(Arg_GetInt32(args, 1));
  // Both lookups are done before this test, so a call with two bad handles gives one report, not
  // two. Nothing here rules out the same handle twice, in which case destination and source are
  // the same pointer.
  if (*destination && *source) return true;
  // On failure one of the out pointers may still be non-null, so callers must go by the returned
  // bool and not by the pointers.
  NoSuchStructure();
  return false;
}

// The result becomes a copy of a stored value, or undefined when there is none. Lists and maps hand
// out their values without the nested-structure marks.
void ReturnCopy(RValue& result, const RValue* v, bool dropMarks) {
  // The value is copied into a local before the old result is freed. If v shares storage with the
  // old result, freeing first would leave nothing valid to copy from.
  RValue copy{};
  if (v) RValue_Copy(&copy, v);
  RValue_Free(&result);
  // With no stored value the function stops after the free, so whatever the result held before is
  // released and no stale value reaches the script.
  if (!v) return;
  // A plain assignment moves the local's contents into the result. The local is not freed
  // afterwards, because the result now owns what RValue_Copy produced.
  result = copy;
  // Only the returned copy loses its marks. The entry inside the list or map keeps them, so the
  // structure still knows that the number stands for a nested list or map.
  if (dropMarks) result.kind &= KIND_MASK;
}

// The text of a write builtin as the string result.
void ReturnText(RValue& result, char* text) {
  // The old result has to be released before the string is set over it, or its contents would be
  // lost without being freed.
  RValue_Free(&result);
  RValue_SetString(&result, text);
  result.flags = 0;
  // This function takes ownership of the text buffer and releases it here, so a caller must pass
  // memory from the matching allocator and must not touch it afterwards. It also means that the
  // result needs its own copy of the characters by this point.
  MEM_FREE(text);
}

// Puts a freshly allocated structure into its table and returns the handle. The map and priority
// queue builtins come through here; stacks, queues, lists and grids use their own create
// functions.
template <class T>
int32_t Create(DSTable<T>& table, T* structure) {
  int32_t index = table.Allocate(structure);
  // A negative index means that the table did not take the structure, so it still belongs to this
  // function and would leak without the delete. The negative number is returned all the same and
  // becomes the script's result.
  if (index < 0) delete structure;
  return index;
}

// The destroy builtins of stacks, queues, priority queues and grids validate the handle.
template <class T>
void DestroyChecked(DSTable<T>& table, RValue* args) {
  // The index is kept in a variable because it is needed twice, once to test the slot and once to
  // take the structure out of it.
  int32_t index = Arg_GetInt32(args, 0);
  if (!table.Get(index)) {
    NoSuchStructure();
    return;
  }
  // Take hands the structure over and the delete ends its life. Testing with Get first keeps a
  // second destroy of the same handle on the reporting path.
  delete table.Take(index);
}

// The read builtins' legacy flag: a third argument whose integer value is above 0.
bool LegacyFlag(int32_t argc, RValue* args) { return argc > 2 && Arg_GetInt32(args, 2) > 0; }

// ---- Common ----

void F_ds_set_precision(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // This setting has no handle: it is passed on as a real number and is not tied to one structure.
  DS_SetPrecision(Arg_GetReal(args, 0));
}

// Asks whether a handle of a given kind is live, without reporting when it is not. That makes it
// the one builtin here meant for handles that may be stale; the answer is 1.0 or 0.0.
void F_ds_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t handle = Arg_GetInt32(args, 0);
  int32_t kind = Arg_GetInt32(args, 1);
  SetReal(result, DS_Exists(handle, kind) ? 1.0 : 0.0);
}

// ---- Stacks ----

void F_ds_stack_create(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { SetReal(result, DsStack_Create()); }

// The table passed in decides the structure type, so one template serves the four kinds of
// structure that share this destroy rule.
void F_ds_stack_destroy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { DestroyChecked(g_DsStacks, args); }

void F_ds_stack_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Declaring the pointer inside the condition ties its use to a successful lookup: after a bad
  // handle the body is skipped and the report has already been made.
  if (CDS_Stack* s = Checked(g_DsStacks, args, 0)) s->Clear();
}

void F_ds_stack_copy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_Stack *destination, *source;
  // Assign is called on the destination, so argument 0 is the stack that changes and argument 1 is
  // the one that is read.
  if (CheckedPair(g_DsStacks, args, &destination, &source)) destination->Assign(source);
}

void F_ds_stack_size(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // On a bad handle the result is not written at all, so it keeps what the caller put there. The
  // builtins that must answer with a number in that case set 0.0 first, as ds_map_add does.
  if (CDS_Stack* s = Checked(g_DsStacks, args, 0)) SetReal(result, s->Size());
}

void F_ds_stack_empty(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Stack* s = Checked(g_DsStacks, args, 0)) SetReal(result, s->Empty() ? 1.0 : 0.0);
}

// Takes any number of values after the handle. It is registered without the padding wrapper, so it
// has to check argc itself before it reads args.
void F_ds_stack_push(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // Fewer than two arguments means no value to push. The call ends with a report before the handle
  // is looked up, so args[0] is not read when argc is 0.
  if (argc < 2) {
    NoSuchStructure();
    return;
  }
  CDS_Stack* s = Checked(g_DsStacks, args, 0);
  // Values go in from left to right, so the last argument ends up on top. With argc 4, args[1],
  // args[2] and args[3] are pushed in that order. The test of s in the loop condition skips the
  // loop after a bad handle.
  for (int32_t i = 1; s && i < argc; ++i) s->Push(&args[i]);
}

void F_ds_stack_pop(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Pop yields a pointer, and the copy is made from it after the entry has left the stack. The
  // pointed-to value must therefore stay readable until ReturnCopy is done. An empty stack that
  // yields null gives an undefined result.
  if (CDS_Stack* s = Checked(g_DsStacks, args, 0)) ReturnCopy(result, s->Pop(), false);
}

void F_ds_stack_top(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Unlike lists and maps, stacks return the kind bits just as they are stored, which is why the
  // last argument is false.
  if (CDS_Stack* s = Checked(g_DsStacks, args, 0)) ReturnCopy(result, s->Top(), false);
}

void F_ds_stack_write(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The string built by the stack is handed straight to ReturnText, which frees it, so nothing
  // here needs to keep the pointer.
  if (CDS_Stack* s = Checked(g_DsStacks, args, 0)) ReturnText(result, s->WriteToString());
}

// Replaces nothing unless both the handle and the text are usable: a missing stack or a null text
// ends the call before the stack is asked to parse.
void F_ds_stack_read(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  CDS_Stack* s = Checked(g_DsStacks, args, 0);
  if (!s) return;
  const char* text = Arg_GetText(args, 1);
  // The flag needs the true argument count. With two arguments argc is 2, LegacyFlag returns false
  // and args[2] is not touched; with a third argument of 1 it returns true, and with 0 or -1 it
  // returns false.
  if (text) s->ReadFromString(text, LegacyFlag(argc, args));
}

// ---- Queues ----

void F_ds_queue_create(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { SetReal(result, DsQueue_Create()); }

// Destroying goes through the same handle check as for stacks, only against the queue table.
void F_ds_queue_destroy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { DestroyChecked(g_DsQueues, args); }

void F_ds_queue_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Queue* q = Checked(g_DsQueues, args, 0)) q->Clear();
}

void F_ds_queue_copy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_Queue *destination, *source;
  // Both handles are resolved in the queue table, so the handle of another kind of structure is
  // just a number here and may happen to match an existing queue.
  if (CheckedPair(g_DsQueues, args, &destination, &source)) destination->Assign(source);
}

void F_ds_queue_size(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Queue* q = Checked(g_DsQueues, args, 0)) SetReal(result, q->Size());
}

void F_ds_queue_empty(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Queue* q = Checked(g_DsQueues, args, 0)) SetReal(result, q->Empty() ? 1.0 : 0.0);
}

void F_ds_queue_enqueue(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // This guard exists because the builtin gets its arguments unpadded: with argc 0 there is no
  // args[0] to read the handle from.
  if (argc < 1) return;
  CDS_Queue* q = Checked(g_DsQueues, args, 0);
  // With only a handle (argc 1) the handle is still checked, but the loop starts at 1 and adds
  // nothing. This differs from stack push, which reports such a call.
  for (int32_t i = 1; q && i < argc; ++i) q->Enqueue(&args[i]);
}

void F_ds_queue_dequeue(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // As with the stack's pop, the copy is taken after the removal, so the pointer that Dequeue
  // returns has to outlive the call until ReturnCopy has finished.
  if (CDS_Queue* q = Checked(g_DsQueues, args, 0)) ReturnCopy(result, q->Dequeue(), false);
}

void F_ds_queue_head(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Queue* q = Checked(g_DsQueues, args, 0)) ReturnCopy(result, q->Head(), false);
}

void F_ds_queue_tail(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Tail only looks at the queue, like Head; neither of the two builtins asks for a removal.
  if (CDS_Queue* q = Checked(g_DsQueues, args, 0)) ReturnCopy(result, q->Tail(), false);
}

void F_ds_queue_write(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Queue* q = Checked(g_DsQueues, args, 0)) ReturnText(result, q->WriteToString());
}

void F_ds_queue_read(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  CDS_Queue* q = Checked(g_DsQueues, args, 0);
  if (!q) return;
  const char* text = Arg_GetText(args, 1);
  // The text is tested before parsing, so an argument without usable text leaves the queue as it
  // was.
  if (text) q->ReadFromString(text, LegacyFlag(argc, args));
}

// ---- Lists ----

void F_ds_list_create(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { SetReal(result, DsList_Create()); }

// Only a handle outside the table is reported; an in-range free slot is ignored.
void F_ds_list_destroy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Lists test the range instead of the slot's content. A handle that was valid once and is now
  // free passes this test and goes on to DsList_Destroy without a message from here.
  int32_t index = Arg_GetInt32(args, 0);
  if (!g_DsLists.InRange(index)) {
    NoSuchStructure();
    return;
  }
  DsList_Destroy(index);
}

void F_ds_list_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_List* l = Checked(g_DsLists, args, 0)) l->Clear();
}

void F_ds_list_copy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_List *destination, *source;
  // Argument 0 is overwritten with the content of argument 1. The lookup of both comes first, so a
  // bad source handle cannot leave the destination half changed.
  if (CheckedPair(g_DsLists, args, &destination, &source)) destination->Assign(source);
}

void F_ds_list_size(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_List* l = Checked(g_DsLists, args, 0)) SetReal(result, l->Size());
}

void F_ds_list_empty(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_List* l = Checked(g_DsLists, args, 0)) SetReal(result, l->Empty() ? 1.0 : 0.0);
}

void F_ds_list_add(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // The same rule as in stack push: without at least one value the call is reported and the list
  // is not looked up.
  if (argc < 2) {
    NoSuchStructure();
    return;
  }
  CDS_List* l = Checked(g_DsLists, args, 0);
  // Appends in argument order, so a call with argc 3 adds args[1] and then args[2]. A null list
  // ends the loop before its first step.
  for (int32_t i = 1; l && i < argc; ++i) l->Add(&args[i]);
}

void F_ds_list_insert(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // The position is converted to an integer here, while the value is passed as a pointer to the
  // raw argument so that its kind is preserved. The position is not range checked at this level.
  if (CDS_List* l = Checked(g_DsLists, args, 0)) l->Insert(Arg_GetInt32(args, 1), &args[2]);
}

void F_ds_list_replace(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_List* l = Checked(g_DsLists, args, 0)) l->Replace(Arg_GetInt32(args, 1), &args[2]);
}

void F_ds_list_delete(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_List* l = Checked(g_DsLists, args, 0)) l->Delete(Arg_GetInt32(args, 1));
}

void F_ds_list_find_index(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The value to look for is passed unconverted, so the comparison is the list's business. The
  // returned position is widened to a real for the script.
  if (CDS_List* l = Checked(g_DsLists, args, 0)) SetReal(result, l->FindIndex(&args[1]));
}

void F_ds_list_find_value(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // A null from GetValue turns into an undefined result. A found value is returned with its marks
  // dropped, so a nested list's entry reads as its plain number.
  if (CDS_List* l = Checked(g_DsLists, args, 0)) ReturnCopy(result, l->GetValue(Arg_GetInt32(args, 1)), true);
}

// Common body of the two mark builtins. The mark is a bit outside KIND_MASK's range of use for
// scripts: it stays on the stored entry, while the value returned here has it removed.
void MarkEntry(RValue& result, RValue* args, uint32_t mark) {
  CDS_List* l = Checked(g_DsLists, args, 0);
  if (!l) return;
  int32_t index = Arg_GetInt32(args, 1);
  // Mark tells whether the entry could be marked. Only then is the entry read back and returned;
  // otherwise the result is left untouched, not set to undefined.
  if (l->Mark(index, mark)) ReturnCopy(result, l->GetValue(index), true);
}

void F_ds_list_mark_as_list(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The constant chooses which kind of structure the entry's number refers to; the rest of the
  // work is the same for lists and maps.
  MarkEntry(result, args, DS_MARK_LIST);
}

void F_ds_list_mark_as_map(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  MarkEntry(result, args, DS_MARK_MAP);
}

void F_ds_list_sort(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // The sort direction is read as a truth value and passed on unchanged, whereas the grid sort
  // turns it into 1 or -1 first.
  if (CDS_List* l = Checked(g_DsLists, args, 0)) l->Sort(Arg_GetBool(args, 1));
}

void F_ds_list_shuffle(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_List* l = Checked(g_DsLists, args, 0)) l->Shuffle();
}

void F_ds_list_write(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_List* l = Checked(g_DsLists, args, 0)) ReturnText(result, l->WriteToString());
}

void F_ds_list_read(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  CDS_List* l = Checked(g_DsLists, args, 0);
  if (!l) return;
  const char* text = Arg_GetText(args, 1);
  if (text) l->ReadFromString(text, LegacyFlag(argc, args));
}

void F_ds_list_set(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // The null last argument says that no result is wanted from Set. The post variant passes the
  // address of its result in the same place.
  if (CDS_List* l = Checked(g_DsLists, args, 0)) l->Set(Arg_GetInt32(args, 1), &args[2], nullptr);
}

void F_ds_list_set_pre(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_List* l = Checked(g_DsLists, args, 0);
  if (!l) return;
  // The store comes first and the result second. The result is copied from the argument instead of
  // being read back from the list, so it does not depend on what Set did with the position.
  l->Set(Arg_GetInt32(args, 1), &args[2], nullptr);
  ReturnCopy(result, &args[2], true);
}

void F_ds_list_set_post(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Here the list itself fills the result, since only Set sees the slot at the moment of the
  // store. Reading the slot after the call would give the new value.
  if (CDS_List* l = Checked(g_DsLists, args, 0)) l->Set(Arg_GetInt32(args, 1), &args[2], &result);
}

// ---- Maps ----

void F_ds_map_create(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args) {
  // Only a call with exactly one argument chooses the bucket count; with none, or with two or
  // more, it is 4096. args[0] is read only after argc has shown that it exists.
  int32_t buckets = argc == 1 ? Arg_GetInt32(args, 0) : 4096;
  // The map is allocated before a slot is sought, and Create deletes it again if the table has no
  // place. The script then receives the negative index.
  SetReal(result, Create(g_DsMaps, new CDS_Map(buckets)));
}

void F_ds_map_destroy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  // As with lists, only the range is tested here, so an in-range handle of a map that is already
  // gone is not reported by this function.
  if (!g_DsMaps.InRange(index)) {
    NoSuchStructure();
    return;
  }
  DsMap_Destroy(index);
}

void F_ds_map_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) m->Clear();
}

void F_ds_map_copy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_Map *destination, *source;
  if (CheckedPair(g_DsMaps, args, &destination, &source)) destination->Assign(source);
}

void F_ds_map_size(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) SetReal(result, m->Size());
}

void F_ds_map_empty(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) SetReal(result, m->Empty() ? 1.0 : 0.0);
}

void F_ds_map_add(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The result is set before the handle check, so a bad handle yields 0.0, the same answer as an
  // add that the map turns down. Only the report tells the two apart.
  SetReal(result, 0.0);
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) SetReal(result, m->Add(&args[1], &args[2]) ? 1.0 : 0.0);
}

void F_ds_map_set(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // Key and value are passed as pointers into the argument array, valid only during the call, and
  // the null says that no result is wanted.
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) m->Set(&args[1], &args[2], nullptr);
}

void F_ds_map_set_pre(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The result is filled before the map is looked up, so the script gets its value back even when
  // the handle is bad. The list variant differs: it returns early and leaves the result alone.
  ReturnCopy(result, &args[2], true);
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) m->Set(&args[1], &args[2], nullptr);
}

void F_ds_map_set_post(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The map receives the address of the result and can fill it during the store. With a bad handle
  // the result stays as it came in.
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) m->Set(&args[1], &args[2], &result);
}

// Shared by the add and replace builtins for nested lists and maps. mark selects the kind of the
// nested structure and replace selects between the two operations.
void AddNested(RValue& result, RValue* args, uint32_t mark, bool replace) {
  // This is the default answer, in place before the call, since DsMap_AddNested may write through
  // the result pointer.
  SetReal(result, 0.0);
  // The handle is passed as a number instead of a checked pointer, so the lookup is left to
  // DsMap_AddNested. args[1] is the key and args[2] the handle of the nested structure.
  DsMap_AddNested(Arg_GetInt32(args, 0), &args[1], &args[2], mark, replace, &result);
}

void F_ds_map_add_list(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  AddNested(result, args, DS_MARK_LIST, false);
}

void F_ds_map_add_map(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  AddNested(result, args, DS_MARK_MAP, false);
}

void F_ds_map_replace(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, 0.0);
  // The default of 0.0 above covers the bad handle; with a valid map the bool from Replace decides
  // between 1.0 and 0.0.
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) SetReal(result, m->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

void F_ds_map_replace_list(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  AddNested(result, args, DS_MARK_LIST, true);
}

void F_ds_map_replace_map(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  AddNested(result, args, DS_MARK_MAP, true);
}

void F_ds_map_delete(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) m->Delete(&args[1]);
}

void F_ds_map_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // No default is set here, so a missing map leaves the result untouched and reports, while a
  // missing key in a valid map gives 0.0.
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) SetReal(result, m->Exists(&args[1]) ? 1.0 : 0.0);
}

void F_ds_map_find_value(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_Map* m = Checked(g_DsMaps, args, 0);
  if (!m) return;
  // Find returns the whole entry, key and value, so the address of its value member may only be
  // taken after the null test below.
  DSMapEntry* entry = m->Find(&args[1]);
  // A missing key gives undefined, not an error. That lets a script tell an absent key from one
  // that holds 0.
  ReturnCopy(result, entry ? &entry->value : nullptr, true);
}

void F_ds_map_find_previous(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // A null pointer from the map, as when there is no neighbouring key, becomes an undefined
  // result, which a script can use to end a loop over the keys.
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) ReturnCopy(result, m->FindPrevious(&args[1]), true);
}

void F_ds_map_find_next(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) ReturnCopy(result, m->FindNext(&args[1]), true);
}

void F_ds_map_find_first(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) ReturnCopy(result, m->FindFirst(), true);
}

void F_ds_map_find_last(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) ReturnCopy(result, m->FindLast(), true);
}

void F_ds_map_write(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Map* m = Checked(g_DsMaps, args, 0)) ReturnText(result, m->WriteToString());
}

// A third argument is read by callers but has no effect: maps have no legacy flag.
void F_ds_map_read(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_Map* m = Checked(g_DsMaps, args, 0);
  if (!m) return;
  const char* text = Arg_GetText(args, 1);
  // Only the text reaches the map, so a third argument is not even looked at here.
  if (text) m->ReadFromString(text);
}

// ---- Priority queues ----

void F_ds_priority_create(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // Uses the same path as map creation: the new queue is deleted again if it gets no slot, and the
  // negative index is returned.
  SetReal(result, Create(g_DsPriorities, new CDS_Priority()));
}

void F_ds_priority_destroy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  DestroyChecked(g_DsPriorities, args);
}

void F_ds_priority_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) p->Clear();
}

void F_ds_priority_copy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_Priority *destination, *source;
  if (CheckedPair(g_DsPriorities, args, &destination, &source)) destination->Assign(source);
}

void F_ds_priority_size(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) SetReal(result, p->Size());
}

void F_ds_priority_empty(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) SetReal(result, p->Empty() ? 1.0 : 0.0);
}

void F_ds_priority_add(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // args[1] is the value and args[2] its priority. ChangePriority below takes the same order, so
  // the two must not be swapped in only one of them.
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) p->Add(&args[1], &args[2]);
}

void F_ds_priority_change_priority(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) p->ChangePriority(&args[1], &args[2]);
}

void F_ds_priority_find_priority(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Looks up by value and returns its priority. A null from the queue gives undefined, and the
  // marks are left in place as for stacks and queues.
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) ReturnCopy(result, p->GetPriority(&args[1]), false);
}

void F_ds_priority_delete_value(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) p->DeleteValue(&args[1]);
}

void F_ds_priority_delete_min(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The queue writes the removed value through the result pointer itself, so ReturnCopy is not
  // involved and no pointer to a removed entry has to stay valid. The find builtins go through
  // ReturnCopy because their entry stays stored.
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) p->DeleteMin(&result);
}

void F_ds_priority_find_min(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) ReturnCopy(result, p->FindMin(), false);
}

void F_ds_priority_delete_max(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) p->DeleteMax(&result);
}

void F_ds_priority_find_max(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) ReturnCopy(result, p->FindMax(), false);
}

void F_ds_priority_write(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Priority* p = Checked(g_DsPriorities, args, 0)) ReturnText(result, p->WriteToString());
}

// The legacy flag of priority queues is read as a truth value.
void F_ds_priority_read(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  CDS_Priority* p = Checked(g_DsPriorities, args, 0);
  if (!p) return;
  const char* text = Arg_GetText(args, 1);
  // The count is tested first, so args[2] is not read in a two-argument call. The conversion
  // differs from LegacyFlag, which asks for an integer above 0.
  bool legacy = argc > 2 && Arg_GetBool(args, 2);
  if (text) p->ReadFromString(text, legacy);
}

// ---- Grids: storage, cells and region writes ----

const char kGridTooLarge[] = "ds_grid_create: Illegal size";

void F_ds_grid_create(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Creation reports only through the sign of the index; the message is this function's task. The
  // result is set in both cases, so a script that ignores the message can still see the negative
  // number.
  int32_t index = DsGrid_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
  if (index < 0) DS_ReportError(kGridTooLarge, false);
  SetReal(result, index);
}

void F_ds_grid_destroy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { DestroyChecked(g_DsGrids, args); }

void F_ds_grid_copy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_Grid *destination, *source;
  if (CheckedPair(g_DsGrids, args, &destination, &source)) destination->Assign(source);
}

void F_ds_grid_resize(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_Grid* g = Checked(g_DsGrids, args, 0);
  if (!g) return;
  int32_t width = Arg_GetInt32(args, 1), height = Arg_GetInt32(args, 2);
  // A zero or negative dimension is refused before the grid is touched, so resizing to 0 by 5
  // reports and leaves the cells as they were.
  if (width <= 0 || height <= 0) {
    DS_ReportError("Error: Can not resize a grid with a dimension of <=0\n", true);
    return;
  }
  // Dimensions above zero can still be refused by Resize itself; that case uses the message shared
  // with grid creation.
  if (!g->Resize(width, height)) DS_ReportError(kGridTooLarge, false);
}

void F_ds_grid_width(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // With a bad handle the size reads as 0.0, so a script loop bounded by the width does no steps.
  // The size builtins of the other structures set no such default.
  SetReal(result, 0.0);
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) SetReal(result, g->m_width);
}

void F_ds_grid_height(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, 0.0);
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) SetReal(result, g->m_height);
}

void F_ds_grid_clear(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->Clear(&args[1]);
}

// A cell of the validating accessors, or null after the report or the out-of-range line.
RValue* ValidatedCell(RValue* args) {
  // The handle is kept as a number because the out-of-range message prints it. Checked would give
  // only the pointer.
  int32_t index = Arg_GetInt32(args, 0);
  CDS_Grid* grid = g_DsGrids.Get(index);
  if (!grid) {
    NoSuchStructure();
    return nullptr;
  }
  int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
  // Both coordinates are tested before Cell is called. The message shows the cell asked for and
  // the real size, so on a grid of 4 by 3 the cell [4,0] is reported with size [4,3].
  if (!grid->Inside(x, y)) {
    DS_ConsoleOutput("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", index, x, y, grid->m_width,
                     grid->m_height);
    return nullptr;
  }
  return grid->Cell(x, y);
}

// The fast accessors skip the messages, not the checks: a bad handle or cell does nothing.
RValue* QuietCell(RValue* args) {
  CDS_Grid* grid = g_DsGrids.Get(Arg_GetInt32(args, 0));
  if (!grid) return nullptr;
  int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
  // The range test stays in front of Cell here too, so that a wrong coordinate in a script cannot
  // address memory outside the grid.
  return grid->Inside(x, y) ? grid->Cell(x, y) : nullptr;
}

void F_ds_grid_set(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  // args[1] and args[2] are the cell and args[3] is the new value. The value is stored as a copy,
  // so the grid does not depend on the caller's argument afterwards.
  if (RValue* cell = ValidatedCell(args)) DS_StoreCopy(cell, &args[3]);
}

void F_ds_grid_get(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Reading uses the same check as writing. If it fails, the result is not written.
  if (RValue* cell = ValidatedCell(args)) ReturnCopy(result, cell, false);
}

void F_ds_grid_set_fast(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (RValue* cell = QuietCell(args)) DS_StoreCopy(cell, &args[3]);
}

void F_ds_grid_get_fast(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (RValue* cell = QuietCell(args)) ReturnCopy(result, cell, false);
}

void F_ds_grid_set_pre(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue* cell = ValidatedCell(args);
  if (!cell) return;
  // Storing before returning makes the result the new content. With 3 in the cell and 4 passed in,
  // the script gets 4 and the cell holds 4.
  DS_StoreCopy(cell, &args[3]);
  ReturnCopy(result, cell, false);
}

void F_ds_grid_set_post(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue* cell = ValidatedCell(args);
  if (!cell) return;
  // The old content must be copied out before the store below replaces it. With 3 in the cell and
  // 4 passed in, the script gets 3 and the cell holds 4; in the reverse order both would be 4.
  ReturnCopy(result, cell, false);
  DS_StoreCopy(cell, &args[3]);
}

// Applies one operation to one cell. The lookup is written out instead of using Checked because
// the handle's number is also passed on to the grid.
void ApplyCell(RValue* args, int operation) {
  int32_t index = Arg_GetInt32(args, 0);
  CDS_Grid* g = g_DsGrids.Get(index);
  if (!g) {
    NoSuchStructure();
    return;
  }
  g->ApplyCell(index, operation, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &args[3]);
}

void F_ds_grid_add(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { ApplyCell(args, DS_GRID_ADD); }

void F_ds_grid_multiply(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { ApplyCell(args, DS_GRID_MULTIPLY); }

// Layout of the region builtins: args[1] to args[4] give the region as integers and args[5] is the
// operand. The operation constant is all that differs between set, add and multiply.
void ApplyRegion(RValue* args, int operation) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) {
    g->ApplyRegion(operation, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                   Arg_GetInt32(args, 4), &args[5]);
  }
}

void F_ds_grid_set_region(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { ApplyRegion(args, DS_GRID_SET); }

void F_ds_grid_add_region(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { ApplyRegion(args, DS_GRID_ADD); }

void F_ds_grid_multiply_region(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  ApplyRegion(args, DS_GRID_MULTIPLY);
}

// Layout of the disk builtins: three real numbers in args[1] to args[3], which keep their
// fractions, and the operand in args[4]. That is one place earlier than for regions, so the two
// are not interchangeable.
void ApplyDisk(RValue* args, int operation) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) {
    g->ApplyDisk(operation, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), &args[4]);
  }
}

void F_ds_grid_set_disk(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { ApplyDisk(args, DS_GRID_SET); }

void F_ds_grid_add_disk(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { ApplyDisk(args, DS_GRID_ADD); }

void F_ds_grid_multiply_disk(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  ApplyDisk(args, DS_GRID_MULTIPLY);
}

// Combines part of one grid into another. args[0] is the destination and args[1] the source,
// followed by six integers that are passed on in script order. Only after both grids are found are
// those six read.
void ApplyGridRegion(RValue* args, int operation) {
  CDS_Grid *destination, *source;
  if (!CheckedPair(g_DsGrids, args, &destination, &source)) return;
  destination->ApplyGridRegion(operation, source, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                               Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
}

void F_ds_grid_set_grid_region(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  ApplyGridRegion(args, DS_GRID_SET);
}

void F_ds_grid_add_grid_region(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  ApplyGridRegion(args, DS_GRID_ADD);
}

void F_ds_grid_multiply_grid_region(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  ApplyGridRegion(args, DS_GRID_MULTIPLY);
}

// ---- Grids: queries, searches, sorting and text ----

DSGridArea RegionArg(CDS_Grid* g, RValue* args) {
  return g->Region(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

// Counterpart of RegionArg for disks. Both need a valid grid, as the area is worked out by the
// grid itself, so callers must check the handle first.
DSGridArea DiskArg(CDS_Grid* g, RValue* args) {
  return g->Disk(Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3));
}

void F_ds_grid_get_sum(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The area is computed first and then given to the query, which writes its answer through the
  // result pointer. The min, max and mean queries follow the same two steps.
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->GetSum(RegionArg(g, args), &result);
}

void F_ds_grid_get_max(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->GetMax(RegionArg(g, args), &result);
}

void F_ds_grid_get_min(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->GetMin(RegionArg(g, args), &result);
}

void F_ds_grid_get_mean(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->GetMean(RegionArg(g, args), &result);
}

void F_ds_grid_get_disk_sum(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Disk areas go to the separate disk versions of the queries. A disk area must not be passed to
  // the region version, as both have the same type and the compiler would not object.
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->GetDiskSum(DiskArg(g, args), &result);
}

void F_ds_grid_get_disk_max(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->GetDiskMax(DiskArg(g, args), &result);
}

void F_ds_grid_get_disk_min(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->GetDiskMin(DiskArg(g, args), &result);
}

void F_ds_grid_get_disk_mean(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->GetDiskMean(DiskArg(g, args), &result);
}

void F_ds_grid_value_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // The value searched for is in args[5], after the four region numbers. The exists, x and y
  // builtins take the same arguments, so a script can ask for the position right after a positive
  // answer.
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->ValueExists(RegionArg(g, args), &args[5], &result);
}

void F_ds_grid_value_x(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->ValueX(RegionArg(g, args), &args[5], &result);
}

void F_ds_grid_value_y(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->ValueY(RegionArg(g, args), &args[5], &result);
}

void F_ds_grid_value_disk_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // For disks the value is in args[4], since a disk takes three numbers and not four.
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->ValueDiskExists(DiskArg(g, args), &args[4], &result);
}

void F_ds_grid_value_disk_x(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->ValueDiskX(DiskArg(g, args), &args[4], &result);
}

void F_ds_grid_value_disk_y(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->ValueDiskY(DiskArg(g, args), &args[4], &result);
}

void F_ds_grid_shuffle(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) g->Shuffle();
}

void F_ds_grid_write(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (CDS_Grid* g = Checked(g_DsGrids, args, 0)) ReturnText(result, g->WriteToString());
}

void F_ds_grid_read(RValue&, CInstance*, CInstance*, int32_t argc, RValue* args) {
  CDS_Grid* g = Checked(g_DsGrids, args, 0);
  if (!g) return;
  const char* text = Arg_GetText(args, 1);
  if (text) g->ReadFromString(text, LegacyFlag(argc, args));
}

void F_ds_grid_sort(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  CDS_Grid* g = Checked(g_DsGrids, args, 0);
  if (!g) return;
  int32_t column = Arg_GetInt32(args, 1);
  // The truth value becomes a sign: true gives 1 and false gives -1. The column is passed on
  // without a range check here.
  g->SortColumn(column, Arg_GetBool(args, 2) ? 1 : -1);
}

// ---- Registration ----

// A builtin with a fixed argument count always sees that many arguments: a call with fewer gets
// undefined values in the missing places (which the argument getters report) instead of reading
// past the caller's array.
template <BuiltinFn F, int N>
void WithArguments(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args) {
  // With enough arguments the caller's array is used directly, extra ones included. This is how a
  // third argument reaches the read builtins, which are registered with a count of 2.
  if (argc >= N) {
    F(result, self, other, argc, args);
    return;
  }
  // An array of length zero is not valid C++, so N of 0 gets one unused element. That case cannot
  // get this far, as argc >= 0 has returned already; the line only has to compile.
  RValue padded[N > 0 ? N : 1];
  for (int i = 0; i < N; ++i) {
    padded[i] = RValue{};
    if (i < argc) {
      // Because these are bitwise copies, the caller still owns the contents, and nothing in this
      // function may free the padded values.
      padded[i] = args[i];  // borrowed bit for bit, as the call path passes them
    } else {
      padded[i].kind = KIND_UNDEFINED;
    }
  }
  // The real argc is passed, not N, so a builtin can still see how many arguments were given. A
  // ds_grid_set call with two arguments gets args[2] and args[3] as undefined and argc as 2.
  F(result, self, other, argc, padded);
}

}  // namespace

// Switches ds_grid_set and ds_grid_get between the reporting and the quiet versions. The table
// below registers the reporting ones, so the quiet ones come into use only through this function.
// The pre and post variants are not switched.
void DsGrid_SelectAccessors(bool validating) {
  DS_SetValidating(validating);
  // The counts 4 and 3 have to match the table entries of the same names, because the replacement
  // gets its padding from here and not from the table.
  Builtin_Replace("ds_grid_set", validating ? WithArguments<F_ds_grid_set, 4> : WithArguments<F_ds_grid_set_fast, 4>);
  Builtin_Replace("ds_grid_get", validating ? WithArguments<F_ds_grid_get, 3> : WithArguments<F_ds_grid_get_fast, 3>);
}

// The builtins with a fixed count take their arguments padded to that count (WithArguments); the
// ones with any number take them as given.
const BuiltinTableEntry kStackQueueListMapBuiltins[] = {
    {"ds_set_precision", WithArguments<F_ds_set_precision, 1>, 1, 1},
    {"ds_exists", WithArguments<F_ds_exists, 2>, 2, 1},

    {"ds_stack_create", WithArguments<F_ds_stack_create, 0>, 0, 1},
    {"ds_stack_destroy", WithArguments<F_ds_stack_destroy, 1>, 1, 1},
    {"ds_stack_clear", WithArguments<F_ds_stack_clear, 1>, 1, 1},
    {"ds_stack_copy", WithArguments<F_ds_stack_copy, 2>, 2, 1},
    {"ds_stack_size", WithArguments<F_ds_stack_size, 1>, 1, 1},
    {"ds_stack_empty", WithArguments<F_ds_stack_empty, 1>, 1, 1},
    {"ds_stack_push", F_ds_stack_push, -1, 1},
    {"ds_stack_pop", WithArguments<F_ds_stack_pop, 1>, 1, 1},
    {"ds_stack_top", WithArguments<F_ds_stack_top, 1>, 1, 1},
    {"ds_stack_write", WithArguments<F_ds_stack_write, 1>, 1, 1},
    {"ds_stack_read", WithArguments<F_ds_stack_read, 2>, 2, 1},

    {"ds_queue_create", WithArguments<F_ds_queue_create, 0>, 0, 1},
    {"ds_queue_destroy", WithArguments<F_ds_queue_destroy, 1>, 1, 1},
    {"ds_queue_clear", WithArguments<F_ds_queue_clear, 1>, 1, 1},
    {"ds_queue_copy", WithArguments<F_ds_queue_copy, 2>, 2, 1},
    {"ds_queue_size", WithArguments<F_ds_queue_size, 1>, 1, 1},
    {"ds_queue_empty", WithArguments<F_ds_queue_empty, 1>, 1, 1},
    {"ds_queue_enqueue", F_ds_queue_enqueue, -1, 1},
    {"ds_queue_dequeue", WithArguments<F_ds_queue_dequeue, 1>, 1, 1},
    {"ds_queue_head", WithArguments<F_ds_queue_head, 1>, 1, 1},
    {"ds_queue_tail", WithArguments<F_ds_queue_tail, 1>, 1, 1},
    {"ds_queue_write", WithArguments<F_ds_queue_write, 1>, 1, 1},
    {"ds_queue_read", WithArguments<F_ds_queue_read, 2>, 2, 1},

    {"ds_list_create", WithArguments<F_ds_list_create, 0>, 0, 1},
    {"ds_list_destroy", WithArguments<F_ds_list_destroy, 1>, 1, 1},
    {"ds_list_clear", WithArguments<F_ds_list_clear, 1>, 1, 1},
    {"ds_list_copy", WithArguments<F_ds_list_copy, 2>, 2, 1},
    {"ds_list_size", WithArguments<F_ds_list_size, 1>, 1, 1},
    {"ds_list_empty", WithArguments<F_ds_list_empty, 1>, 1, 1},
    {"ds_list_add", F_ds_list_add, -1, 1},
    {"ds_list_insert", WithArguments<F_ds_list_insert, 3>, 3, 1},
    {"ds_list_replace", WithArguments<F_ds_list_replace, 3>, 3, 1},
    {"ds_list_delete", WithArguments<F_ds_list_delete, 2>, 2, 1},
    {"ds_list_find_index", WithArguments<F_ds_list_find_index, 2>, 2, 1},
    {"ds_list_find_value", WithArguments<F_ds_list_find_value, 2>, 2, 1},
    {"ds_list_mark_as_list", WithArguments<F_ds_list_mark_as_list, 2>, 2, 1},
    {"ds_list_mark_as_map", WithArguments<F_ds_list_mark_as_map, 2>, 2, 1},
    {"ds_list_sort", WithArguments<F_ds_list_sort, 2>, 2, 1},
    {"ds_list_shuffle", WithArguments<F_ds_list_shuffle, 1>, 1, 1},
    {"ds_list_write", WithArguments<F_ds_list_write, 1>, 1, 1},
    {"ds_list_read", WithArguments<F_ds_list_read, 2>, 2, 1},
    {"ds_list_set", WithArguments<F_ds_list_set, 3>, 3, 1},
    {"ds_list_set_pre", WithArguments<F_ds_list_set_pre, 3>, 3, 1},
    {"ds_list_set_post", WithArguments<F_ds_list_set_post, 3>, 3, 1},

    {"ds_map_create", WithArguments<F_ds_map_create, 0>, 0, 1},
    {"ds_map_destroy", WithArguments<F_ds_map_destroy, 1>, 1, 1},
    {"ds_map_clear", WithArguments<F_ds_map_clear, 1>, 1, 1},
    {"ds_map_copy", WithArguments<F_ds_map_copy, 2>, 2, 1},
    {"ds_map_size", WithArguments<F_ds_map_size, 1>, 1, 1},
    {"ds_map_empty", WithArguments<F_ds_map_empty, 1>, 1, 1},
    {"ds_map_add", WithArguments<F_ds_map_add, 3>, 3, 1},
    {"ds_map_set", WithArguments<F_ds_map_set, 3>, 3, 1},
    {"ds_map_set_pre", WithArguments<F_ds_map_set_pre, 3>, 3, 1},
    {"ds_map_set_post", WithArguments<F_ds_map_set_post, 3>, 3, 1},
    {"ds_map_add_list", WithArguments<F_ds_map_add_list, 3>, 3, 1},
    {"ds_map_add_map", WithArguments<F_ds_map_add_map, 3>, 3, 1},
    {"ds_map_replace", WithArguments<F_ds_map_replace, 3>, 3, 1},
    {"ds_map_replace_list", WithArguments<F_ds_map_replace_list, 3>, 3, 1},
    {"ds_map_replace_map", WithArguments<F_ds_map_replace_map, 3>, 3, 1},
    {"ds_map_delete", WithArguments<F_ds_map_delete, 2>, 2, 1},
    {"ds_map_exists", WithArguments<F_ds_map_exists, 2>, 2, 1},
    {"ds_map_find_value", WithArguments<F_ds_map_find_value, 2>, 2, 1},
    {"ds_map_find_previous", WithArguments<F_ds_map_find_previous, 2>, 2, 1},
    {"ds_map_find_next", WithArguments<F_ds_map_find_next, 2>, 2, 1},
    {"ds_map_find_first", WithArguments<F_ds_map_find_first, 1>, 1, 1},
    {"ds_map_find_last", WithArguments<F_ds_map_find_last, 1>, 1, 1},
    {"ds_map_write", WithArguments<F_ds_map_write, 1>, 1, 1},
    {"ds_map_read", WithArguments<F_ds_map_read, 2>, 2, 1},
};

// In each padded row the number given to WithArguments equals the argument count next to it.
// Change both together: if the wrapper's number were smaller than the highest argument a function
// reads, a short call could read past the array.
const BuiltinTableEntry kPriorityGridBuiltins[] = {
    {"ds_priority_create", WithArguments<F_ds_priority_create, 0>, 0, 1},
    {"ds_priority_destroy", WithArguments<F_ds_priority_destroy, 1>, 1, 1},
    {"ds_priority_clear", WithArguments<F_ds_priority_clear, 1>, 1, 1},
    {"ds_priority_copy", WithArguments<F_ds_priority_copy, 2>, 2, 1},
    {"ds_priority_size", WithArguments<F_ds_priority_size, 1>, 1, 1},
    {"ds_priority_empty", WithArguments<F_ds_priority_empty, 1>, 1, 1},
    {"ds_priority_add", WithArguments<F_ds_priority_add, 3>, 3, 1},
    {"ds_priority_change_priority", WithArguments<F_ds_priority_change_priority, 3>, 3, 1},
    {"ds_priority_find_priority", WithArguments<F_ds_priority_find_priority, 2>, 2, 1},
    {"ds_priority_delete_value", WithArguments<F_ds_priority_delete_value, 2>, 2, 1},
    {"ds_priority_delete_min", WithArguments<F_ds_priority_delete_min, 1>, 1, 1},
    {"ds_priority_find_min", WithArguments<F_ds_priority_find_min, 1>, 1, 1},
    {"ds_priority_delete_max", WithArguments<F_ds_priority_delete_max, 1>, 1, 1},
    {"ds_priority_find_max", WithArguments<F_ds_priority_find_max, 1>, 1, 1},
    {"ds_priority_write", WithArguments<F_ds_priority_write, 1>, 1, 1},
    {"ds_priority_read", WithArguments<F_ds_priority_read, 2>, 2, 1},

    {"ds_grid_create", WithArguments<F_ds_grid_create, 2>, 2, 1},
    {"ds_grid_destroy", WithArguments<F_ds_grid_destroy, 1>, 1, 1},
    {"ds_grid_copy", WithArguments<F_ds_grid_copy, 2>, 2, 1},
    {"ds_grid_resize", WithArguments<F_ds_grid_resize, 3>, 3, 1},
    {"ds_grid_width", WithArguments<F_ds_grid_width, 1>, 1, 1},
    {"ds_grid_height", WithArguments<F_ds_grid_height, 1>, 1, 1},
    {"ds_grid_clear", WithArguments<F_ds_grid_clear, 2>, 2, 1},
    {"ds_grid_set", WithArguments<F_ds_grid_set, 4>, 4, 1},
    {"ds_grid_get", WithArguments<F_ds_grid_get, 3>, 3, 1},
    {"ds_grid_set_pre", WithArguments<F_ds_grid_set_pre, 4>, 4, 1},
    {"ds_grid_set_post", WithArguments<F_ds_grid_set_post, 4>, 4, 1},
    {"ds_grid_add", WithArguments<F_ds_grid_add, 4>, 4, 1},
    {"ds_grid_multiply", WithArguments<F_ds_grid_multiply, 4>, 4, 1},
    {"ds_grid_set_region", WithArguments<F_ds_grid_set_region, 6>, 6, 1},
    {"ds_grid_add_region", WithArguments<F_ds_grid_add_region, 6>, 6, 1},
    {"ds_grid_multiply_region", WithArguments<F_ds_grid_multiply_region, 6>, 6, 1},
    {"ds_grid_set_disk", WithArguments<F_ds_grid_set_disk, 5>, 5, 1},
    {"ds_grid_add_disk", WithArguments<F_ds_grid_add_disk, 5>, 5, 1},
    {"ds_grid_multiply_disk", WithArguments<F_ds_grid_multiply_disk, 5>, 5, 1},
    {"ds_grid_set_grid_region", WithArguments<F_ds_grid_set_grid_region, 8>, 8, 1},
    {"ds_grid_add_grid_region", WithArguments<F_ds_grid_add_grid_region, 8>, 8, 1},
    {"ds_grid_multiply_grid_region", WithArguments<F_ds_grid_multiply_grid_region, 8>, 8, 1},
    {"ds_grid_get_sum", WithArguments<F_ds_grid_get_sum, 5>, 5, 1},
    {"ds_grid_get_max", WithArguments<F_ds_grid_get_max, 5>, 5, 1},
    {"ds_grid_get_min", WithArguments<F_ds_grid_get_min, 5>, 5, 1},
    {"ds_grid_get_mean", WithArguments<F_ds_grid_get_mean, 5>, 5, 1},
    {"ds_grid_get_disk_sum", WithArguments<F_ds_grid_get_disk_sum, 4>, 4, 1},
    {"ds_grid_get_disk_max", WithArguments<F_ds_grid_get_disk_max, 4>, 4, 1},
    {"ds_grid_get_disk_min", WithArguments<F_ds_grid_get_disk_min, 4>, 4, 1},
    {"ds_grid_get_disk_mean", WithArguments<F_ds_grid_get_disk_mean, 4>, 4, 1},
    {"ds_grid_value_exists", WithArguments<F_ds_grid_value_exists, 6>, 6, 1},
    {"ds_grid_value_x", WithArguments<F_ds_grid_value_x, 6>, 6, 1},
    {"ds_grid_value_y", WithArguments<F_ds_grid_value_y, 6>, 6, 1},
    {"ds_grid_value_disk_exists", WithArguments<F_ds_grid_value_disk_exists, 5>, 5, 1},
    {"ds_grid_value_disk_x", WithArguments<F_ds_grid_value_disk_x, 5>, 5, 1},
    {"ds_grid_value_disk_y", WithArguments<F_ds_grid_value_disk_y, 5>, 5, 1},
    {"ds_grid_shuffle", WithArguments<F_ds_grid_shuffle, 1>, 1, 1},
    {"ds_grid_write", WithArguments<F_ds_grid_write, 1>, 1, 1},
    {"ds_grid_read", WithArguments<F_ds_grid_read, 2>, 2, 1},
    {"ds_grid_sort", WithArguments<F_ds_grid_sort, 3>, 3, 1},
};

// Registers the data-structure builtins in their fixed order.
void Function_Data_Structures_Register() {
  Builtin_RegisterTable(kStackQueueListMapBuiltins);
  // The secure map builtins are registered between the two tables, which is why the entries are
  // split into two arrays instead of forming one.
  Function_SecureMap_Register();
  Builtin_RegisterTable(kPriorityGridBuiltins);
}
