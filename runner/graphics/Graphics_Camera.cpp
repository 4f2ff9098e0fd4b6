// Cameras, the camera manager and the default camera.
#include "graphics/Graphics_Camera.h"

#include <algorithm>
#include <cmath>

#include "code/Code_Error.h"
#include "base/Base_Flags.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "base/Base_Flags.h"
#include "script/Script_Main.h"

// Keeps the game's cameras, derives their matrices and hands the chosen camera's view and
// projection to the renderer. The manager owns the cameras and finds them by id in a list sorted
// by rising id; the free functions reach it through this global. Following a target or setting the
// view changes the plain view fields, a rebuild turns those into matrices, and Apply sends them
// on. Changes to either matrix go through UpdateDerived, which keeps the inverses, the product and
// the 2D flag in step.
CCameraManager g_CameraManager;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// An id rather than a pointer, so a destroyed default camera is simply not found; -1 means there
// is none.
int32_t g_defaultCamera = -1;

// |v| through the reciprocal square root (a length of 0 stays 0).
float Length(float x, float y, float z) {
  const float squared = x * x + y * y + z * z;
  return squared > 0.0f ? squared * Matrix_ReciprocalSqrt(squared) : 0.0f;
}

// The look-at of a centre from a distance in front of it, turned by the camera's angle.
Matrix4 LookAtCentre(float cx, float cy, float eyeZ, float angle) {
  // The camera's turn goes into the up vector: angle 0 gives (0, 1, 0) and 90 gives (-1, 0, 0).
  // The eye sits straight in front of the centre, so the view direction stays along z.
  const float radians = -angle * kDegToRad;
  const float eye[3] = {cx, cy, eyeZ}, target[3] = {cx, cy, 0.0f};
  const float up[3] = {std::sin(radians), std::cos(radians), 0.0f};
  Matrix4 view;
  Matrix_Build_LookAt(&view, eye, target, up);
  return view;
}

Matrix4 Perspective(float width, float height) {
  Matrix4 projection;
  // The sides are passed relative to the width: a 640 × 480 view gives 1 and -0.75.
  Matrix_Build_Perspective(&projection, 1.0f, -height / width, 1.0f, 32000.0f);
  return projection;
}

}  // namespace

// ---- CCamera ----

CCamera::CCamera(int32_t id) : m_id(id) {}

// The flags save inverting a matrix that did not change; the product and its inverse depend on
// both and are always redone. The view comes first in the product, so a point passes through it
// before the projection.
void CCamera::UpdateDerived(bool viewChanged, bool projectionChanged) {
  if (viewChanged) Matrix_Inverse(&m_inverseView, m_view);
  if (projectionChanged) Matrix_Inverse(&m_inverseProjection, m_projection);
  Matrix_Multiply(&m_viewProjection, m_view, m_projection);
  Matrix_Inverse(&m_inverseViewProjection, m_viewProjection);
  const float* p = m_projection.m;
  const float* v = m_view.m;
  // 2D means that depth does not affect x, y or w, and that x and y do not affect depth. A turn
  // around the z axis still passes, since v[1] and v[4] are not tested.
  m_is2D = p[11] == 0.0f && p[4] == 0.0f && p[8] == 0.0f && p[1] == 0.0f && p[9] == 0.0f && p[2] == 0.0f &&
           p[6] == 0.0f && v[2] == 0.0f && v[6] == 0.0f;
}

void CCamera::SetViewMat(const Matrix4& view) {
  m_view = view;
  UpdateDerived(true, false);
}

void CCamera::SetProjMat(const Matrix4& projection) {
  m_projection = projection;
  UpdateDerived(false, true);
}

void CCamera::Build2DView(float cx, float cy) {
  // With the eye at -16000 and clip distances 1 to 32000, depths from -15999 to 16000 are in
  // range.
  m_view = LookAtCentre(cx, cy, -16000.0f, angle);
  Matrix_Build_Ortho(&m_projection, viewWidth, viewHeight, 1.0f, 32000.0f);
  UpdateDerived(true, true);
}

void CCamera::Build3DView(float cx, float cy) {
  // The eye stands one view width away, so the distance grows with the view, unlike the fixed one
  // in 2D.
  m_view = LookAtCentre(cx, cy, -viewWidth, angle);
  m_projection = Perspective(viewWidth, viewHeight);
  UpdateDerived(true, true);
}

