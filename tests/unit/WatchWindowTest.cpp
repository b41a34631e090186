/*
 * Checks which minutes of the day fall inside a watch window and which one is its end minute.
 * Window builds the settings, and InWatchWindow and IsEndMinute are asked about chosen times or
 * about whole ranges of them. The start minute is inside and the end minute is outside, and a
 * window whose start hour is later than its end hour runs over midnight.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schedule/WatchWindow.h"

namespace {

Settings Window(int sh, int sm, int eh, int em) {
    Settings s;
    s.StartHour = sh;
    s.StartMin = sm;
    s.EndHour = eh;
    s.EndMin = em;
    return s;
}

struct Probe {
    int hour, minute;
    bool in;
};

struct WindowCase {
    const char* name;
    Settings window;
    std::vector<Probe> probes;
};

// Pads the minute only, so 9 and 5 read "9:05" in a failure message.
std::string Hm(int h, int m) { return std::to_string(h) + ":" + (m < 10 ? "0" : "") + std::to_string(m); }

}  // namespace

// The hours decide whether a window wraps: 18:00-17:59 covers all but one minute of the day, while
// 10:45-10:15 stays within one hour and is empty. An unset start of 99:99 with an end of 5:00 also
// wraps. No real time reaches 99:99, so only the part from 0:00 to 4:59 is left.
TEST(WatchWindow, TellingCases) {
    const std::vector<WindowCase> cases = {
        {"9:00-17:00", Window(9, 0, 17, 0),
         {{8, 59, false}, {9, 0, true}, {12, 30, true}, {16, 59, true}, {17, 0, false}, {17, 30, false}}},
        {"8:40-9:20", Window(8, 40, 9, 20), {{8, 39, false}, {8, 40, true}, {9, 0, true}, {9, 19, true}, {9, 20, false}}},
        {"22:30-6:15", Window(22, 30, 6, 15),
         {{22, 29, false}, {22, 30, true}, {23, 59, true}, {0, 0, true}, {6, 14, true}, {6, 15, false}, {12, 0, false}}},
        {"23:50-0:10", Window(23, 50, 0, 10), {{23, 49, false}, {23, 50, true}, {0, 9, true}, {0, 10, false}}},
        {"10:15-10:45", Window(10, 15, 10, 45),
         {{10, 14, false}, {10, 15, true}, {10, 44, true}, {10, 45, false}, {11, 20, false}}},
        {"10:45-10:15 is empty, not nearly a day", Window(10, 45, 10, 15),
         {{10, 10, false}, {10, 30, false}, {10, 50, false}, {3, 0, false}}},
        {"6:00-6:00", Window(6, 0, 6, 0), {{6, 0, false}, {5, 59, false}, {12, 0, false}}},
        {"0:00-0:00, the first-start settings", Window(0, 0, 0, 0), {{0, 0, false}, {12, 0, false}, {23, 59, false}}},
        {"0:00-23:59", Window(0, 0, 23, 59), {{0, 0, true}, {12, 0, true}, {23, 58, true}, {23, 59, false}}},
        {"all four keys missing", Window(99, 99, 99, 99), {{0, 0, false}, {12, 0, false}, {23, 59, false}}},
        {"start keys missing, end 5:00", Window(99, 99, 5, 0),
         {{0, 0, true}, {4, 59, true}, {5, 0, false}, {12, 0, false}}},
        {"one minute, 7:00-7:01", Window(7, 0, 7, 1), {{6, 59, false}, {7, 0, true}, {7, 1, false}}},
        {"18:00-17:59, starts right after its end", Window(18, 0, 17, 59),
         {{17, 58, true}, {17, 59, false}, {18, 0, true}, {3, 0, true}}},
    };
    for (const WindowCase& c : cases) {
        for (const Probe& p : c.probes) {
            EXPECT_EQ(InWatchWindow(c.window, p.hour, p.minute), p.in) << c.name << " at " << Hm(p.hour, p.minute);
        }
    }
}

// The two functions have to agree for empty windows too: the end minute is reported even when
// nothing lies inside, as with 6:00-6:00.
TEST(WatchWindow, EndMinuteIsOutsideAndIsTheEndMinute) {
    const Settings windows[] = {Window(9, 0, 17, 0),   Window(8, 40, 9, 20),  Window(22, 30, 6, 15),
                                Window(23, 50, 0, 10), Window(10, 15, 10, 45), Window(10, 45, 10, 15),
                                Window(6, 0, 6, 0),    Window(0, 0, 0, 0),    Window(0, 0, 23, 59),
                                Window(7, 0, 7, 1),    Window(18, 0, 17, 59)};
    for (const Settings& w : windows) {
        const std::string name = Hm(w.StartHour, w.StartMin) + "-" + Hm(w.EndHour, w.EndMin);
        EXPECT_TRUE(IsEndMinute(w, w.EndHour, w.EndMin)) << name;
        EXPECT_FALSE(InWatchWindow(w, w.EndHour, w.EndMin)) << name;
        // The modulo keeps the probe a real time: an end of 23:59 is tried against 23:00 here and
        // against 0:59 below.
        EXPECT_FALSE(IsEndMinute(w, w.EndHour, (w.EndMin + 1) % 60)) << name;
        EXPECT_FALSE(IsEndMinute(w, (w.EndHour + 1) % 24, w.EndMin)) << name;
    }
}

// Comparing hours alone would let 17:30 count as inside, so all sixty minutes of the end hour are
// asked.
TEST(WatchWindow, WholeEndHourIsOutWhenTheEndMinuteIsZero) {
    const Settings w = Window(9, 0, 17, 0);
    for (int m = 0; m < 60; ++m) EXPECT_FALSE(InWatchWindow(w, 17, m)) << "17:" << m;
}

// Goes through all 1440 minutes, since a stored 99:99 must match no time, neither as part of a
// window nor as its end.
TEST(WatchWindow, NoTimeOfDayIsInsideWhenTheSettingsAreUnset) {
    const Settings unset = Window(99, 99, 99, 99);
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; ++m) {
            EXPECT_FALSE(InWatchWindow(unset, h, m));
            EXPECT_FALSE(IsEndMinute(unset, h, m));
        }
}
