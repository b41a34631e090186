// The in-memory copy of the settings file and the routines that read it from
// the file and write it, whole or one choice at a time.
#pragma once

#include <array>
#include <string>

#include "PellowVersion.h"
#include "settings/Profile.h"

namespace settings {

inline constexpr char kFile[] = ".\\Pellowdraxim.ini";
inline constexpr char kBackupFile[] = ".\\Pellowdraxim.10x";
// When the backup name is taken, the old file goes to kBackupFile + ".1",
// ".2", ... up to this number.
inline constexpr int kMaxBackupSuffix = 99;

inline constexpr char kAppSection[] = "Pellowdraxim";
inline constexpr char kTimeSection[] = "TimeSet";
inline constexpr char kProgSection[] = "ProgSet";
// The tariff rules; no first start writes it.
inline constexpr char kTariffSection[] = "Tariff";
inline constexpr char kBudgetSection[] = "Budget";
inline constexpr char kVersionKey[] = "Version";

// Version written by a first start, and the one written on every start (the
// program's own version, from the file VERSION).
inline constexpr char kMigratedVersion[] = "3.00";
inline constexpr char kCurrentVersion[] = PELLOW_VERSION_TEXT;

inline constexpr std::size_t kProgSlots = 10;
inline constexpr std::size_t kTariffRules = 10;

// Buffer sizes of the reads; a value is cut to one byte less.
inline constexpr std::size_t kVersionBuffer = 5;
static_assert(sizeof kCurrentVersion <= kVersionBuffer, "the version stamp must read back whole");
inline constexpr std::size_t kPhoneBuffer = 24;
// A second read of PhoneNumber, with room to spare, only to see whether the
// file's value is longer than kPhoneBuffer leaves.
inline constexpr std::size_t kPhoneCheckBuffer = 64;
inline constexpr std::size_t kPathBuffer = 65535;
// An entry name of the phonebook has at most 256 bytes.
inline constexpr std::size_t kEntryNameBuffer = 257;
// Far more than a rule that parses can hold, so a value the read cuts is
// never taken for a shorter rule.
inline constexpr std::size_t kRuleBuffer = 64;
inline constexpr std::size_t kBudgetToldBuffer = 32;
// A budget of up to a hundred million yen a month.
inline constexpr int kMaxBudgetYen = 99999999;
// The read of a value held to decimal digits: far longer than any value in
// range, so a cut one is never taken for a shorter one.
inline constexpr std::size_t kStrictBuffer = 32;

// Why the file's value of a key read strictly was not taken. A lenient read
// would take "abc" for 0, a full-width "１０００" for 0, "2147483648" for a
// negative number and a longer one for whatever it wraps to, without a word.
enum class ValueFault : unsigned char {
    None,        // the value, or no value at all (the key missing or empty)
    NotDigits,   // anything but ASCII decimal digits
    OutOfRange,  // digits, but above the key's range
};

}  // namespace settings

// One field per key, named after it. Integers are read without validation, so
// every on-off field counts as on only when it is exactly 1; only ReCount is
// held to 0..99 as it is read.
struct Settings {
    int TimerFlag = 0;
    int CloseFlag = 0;
    int ProgFlag = 0;
    int EndHour = 0;
    int EndMin = 0;
    int StartHour = 0;
    int StartMin = 0;
    std::string Sound;
    int ShutDown = 0;
    std::string PhoneNumber;
    // The file's PhoneNumber did not fit its field and PhoneNumber holds only
    // its start: a number that must not be dialled.
    bool PhoneNumberTooLong = false;
    int ReDial = 0;
    int ReCount = 0;
    std::string SoundEnd;
    int Parusu = 0;
    int SelectHost = 0;
    // The name of the entry SelectHost chose when it was chosen: a position
    // alone moves to another entry when one is added ahead of it. Empty in a
    // file that never had it.
    std::string SelectHostName;
    std::array<std::string, settings::kProgSlots> Prog;  // slot 1 is Prog[0]
    int Time = 0;
    // The tariff rules Rule1 .. Rule10 as the file holds them; Rule1 is
    // Rule[0]. An empty one is no rule.
    std::array<std::string, settings::kTariffRules> Rule;
    // The monthly budget in yen (0: none), and what reaching it does: 0
    // tells, 1 tells and hangs up.
    int BudgetMonth = 0;
    int BudgetAction = 0;
    // Those two are read strictly: a value that is not one reads as 0, and
    // these say why, so the user can be told.
    settings::ValueFault BudgetMonthFault = settings::ValueFault::None;
    settings::ValueFault BudgetActionFault = settings::ValueFault::None;
    // Which of the budget's notices this month has had, written by the
    // program so a restart does not tell them again.
    std::string BudgetTold;

    bool operator==(const Settings&) const = default;
};

namespace settings {

enum class VersionCheck {
    Current,   // the file has a Version: nothing was done
    Migrated,  // first start: any old file is kept under a backup name, a fresh file was written
    // The old file could be kept under no backup name. It was left exactly as
    // it was, and s has the watch, shutdown, launch list and pop-up closer
    // off: a file of the old format may hold them on, and nothing of it is
    // taken as meant for this version.
    OldFileKept,
};

// A first start, or a file of an older format, has no Version: the old file is
// moved aside to the first free name of kBackupFile, kBackupFile.1, ...
// kBackupFile.kMaxBackupSuffix, and a fresh file is written from s with the
// watch, the pop-up closer, the launch list and the interval off.
VersionCheck CheckSettingsVersion(Settings& s, IProfile& profile);

// The name of the n-th backup: kBackupFile for 0, then kBackupFile + ".n".
std::string BackupName(int n);

// While the old file stays in place, its on-off switches for dialling on a
// schedule, shutting down, launching and closing pop-ups are not taken from
// it: loaded gets the ones held in memory.
void HoldSwitches(Settings& loaded, const Settings& held);

// Every field from the file, or the key's default (settings/Keys.h).
void LoadSettings(Settings& s, IProfile& profile);

// Every key except Sound, SoundEnd, SelectHost and SelectHostName, in file
// order; false when any write failed.
bool WriteAllSettings(const Settings& s, IProfile& profile);

// The Version write of every start; false when it failed.
bool WriteCurrentVersion(IProfile& profile);

// The text written for a one-digit setting: its digit, and for a value a
// hand-edited file may hold outside 0..9 its decimal number, so what is
// written is always a number that reads back as the same value.
std::string DigitText(int value);

}  // namespace settings