void CCamera::Rebuild(float cx, float cy) {
  // Element 11 feeds depth into w, so 0 marks a projection without perspective. The kind of
  // projection is kept, but matrices set by hand are replaced by ones built from the view fields.
  if (m_projection.m[11] == 0.0f)
    Build2DView(cx, cy);
  else
    Build3DView(cx, cy);
}

void CCamera::RebuildAtViewCentre() {
  Rebuild(float(double(viewX) + double(viewWidth) * 0.5), float(double(viewY) + double(viewHeight) * 0.5));
}

void CCamera::Apply() const {
  // Without perspective the view rectangle is recovered from the matrices, so it also holds for
  // matrices set directly. Clip space is 2 wide, so doubled rows of the inverse span the view's
  // width and height.
  if (m_projection.m[11] == 0.0f) {
    const float* M = m_inverseViewProjection.m;
    const float width = Length(2 * M[0], 2 * M[1], 2 * M[2]);
    const float height = Length(2 * M[4], 2 * M[5], 2 * M[6]);
    // For an unturned camera centred at x 320, m[12] is -320; with width 640 that gives -320 + 320
    // = 0 as the left edge.
    const float x = -width * 0.5f - m_view.m[12];
    const float y = -height * 0.5f - m_view.m[13];
    // The clamp keeps rounding from pushing the value outside the domain of acos. That function
    // covers just 0 to 180 degrees, so the sign of M[4] picks the other half: 90 becomes 270.
    float radians = height != 0.0f ? std::acos(std::clamp(2 * M[5] / height, -1.0f, 1.0f)) : 0.0f;
    if (2 * M[4] < 0.0f) radians = 2.0f * 3.1415927f - radians;
    GR_D3D_Set_Current_View(x, y, width, height, radians * kRadToDeg);
  }
  GR_D3D_Set_Matrix(MATRIX_VIEW, m_view);
  // The flip is made on a copy; the stored projection must stay unflipped, because the derived
  // matrices were built from it.
  Matrix4 projection = m_projection;
  if (GR_Get_Target_Y_Direction() != -1) {
    // Times diag(1, -1, 1, 1): room y grows downwards in the window.
    for (int r = 0; r < 4; ++r) projection.m[4 * r + 1] = -projection.m[4 * r + 1];
  }
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, projection);
  // Negating y reverses the winding of triangles, so culling depends on the projection just set.
  GR_D3D_Mark_Cull_Dirty();
}

void CCamera::Follow(float x, float y, float roomWidth, float roomHeight) {
  viewX = Camera_FollowAxis(viewX, viewWidth, borderX, roomWidth, speedX, x);
  viewY = Camera_FollowAxis(viewY, viewHeight, borderY, roomHeight, speedY, y);
  // The new corner is turned into a centre, which is what the rebuild takes.
  Rebuild(viewX + viewWidth * 0.5f, viewY + viewHeight * 0.5f);
}

void CCamera::RunScript(int32_t script) const {
  if (script == -1) return;
  CInstance* self = ScriptObjectMode ? Script_GlobalObject() : g_CameraManager.ScriptInstance();
  if (!self) return;
  // The event object is put back afterwards, so a script run in the middle of another event does
  // not change what that event sees.
  const int32_t savedObject = g_EventContext.object;
  Code_SetEventObject(m_id);
  RValue result{};
  result.kind = KIND_UNDEFINED;
  Script_Call(script, self, self, 0, &result, nullptr);
  RValue_Free(&result);
  Code_SetEventObject(savedObject);
}

// With view 100, size 640, border 100, position 700, room 2000 and speed 8, the position passes
// the right border (800 > 740), so the goal is 160, and the speed limit answers 108.
float Camera_FollowAxis(float view, float size, float border, float roomSize, float speed, float position) {
  float n;
  // When the borders meet or overlap there is no free zone between them, so the view centres on
  // the position.
  if (2 * border >= size)
    n = position - size * 0.5f;
  else if (position - border < view)
    n = position - border;
  else if (position + border > view + size)
    n = position + border - size;
  else
    n = view;
  // The far edge is applied after 0, so it wins when the room is smaller than the view: room 500
  // and size 640 give -140.
  n = std::max(n, 0.0f);
  if (roomSize < size + n) n = roomSize - size;
  // A negative speed means no limit, and 0 holds the view still. The limit comes last, so a view
  // outside the room moves back in steps.
  if (speed >= 0) {
    if (n < view && view - n > speed) n = view - speed;
    if (n > view && n - view > speed) n = view + speed;
  }
  return n;
}

