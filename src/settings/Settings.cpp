#include "settings/Settings.h"

#include "settings/Keys.h"
#include "text/Decimal.h"

namespace settings {

std::string BackupName(int n) {
    // Appended, not inserted in front: GCC 12 at -O3 warns about an overlap
    // that cannot happen in the insert of "x" + string&&.
    std::string name = kBackupFile;
    if (n != 0) name.append(".").append(text::Decimal(n));
    return name;
}

VersionCheck CheckSettingsVersion(Settings& s, IProfile& profile) {
    const std::string version = profile.GetString(kAppSection, kVersionKey, "", kVersionBuffer, kFile);
    if (!version.empty()) return VersionCheck::Current;

    // The old file is the user's only copy of those settings: the fresh file
    // is written only once it is safe under a backup name (or there was none).
    IProfile::MoveResult moved = IProfile::MoveResult::Taken;
    for (int n = 0; n <= kMaxBackupSuffix && moved == IProfile::MoveResult::Taken; ++n)
        moved = profile.RenameFile(kFile, BackupName(n).c_str());
    if (moved != IProfile::MoveResult::Moved && moved != IProfile::MoveResult::NoSource) {
        s.TimerFlag = 0;
        s.ShutDown = 0;
        s.ProgFlag = 0;
        s.CloseFlag = 0;
        return VersionCheck::OldFileKept;
    }

    profile.WriteString(kAppSection, kVersionKey, kMigratedVersion, kFile);
    for (const Key& key : Keys())
        if (key.firstStart) key.Number(s) = *key.firstStart;
    WriteAllSettings(s, profile);
    return VersionCheck::Migrated;
}

void HoldSwitches(Settings& loaded, const Settings& held) {
    loaded.TimerFlag = held.TimerFlag;
    loaded.ShutDown = held.ShutDown;
    loaded.ProgFlag = held.ProgFlag;
    loaded.CloseFlag = held.CloseFlag;
}

void LoadSettings(Settings& s, IProfile& profile) {
    for (const Key& key : Keys()) {
        ReadKey(key, s, profile);
        CheckLength(key, s, profile);
    }
}

bool WriteAllSettings(const Settings& s, IProfile& profile) { return WriteKeys(kWriteAllOrder, s, profile); }

std::string DigitText(int value) { return text::Decimal(value); }

bool WriteCurrentVersion(IProfile& profile) {
    return profile.WriteString(kAppSection, kVersionKey, kCurrentVersion, kFile);
}

}  // namespace settings
