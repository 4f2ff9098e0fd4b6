// The frame step and its passes.
#include "run/Run_Step.h"

#include <bit>
#include <cmath>

#include "base/Base_Truncate.h"
#include "code/Code_Profiler.h"
#include "graphics/Graphics_Camera.h"
#include "graphics/Graphics_Stats.h"
#include "graphics/Graphics_Window.h"
#include "io/IO_Main.h"
#include "networking/Network_Main.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_EventPass.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "particle/Particle_System.h"
#include "physics/Physics_World.h"
#include "platform/Platform_Timing.h"
#include "room/Collision_Instance.h"
#include "room/Room_Draw.h"
#include "room/Room_Walk.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "base/Base_GamePath.h"
#include "run/Run_MainLoop.h"
#include "run/Run_Room.h"
#include "run/Run_RoomOps.h"
#include "run/Run_State.h"
#include "scriptobject/VM_Main.h"
#include "steam/Steam_Sdk.h"
#include "steam/Steam_PlatformServices.h"
#include "support/Support_FrameClock.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"
#include "variable/Variable_BuiltIn.h"

namespace {

// Runs one frame of the game as a fixed series of event passes. DoAStep first updates input and
// the per-instance previous values, then calls the passes one by one; a list update follows each,
// and a pending room change stops the rest of the frame. A pass takes a fresh stamp from the
// shared counter and walks the objects that have its event, so that instances with a higher stamp
// are left out. Relinking and depth changes collect in shared lists during a pass and are applied
// by UpdateActiveLists between passes.
int64_t g_previousStep = -1;

// The dispatch restricted to instances under the point.
void DispatchUnder(int32_t type, int32_t subNumber, float x, float y) {
  // The point is tested just before each event, so an instance moved by an earlier event of this
  // pass is judged at its new place.
  const uint64_t stamp = Run_NextPassStamp();
  EventPass pass(type, subNumber);
  Step_ForEachWithEvent(type, subNumber, stamp, [&](CInstance* i) {
    if (Instance_CollisionPoint(i, x, y, true)) pass.Perform(i);
  });
}

// Stores a value only when its bits differ from the field's: a frame that changes nothing leaves
// the instance's cache lines clean, so they need no writing back.
inline void Store(float& field, float value) {
  // Comparing bits instead of values still stores a change from 0 to -0, and does not rewrite a
  // NaN with the same bits.
  if (std::bit_cast<uint32_t>(field) != std::bit_cast<uint32_t>(value)) field = value;
}

// AdvanceAnimation with the Animation End event performed through the pass.
inline void AdvanceAnimationIn(EventPass& animationEnd, CInstance* instance) {
  if (!SecondGeneration) {
    Store(instance->i_imageindex, instance->i_imageindex + instance->i_imagespeed);
  } else if (GameClock.GetFps() != 0) {
    // Second generation: the sprite's playback speed over the game clock's rate scales the step.
    if (const CSprite* sprite = Sprite_Data(instance->i_spriteindex)) {
      // With a playback speed of 60, a clock rate of 30 and an image speed of 0.5, the index grows
      // by 60 / 30 * 0.5 = 1.
      const float step = float(sprite->playbackSpeed / GameClock.GetFps()) * instance->i_imagespeed;
      Store(instance->i_imageindex, instance->i_imageindex + step);
    }
  }
  // Without a sprite the count is 0: an index of 0 passes the first test below, stays as it is,
  // and Animation End is performed every step.
  const int32_t frames = instance->i_spriteindex < 0 ? 0 : instance->GetImageNumber();
  // An index beyond the integers or not a number converts as the instruction converts it.
  if (Double_ToInt32(instance->i_imageindex) >= frames) {
    // One length is taken off per step, keeping the fraction: with 4 frames, 4.25 becomes 0.25,
    // but 9 becomes 5 and wraps again next step.
    Store(instance->i_imageindex, instance->i_imageindex - float(frames));
  } else if (instance->i_imageindex < 0) {
    // Backward play wraps to the end: with 4 frames, -0.25 becomes 3.75.
    Store(instance->i_imageindex, instance->i_imageindex + float(frames));
  } else {
    return;
  }
  animationEnd.Perform(instance);
}

// Runs the list update; true when a room change ends the frame.
bool Check() {
  // The lists are brought up to date even when a room change is pending; -1 in NewRoom means that
  // none is.
  UpdateActiveLists();
  return NewRoom != -1;
}

bool HasSpriteOrMask(const CInstance* i) { return i->i_spriteindex >= 0 || i->i_maskindex >= 0; }

// True only when nothing overlaps. Touching the edge does not count: with right at 640, a box
// whose left is 640 is still inside and one at 641 is outside. An instance with neither sprite nor
// mask is judged by its position.
bool OutsideRect(CInstance* i, float left, float top, float right, float bottom) {
  if (HasSpriteOrMask(i)) {
    i->EnsureBoundingBox();
    return float(i->i_bbox.right) < left || float(i->i_bbox.left) > right || float(i->i_bbox.bottom) < top ||
           float(i->i_bbox.top) > bottom;
  }
  return i->i_x < left || i->i_x > right || i->i_y < top || i->i_y > bottom;
}

// True as soon as one side sticks out, so also when the instance is wholly outside. With right at
// 640, a box from 630 to 650 crosses but is not outside.
bool CrossesRect(CInstance* i, float left, float top, float right, float bottom) {
  if (HasSpriteOrMask(i)) {
    i->EnsureBoundingBox();
    return float(i->i_bbox.left) < left || float(i->i_bbox.right) > right || float(i->i_bbox.top) < top ||
           float(i->i_bbox.bottom) > bottom;
  }
  return i->i_x < left || i->i_x > right || i->i_y < top || i->i_y > bottom;
}

}  // namespace

