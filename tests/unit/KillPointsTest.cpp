// The crash-safe replace killed after each raw file call, natively: for the
// settings store and for the replace the checkpoint is written with.
#include "contract/KillPoints.h"
#include "settings/SafeWrite.h"

namespace {

using kill_points::fs::path;

kill_points::Writer Replace() {
    return {"the replace itself", "Pellowdraxim.call",
            [](const std::string& v) { return "2026/12/01 10:00:00," + v + "\r\n"; },
            [](IRawFiles& raw, const path& folder, const std::string& v) {
                settings::SafeWriter writer(raw);
                return writer.Replace((folder / "Pellowdraxim.call").native(), "2026/12/01 10:00:00," + v + "\r\n");
            }};
}

TEST(KillPoints, TheSettingsStoreLeavesTheOldOrTheNewFile) { kill_points::Holds(kill_points::SettingsStore()); }
TEST(KillPoints, TheReplaceLeavesTheOldOrTheNewFile) { kill_points::Holds(Replace()); }
TEST(KillPoints, TheSettingsStoreSaysWhenARawCallFailedAndLeavesNoTemporary) { kill_points::FailsCleanly(kill_points::SettingsStore()); }
TEST(KillPoints, TheReplaceSaysWhenARawCallFailedAndLeavesNoTemporary) { kill_points::FailsCleanly(Replace()); }

}  // namespace
