// What ending the session was asked for, for tests that prove the calls
// inert; not for the programs above win32/.
#pragma once

#include <vector>

#include "windows.h"

namespace win32::power {

struct Request {
  UINT flags = 0;
  DWORD reason = 0;
  bool carriedOut = false;  // only with VORELPACK_ALLOW_POWER=1
};

// Every ExitWindowsEx call of the process, oldest first.
const std::vector<Request>& Requests();
// Forgets the requests and disables every privilege.
void Reset();

}  // namespace win32::power