void Step_Dispatch(int32_t type, int32_t subNumber) {
  const uint64_t stamp = Run_NextPassStamp();
  EventPass pass(type, subNumber);
  Step_ForEachEventArray(Object_EventList(type, subNumber),
                         [&](const ObjectInstanceArray& instances) { pass.PerformEach(instances, stamp); });
}

void UpdateActiveLists() {
  const ProfileSample sample(kProfileMarker, kMarkerUpdateActiveLists);
  for (int32_t n = 0; n < Run_RelinkList.count; ++n) Run_RelinkList.items[n]->RelinkLists();
  Run_RelinkList.Clear();
  if (Run_Room && Run_DepthChangeList.count) {
    // Only the active list keeps depth order: an instance in it that stays active is taken out and
    // put back (one waiting to move to the other list is left to the list pass below).
    int32_t resorted = 0;
    // The instances to re-sort are packed into the front of the same list. The write index never
    // passes the read index, so no unread entry is lost.
    for (int32_t n = 0; n < Run_DepthChangeList.count; ++n) {
      CInstance* i = Run_DepthChangeList.items[n];
      if (i->m_roomList != InstanceRoomList::kActive || i->i_deactivated) continue;
      Run_Room->Unlink(i);
      Run_DepthChangeList.items[resorted++] = i;
    }
    // Insertion starts only after all of them are unlinked, so none is placed by comparing it with
    // another whose changed depth has not been sorted yet.
    for (int32_t n = 0; n < resorted; ++n) Run_Room->InsertActive(Run_DepthChangeList.items[n]);
  }
  // Cleared without a room too, so that no instance pointer is carried over to a later update.
  Run_DepthChangeList.Clear();
  if (g_RoomOps.activationsPending && g_RoomOps.activationsPending() && g_RoomOps.processActivations)
    g_RoomOps.processActivations(Run_Room);
}

void HandleStep(int32_t subNumber) {
  const ProfileSample sample(kProfileMarker, kMarkerHandleStep);
  Step_Dispatch(EVENT_STEP, subNumber);
}

