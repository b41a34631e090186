#include "connection/Line.h"

ras::ConnHandle g_hRasConn = 0;
