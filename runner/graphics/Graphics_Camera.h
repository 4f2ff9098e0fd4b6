// Cameras of second-generation games: each owns a view and a projection matrix, the rectangle of the
// room it shows, how it follows an instance, and three optional scripts. One manager holds them by
// ascending id (ids are never reused). The default camera serves drawing without views.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics_api/GraphicsAPI_Matrix.h"

class CInstance;

class CCamera {
 public:
  explicit CCamera(int32_t id);

  int32_t GetID() const { return m_id; }

  // Store the matrix, then bring its inverse, the view-projection, its inverse and the 2D flag up to
  // date (a singular matrix keeps the previous inverse).
  void SetViewMat(const Matrix4& view);
  void SetProjMat(const Matrix4& projection);
  const Matrix4& GetViewMat() const { return m_view; }
  const Matrix4& GetProjMat() const { return m_projection; }
  const Matrix4& GetViewProjMat() const { return m_viewProjection; }
  const Matrix4& GetInvViewMat() const { return m_inverseView; }
  const Matrix4& GetInvProjMat() const { return m_inverseProjection; }
  const Matrix4& GetInvViewProjMat() const { return m_inverseViewProjection; }

  // View and projection from the view rectangle around a centre: orthographic, or perspective.
  void Build2DView(float cx, float cy);
  void Build3DView(float cx, float cy);
  // Build2DView or Build3DView as the projection is (element 11 zero: orthographic).
  void Rebuild(float cx, float cy);
  // Rebuild around the centre of the view rectangle.
  void RebuildAtViewCentre();
  // Makes the matrices current for drawing; an orthographic camera also sets the current view.
  void Apply() const;
  // Follows a target at (x, y) within the borders, inside the room, at most the speed per call, and
  // rebuilds the matrices around the new rectangle.
  void Follow(float x, float y, float roomWidth, float roomHeight);
  // Runs one of the camera's scripts (-1: nothing) with the camera as the event object.
  void RunScript(int32_t script) const;

  bool Is2D() const { return m_is2D; }
  bool IsViewDirty() const { return m_viewDirty; }
  void SetViewDirty(bool dirty) { m_viewDirty = dirty; }

  float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
  float speedX = 0, speedY = 0, borderX = 0, borderY = 0;
  float angle = 0;
  int32_t target = -1;
  int32_t beginScript = -1, endScript = -1, updateScript = -1;

 private:
  void UpdateDerived(bool viewChanged, bool projectionChanged);

  int32_t m_id;
  Matrix4 m_projection = Matrix4::Identity(), m_view = Matrix4::Identity(), m_viewProjection{};
  Matrix4 m_inverseProjection = Matrix4::Identity(), m_inverseView = Matrix4::Identity(), m_inverseViewProjection{};
  bool m_is2D = true;
  bool m_viewDirty = false;
};

class CCameraManager {
 public:
  CCameraManager() = default;
  ~CCameraManager();
  CCameraManager(const CCameraManager&) = delete;
  CCameraManager& operator=(const CCameraManager&) = delete;

  CCamera* CreateCamera();
  // The camera of an id, or null (a destroyed camera's id stays refused).
  CCamera* GetCamera(int32_t id);
  CCamera* GetActiveCamera() const { return m_active; }
  // -1 clears the active camera; an id without a camera leaves it as it is.
  void SetActiveCamera(int32_t id);
  void DestroyCamera(int32_t id);
  // From a room file's view record (visible, view x, y, w, h, port x, y, w, h, border x, y, speed x,
  // y, object); null for no record.
  CCamera* CreateCameraFromView(const int32_t* viewRecord);
  // A copy with a new id; null when the id has no camera.
  CCamera* CloneCamera(int32_t id);
  // The bare instance the camera scripts run with: made at room start when there is none, destroyed
  // at room end, so what a script sets on it does not reach a later room.
  void CreateScriptInstance();
  void FreeScriptInstance();
  // That instance, null outside a room (a camera script then does not run).
  CInstance* ScriptInstance() const { return m_scriptInstance; }
  // Frees every camera and starts the ids from 0 again (a new game).
  void Clear();
  int32_t NextId() const { return m_nextId; }

 private:
  std::vector<CCamera*> m_cameras;  // ascending ids
  int32_t m_nextId = 0;
  CCamera* m_active = nullptr;
  CInstance* m_scriptInstance = nullptr;
  size_t m_lastIndex = 0;
};

extern CCameraManager g_CameraManager;

// How the bare instance of the camera scripts is made and destroyed; the instances sit above the
// cameras, so start-up installs these. Until then (and for a null member) no instance is made and a
// camera script does not run.
struct CameraScriptInstanceLink {
  CInstance* (*create)() = nullptr;
  void (*destroy)(CInstance* instance) = nullptr;
};
void Camera_InstallScriptInstanceLink(const CameraScriptInstanceLink& link);

// The camera through which drawing without views sets its view (-1 before a game is loaded).
int32_t Camera_GetDefault();
void Camera_SetDefault(int32_t id);
// A new game: the manager is emptied and there is no default camera.
void Camera_ResetForGame();
// At load of a second-generation game: a camera made through the manager becomes the default camera
// (id 0 after Camera_ResetForGame).
void Camera_CreateDefault();

// One axis of a followed view: the new view position for a target position within the border, kept
// inside the room (a room smaller than the view gives a negative position) and moved at most `speed`
// (negative: no limit).
float Camera_FollowAxis(float view, float size, float border, float roomSize, float speed, float position);

// ---- Services of the room code ----
// A camera for a room view read from the file; its id, or -1.
int32_t Camera_CreateFromView(const int32_t* viewRecord);
int32_t Camera_Clone(int32_t id);  // -1 when the id has no camera
void Camera_Destroy(int32_t id);
// View and projection through the default camera, which becomes the active one.
void SetViewCamera(float x, float y, float width, float height, float angle);
// A camera's view-projection and its inverse; false when the id names no camera.
bool Camera_GetMatrices(int32_t camera, Matrix4* viewProjection, Matrix4* inverseViewProjection);
// The axis-aligned rectangle of the room that a camera covers (the corners of its view brought back
// through the inverse view-projection); false, and an empty rectangle at the origin, when the id
// names no camera.
bool Camera_GetCoveredRect(int32_t camera, float* left, float* top, float* right, float* bottom);
// True when a camera is active and it is not a 2D camera.
bool Camera_Active_Not_2D();
