// The line the program holds.
#pragma once

#include "connection/RasApi.h"

// Handle of the current dial-up connection; 0 when there is none. The one
// global of the program: the crash guard reads it to hang the line up when
// the program dies.
extern ras::ConnHandle g_hRasConn;
