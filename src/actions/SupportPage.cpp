#include "actions/SupportPage.h"

#ifndef PELLOW_SUPPORT_URL
#error "PELLOW_SUPPORT_URL is set by the build"
#endif

const char kSupportPageAddress[] = PELLOW_SUPPORT_URL;
