// The support page, opened from the tray menu and the About box.
#pragma once

// The address; a setting of the build.
extern const char kSupportPageAddress[];