void HandleAlarm() {
  const ProfileSample sample(kProfileMarker, kMarkerHandleAlarm);
  // One stamp serves all alarms, so an instance made by one alarm's event does not start counting
  // its later alarms in the same frame.
  const uint64_t stamp = Run_NextPassStamp();
  for (int32_t alarm = 0; alarm < INSTANCE_ALARM_COUNT; ++alarm) {
    const EventObjectList& list = Object_EventList(EVENT_ALARM, alarm);
    // Counting happens only through the event lists: an alarm that no object handles keeps its
    // value.
    if (list.count == 0) continue;
    EventPass pass(EVENT_ALARM, alarm);
    // A set alarm counts down; it fires when it reaches zero.
    auto countDown = [alarm](CInstance* i) {
      const int32_t value = i->i_timer[alarm];
      if (value < 0) return false;
      // Stored before the event runs, so the event can set its own alarm again. A value of 2
      // becomes 1 silently, 1 becomes 0 and fires, 0 becomes -1 without firing, and negative
      // values stay.
      i->i_timer[alarm] = value - 1;
      return value - 1 == 0;
    };
    Step_ForEachEventArray(list, [&](const ObjectInstanceArray& instances) {
      pass.PerformEach(instances, stamp, countDown, kInstanceAlarmFields);
    });
  }
}

void HandleKeyboard() {
  bool anyHeld = false, anyPressed = false, anyReleased = false;
  for (int32_t key = 8; key <= 255; ++key) {
    const bool pressed = IO_KeyPressed(key);
    // A key pressed and let go within one frame may no longer be down; testing pressed as well
    // still gives it a keyboard event.
    if (IO_KeyDown(key) || pressed) {
      anyHeld = true;
      Step_Dispatch(EVENT_KEYBOARD, key);
    }
    if (pressed) {
      anyPressed = true;
      Step_Dispatch(EVENT_KEYPRESS, key);
    }
    if (IO_KeyReleased(key)) {
      anyReleased = true;
      Step_Dispatch(EVENT_KEYRELEASE, key);
    }
  }
  // Sub-numbers 1 and 0 stand for any key and no key. They lie below the first key code of the
  // loop, so they cannot clash with a real key, and one of the two is dispatched every frame.
  Step_Dispatch(EVENT_KEYBOARD, anyHeld ? 1 : 0);
  Step_Dispatch(EVENT_KEYPRESS, anyPressed ? 1 : 0);
  Step_Dispatch(EVENT_KEYRELEASE, anyReleased ? 1 : 0);
}

void HandleMouse() {
  const ProfileSample sample(kProfileMarker, kMarkerHandleMouse);
  if (!WindowVisible) return;
  const float x = float(GR_Window_Views_Mouse_Get_X(0));
  const float y = float(GR_Window_Views_Mouse_Get_Y(0));
  bool anyDown = false;
  for (int32_t b = 0; b < 3; ++b) {
    // Buttons count from 1 for the input calls and from 0 in the event sub-numbers. Sub-numbers 0
    // to 2 need the mouse over the instance, 50 to 52 do not.
    if (IO_ButtonDown(b + 1, 0) || IO_ButtonPressed(b + 1, 0)) {
      anyDown = true;
      DispatchUnder(EVENT_MOUSE, b, x, y);
      Step_Dispatch(EVENT_MOUSE, 50 + b);
    }
  }
  if (!anyDown) DispatchUnder(EVENT_MOUSE, 3, x, y);
  for (int32_t b = 0; b < 3; ++b) {
    if (!IO_ButtonPressed(b + 1, 0)) continue;
    DispatchUnder(EVENT_MOUSE, 4 + b, x, y);
    // Sent once per pressed button, so two buttons pressed in the same frame perform it twice.
    Step_Dispatch(EVENT_MOUSE, 12);
    Step_Dispatch(EVENT_MOUSE, 53 + b);
  }
  for (int32_t b = 0; b < 3; ++b) {
    if (!IO_ButtonReleased(b + 1, 0)) continue;
    DispatchUnder(EVENT_MOUSE, 7 + b, x, y);
    Step_Dispatch(EVENT_MOUSE, 13);
    Step_Dispatch(EVENT_MOUSE, 56 + b);
  }
  // Enter and leave: each instance's mouse-over state is updated once in this pass.
  const uint64_t stamp = Run_NextPassStamp();
  for (int32_t sub : {10, 11}) {
    // Marked, inactive and already updated instances are skipped.
    Step_ForEachWithEvent(EVENT_MOUSE, sub, stamp, [&](CInstance* i) {
      const int32_t old = i->m_mouseState & 3;
      const int32_t now = Instance_CollisionPoint(i, x, y, true) ? 1 : 2;
      // The low two bits hold 1 for over and 2 for not over, the next two the bits that changed.
      // From 2 to 1 gives 1 | (3 << 2) = 13, which the enter test accepts; from 1 to 1 gives 1,
      // which neither test accepts.
      i->m_mouseState = now | ((now ^ old) << 2);
      // Lifts the instance above this pass's stamp. Without it an object with both events would be
      // updated twice, and the second update would find no change and wipe out the first.
      i->SetPassStamp(stamp + 1);
    });
  }
  const uint64_t enterStamp = Run_NextPassStamp();
  EventPass enter(EVENT_MOUSE, 10);
  Step_ForEachWithEvent(EVENT_MOUSE, 10, enterStamp, [&](CInstance* i) {
    // All states are settled before the first enter event, so events that move instances cannot
    // alter who enters or leaves this frame.
    if ((i->m_mouseState & 3) == 1 && (i->m_mouseState & 0x4)) enter.Perform(i);
  });
  const uint64_t leaveStamp = Run_NextPassStamp();
  EventPass leave(EVENT_MOUSE, 11);
  Step_ForEachWithEvent(EVENT_MOUSE, 11, leaveStamp, [&](CInstance* i) {
    if ((i->m_mouseState & 3) == 2 && (i->m_mouseState & 0x8)) leave.Perform(i);
  });
  if (IO_WheelUp()) Step_Dispatch(EVENT_MOUSE, 60);
  if (IO_WheelDown()) Step_Dispatch(EVENT_MOUSE, 61);
}

