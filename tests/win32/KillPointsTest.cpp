// The crash-safe replace killed after each raw file call, over the Windows
// file calls: for the settings store and for the call's checkpoint.
#include "contract/KillPoints.h"
#include "platform/win32/Win32HistoryFile.h"

namespace {

using kill_points::fs::path;

kill_points::Writer Checkpoint() {
    return {"the checkpoint", "Pellowdraxim.call",
            [](const std::string& v) { return "2026/12/01 10:00:00," + v + "\r\n"; },
            [](IRawFiles& raw, const path& folder, const std::string& v) {
                Win32HistoryFile file((folder / "Pellowdraxim.csv").wstring(), (folder / "Pellowdraxim.call").wstring(),
                                      raw);
                return file.WriteCheckpoint("2026/12/01 10:00:00," + v + "\r\n");
            }};
}

TEST(KillPoints, TheSettingsStoreLeavesTheOldOrTheNewFile) { kill_points::Holds(kill_points::SettingsStore()); }
TEST(KillPoints, TheCheckpointLeavesTheOldOrTheNewFile) { kill_points::Holds(Checkpoint()); }
TEST(KillPoints, TheSettingsStoreSaysWhenARawCallFailedAndLeavesNoTemporary) { kill_points::FailsCleanly(kill_points::SettingsStore()); }
TEST(KillPoints, TheCheckpointSaysWhenARawCallFailedAndLeavesNoTemporary) { kill_points::FailsCleanly(Checkpoint()); }

}  // namespace
