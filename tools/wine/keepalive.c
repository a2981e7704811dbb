/* Keeps the headless Wine desktop of the test prefix alive while the tests run.
 *
 * Without a window open, Wine's desktop process shuts down whenever the prefix goes idle
 * and is started again from inside the next test program; CTest then waits on the
 * helper's inherited output pipe after each test. A message-only window held open for
 * the whole run avoids that. scripts/wine-env.sh starts this program in the background
 * and "wineserver -k" ends it together with everything else in the prefix. */
#include <windows.h>

int main(void) {
  HWND window = CreateWindowExW(0, L"STATIC", L"kx-keepalive", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
  if (window == NULL) return 1;
  MSG message;
  while (GetMessageW(&message, NULL, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