void HandleOther() {
  const ProfileSample sample(kProfileMarker, kMarkerHandleOther);
  if (!Run_Room) return;
  const float width = float(Run_Room->width), height = float(Run_Room->height);
  // Outside room: performed when the instance has just gone outside.
  uint64_t stamp = Run_NextPassStamp();
  EventPass outsideRoom(EVENT_OTHER, 0);
  Step_ForEachWithEvent(EVENT_OTHER, 0, stamp, [&](CInstance* i) {
    const bool outside = OutsideRect(i, 0, 0, width, height);
    const bool was = i->m_wasOutside;
    i->m_wasOutside = outside;
    // Fires on the change only, while the boundary event below repeats every frame as long as the
    // instance crosses the edge.
    if (outside && !was) outsideRoom.Perform(i);
  });
  stamp = Run_NextPassStamp();
  EventPass boundary(EVENT_OTHER, 1);
  Step_ForEachWithEvent(EVENT_OTHER, 1, stamp, [&](CInstance* i) {
    if (CrossesRect(i, 0, 0, width, height)) boundary.Perform(i);
  });
  if (!Run_Room->viewsEnabled) return;
  for (int32_t v = 0; v < 8; ++v) {
    const RoomView& view = Run_Room->views[v];
    if (!view.visible) continue;
    // Second generation: the rectangle the view's camera covers (empty at the origin without the
    // camera); first generation: the view rectangle rounded to whole pixels.
    float left = 0, top = 0, right = 0, bottom = 0;
    if (SecondGeneration) {
      Camera_GetCoveredRect(view.camera, &left, &top, &right, &bottom);
    } else {
      left = float(Double_ToInt32(std::nearbyint(double(view.xview))));
      top = float(Double_ToInt32(std::nearbyint(double(view.yview))));
      // The sum is rounded, not its parts: 10.4 + 100.4 gives 111, where rounding each first would
      // give 110.
      right = float(Double_ToInt32(std::nearbyint(double(view.xview) + double(view.wview))));
      bottom = float(Double_ToInt32(std::nearbyint(double(view.yview) + double(view.hview))));
    }
    stamp = Run_NextPassStamp();
    EventPass outsideView(EVENT_OTHER, 40 + v);
    Step_ForEachWithEvent(EVENT_OTHER, 40 + v, stamp, [&](CInstance* i) {
      // No earlier state is kept for views, so this repeats each frame the instance is outside.
      if (OutsideRect(i, left, top, right, bottom)) outsideView.Perform(i);
    });
    stamp = Run_NextPassStamp();
    EventPass viewBoundary(EVENT_OTHER, 50 + v);
    Step_ForEachWithEvent(EVENT_OTHER, 50 + v, stamp, [&](CInstance* i) {
      if (CrossesRect(i, left, top, right, bottom)) viewBoundary.Perform(i);
    });
  }
}

