// Values that hold a new script object.
#include "base/RValue.h"
#include "base/RValue_ScriptObject.h"
#include "base/Base_Error.h"

void RValue_SetNewObject(RValue* v) {
  // Without the installed service the value becomes undefined with a zero payload. Earlier content
  // of v is not released here.
  if (!g_ScriptObjectServices.allocObject) {
    VM_RuntimeError("script objects are not available");
    v->kind = KIND_UNDEFINED;
    v->v64 = 0;
    return;
  }
  v->obj = g_ScriptObjectServices.allocObject();
  v->kind = KIND_OBJECT;
}