// ---- CCameraManager ----

CCameraManager::~CCameraManager() { Clear(); }

CCamera* CCameraManager::CreateCamera() {
  // Ids rise and new cameras go to the end, which keeps the list sorted; GetCamera's early stop
  // relies on that.
  auto* camera = new CCamera(m_nextId++);
  m_cameras.push_back(camera);
  return camera;
}

CCamera* CCameraManager::GetCamera(int32_t id) {
  // Repeated lookups of one camera skip the search. The index is checked against the size before
  // use, as the list may have shrunk.
  if (m_lastIndex < m_cameras.size() && m_cameras[m_lastIndex]->GetID() == id) return m_cameras[m_lastIndex];
  for (size_t i = 0; i < m_cameras.size(); ++i) {
    const int32_t found = m_cameras[i]->GetID();
    if (found == id) {
      m_lastIndex = i;
      return m_cameras[i];
    }
    if (found > id) break;
  }
  return nullptr;
}

void CCameraManager::SetActiveCamera(int32_t id) {
  if (id == -1) {
    m_active = nullptr;
    return;
  }
  // An unknown id leaves the active camera as it was; -1 is the way to have none.
  if (CCamera* camera = GetCamera(id)) m_active = camera;
}

void CCameraManager::DestroyCamera(int32_t id) {
  CCamera* camera = GetCamera(id);
  if (!camera) return;
  // The active pointer is dropped before the camera is deleted, and the remembered index is reset
  // because erasing shifts later entries.
  if (m_active == camera) m_active = nullptr;
  m_cameras.erase(std::find(m_cameras.begin(), m_cameras.end(), camera));
  m_lastIndex = 0;
  delete camera;
}

CCamera* CCameraManager::CreateCameraFromView(const int32_t* v) {
  // The record must have at least 14 integers, since element 13 is read as the target.
  if (!v) return nullptr;
  CCamera* camera = CreateCamera();
  camera->viewX = float(v[1]);
  camera->viewY = float(v[2]);
  camera->viewWidth = float(v[3]);
  camera->viewHeight = float(v[4]);
  camera->borderX = float(v[9]);
  camera->borderY = float(v[10]);
  camera->speedX = float(v[11]);
  camera->speedY = float(v[12]);
  camera->target = v[13];
  camera->Build2DView(camera->viewX + camera->viewWidth * 0.5f, camera->viewY + camera->viewHeight * 0.5f);
  return camera;
}

CCamera* CCameraManager::CloneCamera(int32_t id) {
  const CCamera* source = GetCamera(id);
  if (!source) return nullptr;
  // The source pointer stays valid while the list grows, because the list holds pointers and the
  // cameras themselves do not move.
  CCamera* camera = CreateCamera();
  camera->viewX = source->viewX, camera->viewY = source->viewY;
  camera->viewWidth = source->viewWidth, camera->viewHeight = source->viewHeight;
  camera->speedX = source->speedX, camera->speedY = source->speedY;
  camera->borderX = source->borderX, camera->borderY = source->borderY;
  camera->angle = source->angle;
  camera->target = source->target;
  camera->beginScript = source->beginScript;
  camera->endScript = source->endScript;
  camera->updateScript = source->updateScript;
  // The setters are used rather than plain copies so that the clone's inverses, product and 2D
  // flag are worked out as well.
  camera->SetViewMat(source->GetViewMat());
  camera->SetProjMat(source->GetProjMat());
  return camera;
}

namespace {
CameraScriptInstanceLink g_scriptInstanceLink;
}  // namespace

void Camera_InstallScriptInstanceLink(const CameraScriptInstanceLink& link) { g_scriptInstanceLink = link; }

void CCameraManager::CreateScriptInstance() {
  // Does nothing when an instance is already there or no link has been installed; RunScript then
  // has no instance to use outside ScriptObjectMode.
  if (!m_scriptInstance && g_scriptInstanceLink.create) m_scriptInstance = g_scriptInstanceLink.create();
}