void HandleTimeLines() {
  if (!Run_Room) return;
  const uint64_t stamp = Run_NextPassStamp();
  for (CInstance* i = Run_Room->active.first; i;) {
    CInstance* next = i->m_next;
    CTimeLine* timeline = TimeLine_Exists(i->i_timelineindex) ? TimeLine_Data(i->i_timelineindex) : nullptr;
    if (i->IsEligible() && i->m_passStamp <= stamp && i->i_timelinerunning && timeline &&
        timeline->GetMomentCount() > 0) {
      // Copied before any moment runs, because a moment may change the position or speed while the
      // loops still need the old values.
      const float p = i->i_timelineposition, s = i->i_timelinespeed, q = i->i_timelinepositionprevious;
      const int32_t index = i->i_timelineindex;
      // At speed 0 a position changed by hand still performs the moments between the previous
      // position and the new one; an unchanged position gives an empty range.
      if (s == 0) {
        for (int32_t m = timeline->FindMoment(q), end = timeline->FindMoment(p); m < end; ++m)
          PerformTimelineMoment(i, i, index, m);
      } else if (s > 0) {
        // The end index is left out and becomes the start index of the next step, so a moment on
        // the border is performed once.
        for (int32_t m = timeline->FindMoment(p), end = timeline->FindMoment(p + s); m < end; ++m)
          PerformTimelineMoment(i, i, index, m);
      } else {
        for (int32_t m = timeline->FindMomentAtOrBefore(p), end = timeline->FindMoment(p + s); m > end && m >= 0; --m)
          PerformTimelineMoment(i, i, index, m);
      }
      // The moments may have changed or deleted the timeline.
      if (i->i_timelineposition == p) i->i_timelineposition = p + s;
      i->i_timelinepositionprevious = p;
      timeline = TimeLine_Exists(index) ? TimeLine_Data(index) : nullptr;
      if (i->i_timelineloop && timeline && timeline->GetMomentCount() > 0) {
        const float last = float(timeline->GetMomentTime(timeline->GetMomentCount() - 1));
        // A position equal to the last moment does not wrap yet, since that moment is performed in
        // the next step. With the last at 10 and speed 1, 10 stays and 11 becomes 0; the overshoot
        // is dropped.
        if (s >= 0 && i->i_timelineposition > last)
          i->i_timelineposition = 0;
        else if (s < 0 && i->i_timelineposition < 0)
          i->i_timelineposition = last;
      }
    }
    i = next;
  }
}

bool HandleInstanceMovement(bool anyPath) {
  const ProfileSample sample(kProfileMarker, kMarkerHandleInstanceMovement);
  if (!Run_Room) return false;
  // With a physics world the loop below is skipped entirely, and the true result makes DoAStep
  // leave out the collision pass.
  if (Run_Room->physicsWorld) {
    Physics_StepWorld(Run_Room->physicsWorld, int32_t(Mainloop_FrameRate(false)), anyPath);
    return true;
  }
  const uint64_t stamp = Run_NextPassStamp();
  // Every instance of the active list moves, one marked for destruction too; only the End Of Path
  // event skips instances made during the pass.
  Room_WalkActive(Run_Room, kInstancePassFields, kInstanceAlarmFields, [stamp](CInstance* i) {
    // The calls are skipped where they would change nothing: no friction on a moving instance
    // and no gravity, no path, no new position.
    if ((i->i_friction != 0 && i->i_speed != 0) || i->i_gravity != 0) i->ApplyFrictionAndGravity();
    if (i->i_pathindex >= 0 && i->AdvancePath() && i->m_passStamp <= stamp) PerformInstanceEvent(i, i, EVENT_OTHER, 8);
    // Speeds are read after friction, path and End Of Path event, so a speed set by that event
    // moves the instance in this same frame.
    const float x = i->i_x + i->i_hspeed, y = i->i_y + i->i_vspeed;
    if (x != i->i_x || y != i->i_y) i->SetPosition(x, y);
  });
  return false;
}

