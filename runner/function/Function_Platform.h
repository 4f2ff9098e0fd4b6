// The platform-service builtin family ("Varn.."): the services a host platform may offer (achievements,
// cloud files, advertising, social networks, console services) and the queries about the machine,
// the links, digests and encodings, the GUI size, pointer devices and the application surface. One
// registration table in Function_Platform.cpp; the link and digest builtins live in
// Function_PlatformWeb.cpp, the GUI and pointer ones in Function_PlatformDisplay.cpp.
#pragma once
#include <cstdint>
#include <string>

#include "base/RValue.h"

class CInstance;

// Starts the platform services (achievement queue and its cache file, the platform's answer on an
// achievement service), then registers the family's 343 rows.
void PlatformServices_Init();

// The completion a platform's cloud hook gives the request it makes: Other event 67 with the map of
// "id", "errorString", "resultString", "status" and "description".
struct HTTP_REQ_CONTEXT;
int32_t Cloud_OnComplete(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex);

// The map of os_get_info: the OpenGL strings; its index (the caller owns it).
int32_t Platform_GetInfoMap();

// ---- Links, digests, encodings and analytics ----

// The checks and the opening of url_open: real 0; a text with a scheme opens when it is http, https
// or mailto; a text without one names a saved or included file, opened as the runner's own file URL.
void F_UrlOpen(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_UrlOpenExt(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_UrlGetDomain(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_Base64Encode(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_Base64Decode(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_Md5StringUtf8(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_Md5StringUnicode(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_Md5File(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_Sha1StringUtf8(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_Sha1StringUnicode(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_Sha1File(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_AnalyticsEvent(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_AnalyticsEventExt(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);

// The file URL of a mapped absolute path: "file://" and the path, percent-encoded except for
// unreserved characters and "/".
std::string Platform_FileUrl(const std::string& path);
// The MD5 or SHA-1 text of a file read in blocks (memory independent of its size); false when the
// file cannot be opened.
bool Platform_Md5OfPath(const std::string& path, char out[33]);
bool Platform_Sha1OfPath(const std::string& path, char out[41]);

// ---- GUI size, pointer devices and the application surface ----

void F_DisplayGetDpiX(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DisplayGetDpiY(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DisplaySetGuiSize(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DisplaySetGuiMaximise(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DisplayGetGuiWidth(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DisplayGetGuiHeight(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DeviceMouseX(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DeviceMouseY(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DeviceMouseRawX(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DeviceMouseRawY(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DeviceMouseXToGui(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DeviceMouseYToGui(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DeviceMouseCheckButton(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DeviceMouseCheckButtonPressed(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_DeviceMouseCheckButtonReleased(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_AppSurfaceDrawEnable(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_AppSurfaceEnable(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_AppSurfaceIsEnabled(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
void F_AppGetPosition(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);