void CCameraManager::FreeScriptInstance() {
  if (m_scriptInstance && g_scriptInstanceLink.destroy) g_scriptInstanceLink.destroy(m_scriptInstance);
  m_scriptInstance = nullptr;
}

void CCameraManager::Clear() {
  for (CCamera* camera : m_cameras) delete camera;
  m_cameras.clear();
  // Ids start again from 0, so an id kept from before a Clear may name a different camera
  // afterwards.
  m_nextId = 0;
  m_active = nullptr;
  m_lastIndex = 0;
  FreeScriptInstance();
}

// ---- Default camera and the room's services ----

int32_t Camera_GetDefault() { return g_defaultCamera; }
void Camera_SetDefault(int32_t id) { g_defaultCamera = id; }

void Camera_ResetForGame() {
  g_CameraManager.Clear();
  // Must go along with the Clear: ids restart, and a stale default would name one of the new
  // cameras.
  g_defaultCamera = -1;
}

void Camera_CreateDefault() { g_defaultCamera = g_CameraManager.CreateCamera()->GetID(); }

int32_t Camera_CreateFromView(const int32_t* viewRecord) {
  CCamera* camera = g_CameraManager.CreateCameraFromView(viewRecord);
  return camera ? camera->GetID() : -1;
}

int32_t Camera_Clone(int32_t id) {
  CCamera* camera = g_CameraManager.CloneCamera(id);
  return camera ? camera->GetID() : -1;
}

void Camera_Destroy(int32_t id) { g_CameraManager.DestroyCamera(id); }

void SetViewCamera(float x, float y, float width, float height, float angle) {
  CCamera* camera = g_CameraManager.GetCamera(g_defaultCamera);
  if (!camera) return;
  const float cx = x + width / 2, cy = y + height / 2;
  if (camera->Is2D()) {
    camera->viewX = x, camera->viewY = y, camera->viewWidth = width, camera->viewHeight = height;
    camera->angle = angle;
    camera->Build2DView(cx, cy);
  } else {
    // The perspective branch sets the matrices directly and leaves the camera's view fields and
    // angle alone.
    camera->SetViewMat(LookAtCentre(cx, cy, -width, angle));
    camera->SetProjMat(Perspective(width, height));
    camera->Apply();
    // Apply derives the current view just for projections without perspective, so here it is given
    // explicitly.
    GR_D3D_Set_Current_View(x, y, width, height, angle);
  }
  g_CameraManager.SetActiveCamera(g_defaultCamera);
  camera->Apply();
}

bool Camera_GetMatrices(int32_t id, Matrix4* viewProjection, Matrix4* inverseViewProjection) {
  const CCamera* camera = g_CameraManager.GetCamera(id);
  if (!camera) return false;
  // Either output may be null when the caller needs only the other.
  if (viewProjection) *viewProjection = camera->GetViewProjMat();
  if (inverseViewProjection) *inverseViewProjection = camera->GetInvViewProjMat();
  return true;
}

bool Camera_GetCoveredRect(int32_t id, float* left, float* top, float* right, float* bottom) {
  *left = *top = *right = *bottom = 0;
  Matrix4 viewProjection, inverse;
  if (!Camera_GetMatrices(id, &viewProjection, &inverse)) return false;
  const float* M = inverse.m;
  bool first = true;
  for (const float nx : {-1.0f, 1.0f}) {
    for (const float ny : {-1.0f, 1.0f}) {
      // The corners are taken at clip depth 0, so the inverse's third row drops out. Dividing by w
      // undoes perspective; a w of 0 uses a factor of 1 instead.
      const float w = M[3] * nx + M[7] * ny + M[15];
      const float q = w != 0 ? 1.0f / w : 1.0f;
      const float x = (M[0] * nx + M[4] * ny + M[12]) * q;
      const float y = (M[1] * nx + M[5] * ny + M[13]) * q;
      // The first corner sets all four sides, replacing the zeros. A turned view gets the upright
      // box around it; an unturned 640 × 480 view at the origin gives 0, 0, 640, 480.
      if (first || x < *left) *left = x;
      if (first || x > *right) *right = x;
      if (first || y < *top) *top = y;
      if (first || y > *bottom) *bottom = y;
      first = false;
    }
  }
  return true;
}

bool Camera_Active_Not_2D() {
  const CCamera* active = g_CameraManager.GetActiveCamera();
  // No active camera counts as 2D here.
  return active && !active->Is2D();
}