void AdvanceAnimation(CInstance* instance) {
  EventPass animationEnd(EVENT_OTHER, 7);
  AdvanceAnimationIn(animationEnd, instance);
}

void DoAStep() {
  const int64_t now = Timing_Time();
  // The start value -1 marks that no step has run yet, which gives a delta of 0 instead of a huge
  // one.
  Variable_SetDeltaTime(g_previousStep < 0 ? 0 : now - g_previousStep);
  g_previousStep = now;

  GR_Timing_Begin(0xFF808080u, "Garbage Collector");
  if (ScriptObjectMode) VM_CollectGarbage(nullptr);
  GR_Timing_End();

  ProcessQueuedLoad();

  GR_Timing_Begin(0xFF00FF00u, "IO&Varn");
  // Must come before the passes, which read the key and button states of this frame.
  IO_Update();
  PlatformServices_Tick();
  GR_Timing_End();

  GR_Timing_Begin(0xFF0000FFu, "Update");
  // Gathered in the walk below, before Begin Step: a timeline first started in a later pass waits
  // until the next frame if no other was running.
  bool anyTimeline = false, anyPath = false;
  if (Run_Room) {
    EventPass animationEnd(EVENT_OTHER, 7);
    Room_WalkActive(Run_Room, kInstancePassFields, kInstanceAlarmFields, [&](CInstance* i) {
      // Previous values are taken before any pass can move the instance.
      Store(i->i_xprevious, i->i_x);
      Store(i->i_yprevious, i->i_y);
      Store(i->i_pathpositionprevious, i->i_pathposition);
      AdvanceAnimationIn(animationEnd, i);
      anyTimeline = anyTimeline || i->i_timelinerunning;
      anyPath = anyPath || i->i_pathindex >= 0;
    });
    if (g_RoomOps.layersUpdate) g_RoomOps.layersUpdate(Run_Room);
  }
  bool physicsRan = false;
  bool ended = false;
  auto pass = [&](auto run) {
    if (ended) return;
    run();
    // Once set, the remaining passes do nothing, so no event of the old room runs after a room
    // change was asked for.
    ended = Check();
  };
  // Step sub-number 1 runs before input, 0 after it and before movement, and 2 after collisions.
  pass([] { HandleStep(1); });
  pass([] {
    Network_Poll();
    Steam_ProcessCallbacks();
  });
  if (anyTimeline) pass([] { HandleTimeLines(); });
  pass([] { HandleAlarm(); });
  pass([] { HandleKeyboard(); });
  pass([] { HandleMouse(); });
  pass([] { HandleStep(0); });
  pass([&] { physicsRan = HandleInstanceMovement(anyPath); });
  pass([] { HandleOther(); });
  pass([] { HandleAsyncEvents(); });
  if (!physicsRan)
    pass([] {
      const ProfileSample sample(kProfileMarker, kMarkerHandleCollision);
      if (g_RoomOps.handleCollision) g_RoomOps.handleCollision();
    });
  pass([] { HandleStep(2); });
  if (!ended) {
    const ProfileSample sample(kProfileMarker, kMarkerParticleUpdate);
    ParticleSystem_UpdateAll();
  }
  GR_Timing_End();
  // A frame cut short by a room change is neither drawn nor scrolled, and does not count in
  // roomFrameCounter.
  if (ended) return;

  GR_Timing_Begin(0xFF00FFFFu, "Draw");
  GR_Window_Update();
  // Marked instances leave the room before drawing starts.
  if (Run_Room) g_RoomOps.removeMarked(Run_Room);
  if (g_Game.DrawEventsEnabled) {
    DrawRoom();
    UpdateActiveLists();
  }
  GR_Timing_End();

  GR_Timing_Begin(0xFF008080u, "Scroll");
  if (Run_Room) g_RoomOps.scrollBackgrounds(Run_Room);
  UpdateActiveLists();
  g_Game.roomFrameCounter++;
  GR_Timing_End();
}

void Step_FreeLists() {
  // The next step, if one follows, then reports a delta of 0 again.
  g_previousStep = -1;
  Room_ActiveOrderFree();
}
