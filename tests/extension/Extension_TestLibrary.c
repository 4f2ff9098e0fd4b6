/* A library for the external-call tests: numbers and texts in, numbers and texts out. */
#include <stdio.h>
#include <string.h>

static int g_calls;
static char g_text[256];

double ext_mix(double a, const char* s) { ++g_calls; return a * 10 + (double)strlen(s); }
const char* ext_join(const char* a, double n, const char* b) {
  ++g_calls;
  snprintf(g_text, sizeof g_text, "%s|%g|%s", a, n, b);
  return g_text;
}
const char* ext_null(void) { ++g_calls; return 0; }
double ext_weighted(double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
                    double a9, double a10, double a11, double a12, double a13, double a14, double a15, double a16) {
  ++g_calls;
  return a1 + 2 * a2 + 3 * a3 + 4 * a4 + 5 * a5 + 6 * a6 + 7 * a7 + 8 * a8 + 9 * a9 + 10 * a10 + 11 * a11 +
         12 * a12 + 13 * a13 + 14 * a14 + 15 * a15 + 16 * a16;
}
double ext_bump(void) { return ++g_calls; }
double ext_calls(void) { return g_calls; }
/* The address a text argument must carry, set by the test itself. */
static const void* g_expected;
void ext_expect(const void* address) { g_expected = address; }
double ext_is_expected(const char* address) { return address == g_expected ? 1 : 0; }
