#include "settings/Settings.h"

namespace settings {
namespace {

void Write(IProfile& p, const char* section, const char* key, const std::string& value) {
    p.WriteString(section, key, value.c_str(), kFile);
}

std::string SlotKey(std::size_t slot) { return std::to_string(slot); }

}  // namespace

std::string BackupName(int n) {
    // Appended, not inserted in front: GCC 12 at -O3 warns about an overlap
    // that cannot happen in the insert of "x" + string&&.
    std::string name = kBackupFile;
    if (n != 0) name.append(".").append(std::to_string(n));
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
    s.TimerFlag = 0;
    s.CloseFlag = 0;
    s.ProgFlag = 0;
    s.Time = 0;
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
    auto integer = [&](const char* key, int def) { return profile.GetInt(kTimeSection, key, def, kFile); };
    auto text = [&](const char* section, const char* key, std::size_t size) {
        return profile.GetString(section, key, "", size, kFile);
    };

    s.TimerFlag = integer("TimerFlag", 0);
    s.CloseFlag = integer("CloseFlag", 0);
    s.ProgFlag = integer("ProgFlag", 0);
    s.StartHour = integer("StartHour", 99);
    s.StartMin = integer("StartMin", 99);
    s.EndHour = integer("EndHour", 99);
    s.EndMin = integer("EndMin", 99);
    s.SelectHost = integer("SelectHost", 0);
    s.SelectHostName = text(kTimeSection, "SelectHostName", kEntryNameBuffer);
    s.ReDial = integer("ReDial", 0);
    s.ReCount = integer("ReCount", 0);
    s.PhoneNumber = text(kTimeSection, "PhoneNumber", kPhoneBuffer);
    s.PhoneNumberTooLong = text(kTimeSection, "PhoneNumber", kPhoneCheckBuffer).size() >= kPhoneBuffer;
    s.ShutDown = integer("ShutDown", 0);
    s.Parusu = integer("Parusu", 0);
    s.Sound = text(kTimeSection, "Sound", kPathBuffer);
    s.SoundEnd = text(kTimeSection, "SoundEnd", kPathBuffer);
    for (std::size_t slot = 1; slot <= kProgSlots; ++slot)
        s.Prog[slot - 1] = text(kProgSection, SlotKey(slot).c_str(), kPathBuffer);
    s.Time = profile.GetInt(kProgSection, "Time", 0, kFile);
}

void WriteAllSettings(const Settings& s, IProfile& profile) {
    const char* t = kTimeSection;
    Write(profile, t, "StartHour", std::to_string(s.StartHour));
    Write(profile, t, "StartMin", std::to_string(s.StartMin));
    Write(profile, t, "EndHour", std::to_string(s.EndHour));
    Write(profile, t, "EndMin", std::to_string(s.EndMin));
    Write(profile, t, "TimerFlag", DigitText(s.TimerFlag));
    Write(profile, t, "ShutDown", DigitText(s.ShutDown));
    Write(profile, t, "CloseFlag", DigitText(s.CloseFlag));
    Write(profile, t, "ProgFlag", DigitText(s.ProgFlag));
    Write(profile, t, "ReDial", DigitText(s.ReDial));
    Write(profile, t, "ReCount", std::to_string(s.ReCount));
    Write(profile, t, "PhoneNumber", s.PhoneNumber);
    Write(profile, t, "Parusu", DigitText(s.Parusu));
    for (std::size_t slot = 1; slot <= kProgSlots; ++slot)
        Write(profile, kProgSection, SlotKey(slot).c_str(), s.Prog[slot - 1]);
    Write(profile, kProgSection, "Time", std::to_string(s.Time));
}

std::string DigitText(int value) { return std::to_string(value); }

bool WriteDigit(IProfile& profile, const char* key, int value) {
    return profile.WriteString(kTimeSection, key, DigitText(value).c_str(), kFile);
}

void WriteCurrentVersion(IProfile& profile) { profile.WriteString(kAppSection, kVersionKey, kCurrentVersion, kFile); }

}  // namespace settings
