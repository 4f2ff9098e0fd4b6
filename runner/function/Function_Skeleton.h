// The skeleton side of the instance code, for the start-up step to install: an instance's own
// skeleton state (made on first use), its Animation Update event, and the collision tests of an
// instance whose sprite is a skeleton sprite, posed at its image index (truncated), place, scales
// and angle against its bounding-box attachments.
#pragma once

class CInstance;
struct InstanceBBox;
struct PlacedMask;
struct CSkeletonInstance;

CSkeletonInstance* Skeleton_InstanceState(CInstance* instance);
void Skeleton_InstanceAnimationUpdate(CInstance* instance);
bool Skeleton_InstanceBox(CInstance* instance, InstanceBBox* out);
bool Skeleton_InstancePoint(CInstance* instance, float x, float y);
bool Skeleton_InstanceRectangle(CInstance* instance, float x1, float y1, float x2, float y2);
bool Skeleton_InstanceEllipse(CInstance* instance, float x1, float y1, float x2, float y2);
bool Skeleton_InstanceLine(CInstance* instance, float x1, float y1, float x2, float y2);
bool Skeleton_InstanceMask(CInstance* instance, const PlacedMask& other);
bool Skeleton_Instances(CInstance* a, CInstance* b);
