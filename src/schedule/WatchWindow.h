// The daily watch window: the one rule every caller uses to decide whether a
// time of day lies inside it, and whether it is the end minute.
#pragma once

#include "settings/Settings.h"

// True when hour:minute lies inside the window of s. The start minute is in,
// the end minute is out; a start hour after the end hour runs over midnight,
// and a window within one hour never wraps. Values are compared as read, so
// an unset time (99) matches no hour.
bool InWatchWindow(const Settings& s, int hour, int minute);

// True at the end minute itself, which InWatchWindow always leaves out.
bool IsEndMinute(const Settings& s, int hour, int minute);
