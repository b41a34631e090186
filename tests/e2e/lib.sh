# shellcheck shell=bash
# Shared shell functions for running Pellowdraxim under Wine: the end-to-end
# scenarios and their runner, the measurements, the start script
# (scripts/run.sh), the test command and the campaigns source this file, and
# only this one. It needs bash; it sets no shell options of its own. The functions live in lib/, one file a concern, each
# listing its own at its top:
#
#   lib/env.sh         the Wine settings, the locale, HOME, the tools needed;
#                      starting programs and the driver, waiting with a deadline;
#                      pellow_ready, all of it for a program run by hand
#   lib/display.sh     the X display: the one that answers, or an Xvfb of its own
#   lib/prefix.sh      Wine prefixes made, copied, chosen and ended; their DPI
#                      and window frames
#   lib/scenario.sh    a scenario's start and end, the program's start, the
#                      messages a scenario posts, the icon's tip, the clock
#   lib/files.sh       the settings file and the call history in the scenario's folder
#   lib/line.sh        the simulated dial-up line: its scenario and its journal
#   lib/screenshot.sh  screenshots of the icon, the tip and the dialogs
#   lib/measure.sh     the measurements' command line and work folder
#   lib/demo.sh        the demo's files for scripts/run.sh
#
# PELLOW_E2E_DIR is this folder unless the caller sets it (run.sh exports it
# to the scenarios, which source "$PELLOW_E2E_DIR/lib.sh").

PELLOW_E2E_DIR=${PELLOW_E2E_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)}

# The parts come from beside this file, whatever PELLOW_E2E_DIR says.
pellow_lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lib
# shellcheck source=lib/env.sh
. "$pellow_lib_dir/env.sh"
# shellcheck source=lib/display.sh
. "$pellow_lib_dir/display.sh"
# shellcheck source=lib/prefix.sh
. "$pellow_lib_dir/prefix.sh"
# shellcheck source=lib/scenario.sh
. "$pellow_lib_dir/scenario.sh"
# shellcheck source=lib/files.sh
. "$pellow_lib_dir/files.sh"
# shellcheck source=lib/line.sh
. "$pellow_lib_dir/line.sh"
# shellcheck source=lib/screenshot.sh
. "$pellow_lib_dir/screenshot.sh"
# shellcheck source=lib/measure.sh
. "$pellow_lib_dir/measure.sh"
# shellcheck source=lib/demo.sh
. "$pellow_lib_dir/demo.sh"
unset pellow_lib_dir
