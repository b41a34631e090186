/*
 * Decides by the hour first and looks at minutes only in the start and end hours.
 */
#include "schedule/WatchWindow.h"

bool InWatchWindow(const Settings& s, int hour, int minute) {
    if (s.StartHour == s.EndHour) return hour == s.StartHour && s.StartMin <= minute && minute < s.EndMin;

    if (hour == s.StartHour && minute >= s.StartMin) return true;
    if (hour == s.EndHour && minute < s.EndMin) return true;
    if (s.StartHour < s.EndHour) return s.StartHour < hour && hour < s.EndHour;
    // Over midnight, say 22:00 to 6:00: hour 23 passes the first test, 3 the second, 12 neither.
    return hour > s.StartHour || hour < s.EndHour;
}

bool IsEndMinute(const Settings& s, int hour, int minute) { return hour == s.EndHour && minute == s.EndMin; }
