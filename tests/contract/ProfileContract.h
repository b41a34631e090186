// One table of cases for every IProfile: the store natively and, under Wine,
// over the Windows file calls, and the system's profile functions. Each case starts in a fresh folder
// that is also the current directory, since the program names its file
// ".\Pellowdraxim.ini" relative to it. Where a case gives a file's bytes, both
// implementations must produce exactly those bytes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "settings/Profile.h"
#include "settings/Settings.h"

namespace profile_contract {

// Plays scripted calls against an IProfile and checks, after each step, what the call returned or
// which bytes lie on disk. Cases() supplies the scripts as plain data, put together with small
// step makers such as ReadText and Write; RunCase lays out the starting files, asks a Factory for
// the profile and runs the steps in order. The steps of a case share one folder and one profile,
// so the order matters: a step starts from what the earlier ones left. Reads and writes go through
// the profile, while file checks bypass it and open the file themselves.
inline constexpr char kIniName[] = "Pellowdraxim.ini";
// Like kIniName a bare name, because the file checks join it to the folder's path. The profile is
// given settings::kFile and settings::kBackupFile instead.
inline constexpr char kBackupName[] = "Pellowdraxim.10x";

// What a first start leaves behind when there was no file.
inline const std::string kFirstStartFile =
    "[Pellowdraxim]\r\nVersion=3.07\r\n"
    "[TimeSet]\r\nStartHour=0\r\nStartMin=0\r\nEndHour=0\r\nEndMin=0\r\nTimerFlag=0\r\nShutDown=0\r\n"
    "CloseFlag=0\r\nProgFlag=0\r\nReDial=0\r\nReCount=0\r\nPhoneNumber=\r\nParusu=0\r\n"
    "[ProgSet]\r\n1=\r\n2=\r\n3=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n9=\r\n10=\r\nTime=0\r\n";

// One flat record serves every kind of step, so a field's meaning depends on kind. RunCase ignores
// the fields a kind does not use, except that section and key go into the trace of every step.
struct Step {
    enum class Kind { ReadText, ReadInt, Write, Move, FirstStart, FileIs, FileAbsent };
    Kind kind = Kind::ReadText;
    std::string section;  // FileIs, FileAbsent: the file's name in the folder
    std::string key;      // Move: the source; FirstStart: unused
    std::string text;     // ReadText: the default; Write: the value; Move: the target; FileIs: the bytes
    // ReadText: the buffer size passed to GetString, with room for the terminator counted in. 24
    // leaves 23 bytes of text; 1 and 0 both leave none.
    std::size_t size = 0;
    int number = 0;       // ReadInt: the default
    std::string expectText;
    int expectInt = 0;
    // Write: false where the profile must refuse the value or the names.
    bool expectOk = true;
    IProfile::MoveResult expectMove = IProfile::MoveResult::Moved;
    // Only ReadText, ReadInt and Write pass this on. Move carries its names in key and text, and
    // FirstStart leaves the choice of file to the settings functions, so changing it there has no
    // effect.
    std::string file = settings::kFile;
};

// Fills in what the kinds share; the makers below then set their own expectations, and the rest
// keeps the defaults of Step.
inline Step MakeStep(Step::Kind kind, std::string section, std::string key, std::string text) {
    Step s;
    s.kind = kind;
    s.section = std::move(section);
    s.key = std::move(key);
    s.text = std::move(text);
    return s;
}
// The expected text comes before the default, the reverse of ReadInt. The two differ on purpose in
// places: for the line "1=" the default "dflt" must not appear and "" is expected, which shows
// that an empty value counts as present.
inline Step ReadText(std::string section, std::string key, std::size_t size, std::string expect,
                     std::string def = "") {
    Step s = MakeStep(Step::Kind::ReadText, std::move(section), std::move(key), std::move(def));
    s.size = size;
    s.expectText = std::move(expect);
    return s;
}
// The default comes first, then the expected number. A default unlike the stored value tells the
// two apart: with StartHour=0 in the file and 99 as default, 0 proves that the line was read.
inline Step ReadInt(std::string section, std::string key, int def, int expect) {
    Step s = MakeStep(Step::Kind::ReadInt, std::move(section), std::move(key), {});
    s.number = def;
    s.expectInt = expect;
    return s;
}
// A refused write must also leave the file alone, which this step does not check; follow it with
// FileIs, as the cases of refusal do.
inline Step Write(std::string section, std::string key, std::string value, bool expectOk = true) {
    Step s = MakeStep(Step::Kind::Write, std::move(section), std::move(key), std::move(value));
    s.expectOk = expectOk;
    return s;
}
// The names travel in key and text, since a move has no section. They are passed to RenameFile
// unchanged, so give them as the program does and not as bare names.
inline Step Move(std::string from, std::string to, IProfile::MoveResult expect) {
    Step s = MakeStep(Step::Kind::Move, {}, std::move(from), std::move(to));
    s.expectMove = expect;
    return s;
}
// The program's own start: CheckSettingsVersion, LoadSettings, the Version write.
inline Step FirstStart() { return MakeStep(Step::Kind::FirstStart, {}, {}, {}); }
// Compares the whole file, line ends and any byte order mark included, so write \r\n out in the
// expected bytes.
inline Step FileIs(std::string name, std::string bytes) {
    return MakeStep(Step::Kind::FileIs, std::move(name), {}, std::move(bytes));
}
// A single argument is the content of the settings file, not a name; in FileAbsent a single
// argument is the name.
inline Step FileIs(std::string bytes) { return FileIs(kIniName, std::move(bytes)); }
inline Step FileAbsent(std::string name = kIniName) { return MakeStep(Step::Kind::FileAbsent, std::move(name), {}, {}); }
// The step on another file of the folder, named as the program names files.
inline Step In(std::string file, Step s) {
    // Meant for ReadText, ReadInt and Write. To check the same file afterwards, give FileIs the
    // bare name: ".\cr.ini" here is "cr.ini" there.
    s.file = std::move(file);
    return s;
}

// An empty list of files means that the case starts without a settings file, which is not the same
// as starting with an empty one.
struct Case {
    // It must also be unique, as GoogleTest rejects a repeated parameter name within a suite.
    std::string name;  // a test name: letters and digits only
    std::vector<std::pair<std::string, std::string>> files;  // name in the folder, bytes
    std::vector<Step> steps;
};

inline std::vector<std::pair<std::string, std::string>> Ini(std::string bytes) { return {{kIniName, std::move(bytes)}}; }

using MoveResult = IProfile::MoveResult;

// The settings file beside a backup under every name a first start may use.
inline std::vector<std::pair<std::string, std::string>> EveryBackupNameTaken(std::string ini) {
    std::vector<std::pair<std::string, std::string>> files = Ini(std::move(ini));
    // The limit itself is included: one name left out would be free for the first start, and the
    // file would be moved after all. substr(2) takes off the leading ".\". Each file holds its own
    // number, so an overwritten backup shows; "Pellowdraxim.10x.99" must still read "99". The case
    // that uses this spells out 99 and 100, so it has to change along with kMaxBackupSuffix.
    for (int n = 0; n <= settings::kMaxBackupSuffix; ++n)
        files.emplace_back(settings::BackupName(n).substr(2), std::to_string(n));
    return files;
}

// Lookups stop at the first section and the first key of a name. In the case of duplicates, L=4
// stands only under the second [A], so reading L gives the default, and writing L=5 adds a line to
// the first [A] while the second stays as it was. A missing key goes at the end of its section and
// a missing section at the end of the file; the expected bytes throughout depend on that placing.
inline std::vector<Case> Cases() {
    // Longer than the 24-byte buffer it is read with: the first 23 digits, ending in 012, must
    // come back.
    const std::string digits30 = "012345678901234567890123456789";
    // 3 + 100000 + 4 = 100007 bytes, more than the buffer of 65535, so 65534 come back. The key on
    // the next line must still be found, which fails if a reader stops in the middle of the long
    // line and takes its rest for a new one.
    const std::string longPath = "C:\\" + std::string(100000, 'x') + ".wav";
    // Shows where a cut may fall. A buffer of 3 has room for two bytes, the whole first character;
    // a buffer of 2 has room for one, which would be half a character, so the result is empty.
    // With "a" in front, a buffer of 3 gives "a" alone and a buffer of 4 gives "a" and the first
    // character.
    const std::string kaisha = "\x89\xEF\x8E\xD0";           // two two-byte characters
    // 0x5C is also the ASCII backslash, so code that looks at single bytes could take the trail
    // byte for a path separator or an escape. When editing such literals, note that a \x escape
    // swallows every hex digit after it; here a dot follows the last one.
    const std::string soundPath = "C:\\\x89\xEF\x8E\xD0\\\x83\x5C\x83\x8B.wav";  // a trail byte 0x5C inside
    // The integer forms further down wrap modulo 2^32 and are then read as signed: 4294967295
    // gives -1, 4294967296 gives 0, and 99999999999 less 23 times 2^32 gives 1215752191.
    // 2147483648 gives the smallest int, written as -2147483647 - 1 because 2147483648 does not
    // fit an int literal. A leading zero does not mean octal, so 010 is 10, while 0o17 is 15; the
    // prefix counts in lower case only, so 0X1f stops after its zero. Text without digits gives 0,
    // but a blank value gives the default.
    return {
        // What the program relies on.
        {"MissingFileGivesDefaultsAndIsNotCreatedByReads",
         {},
         {ReadText("TimeSet", "PhoneNumber", 24, "dflt", "dflt"), ReadText("TimeSet", "PhoneNumber", 24, ""),
          ReadInt("TimeSet", "StartHour", 99, 99), ReadInt("TimeSet", "SelectHost", -1, -1), FileAbsent()}},
        {"MissingSectionOrKeyGivesDefaults",
         Ini("[TimeSet]\r\nStartHour=7\r\n"),
         {ReadInt("TimeSet", "EndHour", 99, 99), ReadInt("ProgSet", "Time", 0, 0), ReadText("ProgSet", "1", 65535, ""),
          ReadText("TimeSet", "Sound", 65535, "dflt", "dflt"), ReadInt("TimeSet", "StartHour", 99, 7),
          FileIs("[TimeSet]\r\nStartHour=7\r\n")}},
        {"NamesMatchWithoutLetterCase",
         Ini("[timeset]\r\nstarthour=7\r\nPHONENUMBER=0312\r\n"),
         {ReadInt("TimeSet", "StartHour", 99, 7), ReadText("TIMESET", "PhoneNumber", 24, "0312"),
          Write("TimeSet", "StartHour", "8"), Write("TimeSet", "phonenumber", "0999"),
          FileIs("[timeset]\r\nstarthour=8\r\nPHONENUMBER=0999\r\n")}},
        {"TextIsCutToOneByteLessThanTheBuffer",
         Ini("[Pellowdraxim]\r\nVersion=3.07.1\r\n[TimeSet]\r\nPhoneNumber=" + digits30 + "\r\n"),
         {ReadText("TimeSet", "PhoneNumber", 24, digits30.substr(0, 23)), ReadText("Pellowdraxim", "Version", 5, "3.07"),
          ReadText("Pellowdraxim", "Version", 1, ""), ReadText("Pellowdraxim", "Version", 0, ""),
          ReadText("TimeSet", "Missing", 4, "DEF", "DEFAULT")}},
        {"LongPathIsCutAndTheNextKeyStillFound",
         Ini("[TimeSet]\r\nSound=" + longPath + "\r\nSoundEnd=b.wav\r\n"),
         {ReadText("TimeSet", "Sound", 65535, longPath.substr(0, 65534)), ReadText("TimeSet", "SoundEnd", 65535, "b.wav")}},
        {"SignedIntegers",
         Ini("[TimeSet]\r\nSelectHost=-1\r\nReCount=99\r\nTimerFlag=2\r\nStartHour=0\r\n[ProgSet]\r\nTime=180\r\n"),
         {ReadInt("TimeSet", "SelectHost", 0, -1), ReadInt("TimeSet", "ReCount", 0, 99), ReadInt("TimeSet", "TimerFlag", 0, 2),
          ReadInt("TimeSet", "StartHour", 99, 0), ReadInt("ProgSet", "Time", 0, 180)}},
        {"EmptyValueReadsEmptyAndIntegerDefault",
         Ini("[ProgSet]\r\n1=\r\nTime=\r\n"),
         {ReadText("ProgSet", "1", 65535, "", "dflt"), ReadInt("ProgSet", "Time", 5, 5)}},
        {"ExistingKeyChangedInPlace",
         Ini("[Pellowdraxim]\r\nVersion=3.00\r\n[TimeSet]\r\nTimerFlag=0\r\nCloseFlag=0\r\n"),
         {Write("TimeSet", "TimerFlag", "1"), ReadInt("TimeSet", "TimerFlag", 0, 1), Write("Pellowdraxim", "Version", "3.07"),
          FileIs("[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nTimerFlag=1\r\nCloseFlag=0\r\n")}},
        {"MissingKeyAddedAtTheEndOfItsSection",
         Ini("[TimeSet]\r\nStartHour=1\r\nEndHour=2\r\n[ProgSet]\r\nTime=5\r\n"),
         {Write("TimeSet", "SelectHost", "-1"), ReadInt("TimeSet", "SelectHost", 0, -1),
          FileIs("[TimeSet]\r\nStartHour=1\r\nEndHour=2\r\nSelectHost=-1\r\n[ProgSet]\r\nTime=5\r\n")}},
        {"MissingSectionAddedAtTheEndOfTheFile",
         Ini("[TimeSet]\r\nStartHour=1\r\n"),
         {Write("ProgSet", "1", "C:\\Program Files\\mail.exe"), ReadText("ProgSet", "1", 65535, "C:\\Program Files\\mail.exe"),
          FileIs("[TimeSet]\r\nStartHour=1\r\n[ProgSet]\r\n1=C:\\Program Files\\mail.exe\r\n")}},
        {"MissingFileCreated",
         {},
         {Write("Pellowdraxim", "Version", "3.00"), FileIs("[Pellowdraxim]\r\nVersion=3.00\r\n"),
          Write("TimeSet", "StartHour", "0"), Write("TimeSet", "StartMin", "0"), Write("ProgSet", "1", ""),
          FileIs("[Pellowdraxim]\r\nVersion=3.00\r\n[TimeSet]\r\nStartHour=0\r\nStartMin=0\r\n[ProgSet]\r\n1=\r\n"),
          ReadText("Pellowdraxim", "Version", 5, "3.00")}},
        {"ClearedValueKeepsItsKeyLine",
         Ini("[ProgSet]\r\n1=a.exe\r\n2=b.exe\r\n"),
         {Write("ProgSet", "1", ""), ReadText("ProgSet", "1", 65535, "", "dflt"), FileIs("[ProgSet]\r\n1=\r\n2=b.exe\r\n")}},
        {"ShiftJisRoundTrips",
         {},
         {Write("TimeSet", "Sound", soundPath), Write("TimeSet", "PhoneNumber", kaisha),
          ReadText("TimeSet", "Sound", 65535, soundPath), ReadText("TimeSet", "PhoneNumber", 24, kaisha),
          FileIs("[TimeSet]\r\nSound=" + soundPath + "\r\nPhoneNumber=" + kaisha + "\r\n")}},
        {"CutNeverEndsInHalfACharacter",
         Ini("[TimeSet]\r\nPhoneNumber=" + kaisha + "\r\nSound=a" + kaisha + "\r\nSoundEnd=\xB1\xB2\xB3\r\n"),
         {ReadText("TimeSet", "PhoneNumber", 3, "\x89\xEF"), ReadText("TimeSet", "PhoneNumber", 2, ""),
          ReadText("TimeSet", "Sound", 3, "a"), ReadText("TimeSet", "Sound", 4, "a\x89\xEF"),
          ReadText("TimeSet", "SoundEnd", 3, "\xB1\xB2")}},
        {"MoveRenamesButNeverReplaces",
         Ini("old"),
         {Move(settings::kFile, settings::kBackupFile, MoveResult::Moved), FileAbsent(), FileIs(kBackupName, "old"),
          Move(settings::kFile, settings::kBackupFile, MoveResult::NoSource), Write("A", "K", "new"),
          Move(settings::kFile, settings::kBackupFile, MoveResult::Taken), FileIs(kBackupName, "old"),
          FileIs("[A]\r\nK=new\r\n")}},
        {"FirstStartWithoutAFile", {}, {FirstStart(), FileIs(kFirstStartFile), FileAbsent(kBackupName)}},
        {"FirstStartMovesAFileWithoutVersionAside",
         Ini("[TimeSet]\r\nStartHour=5\r\nSound=a.wav\r\n"),
         {FirstStart(), FileIs(kFirstStartFile), FileIs(kBackupName, "[TimeSet]\r\nStartHour=5\r\nSound=a.wav\r\n")}},
        {"FirstStartWithTheBackupNameTakenUsesTheNextFreeOne",
         {{kIniName, "[TimeSet]\r\nStartHour=5\r\nSound=a.wav\r\nTimerFlag=1\r\n"}, {kBackupName, "older"},
          {kBackupName + std::string(".1"), "old"}},
         {FirstStart(), FileIs(kFirstStartFile), FileIs(kBackupName, "older"), FileIs("Pellowdraxim.10x.1", "old"),
          FileIs("Pellowdraxim.10x.2", "[TimeSet]\r\nStartHour=5\r\nSound=a.wav\r\nTimerFlag=1\r\n")}},
        {"FirstStartWithEveryBackupNameTakenLeavesTheFileAsItIs",
         EveryBackupNameTaken("[TimeSet]\r\nStartHour=5\r\nTimerFlag=1\r\nShutDown=1\r\n"),
         {FirstStart(), FileIs("[TimeSet]\r\nStartHour=5\r\nTimerFlag=1\r\nShutDown=1\r\n"),
          FileIs("Pellowdraxim.10x.99", "99"), FileAbsent("Pellowdraxim.10x.100")}},
        {"StartWithAVersionChangesOnlyTheVersion",
         Ini("[Pellowdraxim]\r\nVersion=abc\r\n[TimeSet]\r\nStartHour=5\r\n"),
         {FirstStart(), FileIs("[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nStartHour=5\r\n"), FileAbsent(kBackupName)}},

        // Values the program never writes itself, read as the system reads them.
        {"IntegerForms",
         Ini("[S]\r\nabc=abc\r\nblank=  \r\nspaced=  12  \r\nhex=0x10\r\nupperx=0X1f\r\ntail=12abc\r\nplus=+5\r\n"
             "minus=-\r\nsplit=- 5\r\noctal=0o17\r\nbinary=0b101\r\nzero=010\r\nneghex=-0x10\r\nquoted=\"7\"\r\n"
             "tab=\t9\r\nwrap=4294967295\r\nwrap2=4294967296\r\nover=2147483648\r\nunder=-2147483649\r\n"
             "big=99999999999\r\nlong=000000000000000000000000000000012\r\nfits=0000000000000000000000000012\r\n"),
         {ReadInt("S", "abc", 7, 0), ReadInt("S", "blank", 7, 7), ReadInt("S", "spaced", 7, 12), ReadInt("S", "hex", 7, 16),
          ReadInt("S", "upperx", 7, 0), ReadInt("S", "tail", 7, 12), ReadInt("S", "plus", 7, 5), ReadInt("S", "minus", 7, 0),
          ReadInt("S", "split", 7, 0), ReadInt("S", "octal", 7, 15), ReadInt("S", "binary", 7, 5), ReadInt("S", "zero", 7, 10),
          ReadInt("S", "neghex", 7, -16), ReadInt("S", "quoted", 7, 7), ReadInt("S", "tab", 7, 9), ReadInt("S", "wrap", 7, -1),
          ReadInt("S", "wrap2", 7, 0), ReadInt("S", "over", 7, -2147483647 - 1), ReadInt("S", "under", 7, 2147483647),
          ReadInt("S", "big", 7, 1215752191), ReadInt("S", "long", 7, 0), ReadInt("S", "fits", 7, 12)}},
        {"TextForms",
         Ini("  [ S ]  \r\n  blanks  =  a b  \r\ndq=\"quoted\"\r\nsq='q'\r\nlone=\"\r\nmixed=\"abc'\r\ninner= \" a \" \r\n"
             "eq==x=y\r\nnoequals\r\n[Time Set]\r\nK=inner blank\r\n"),
         {ReadText("s", "BLANKS", 64, "a b"), ReadText("S", "dq", 64, "quoted"), ReadText("S", "sq", 64, "q"),
          ReadText("S", "lone", 64, "\""), ReadText("S", "mixed", 64, "\"abc'"), ReadText("S", "inner", 64, " a "),
          ReadText("S", "eq", 64, "=x=y"), ReadText("S", "dq", 4, "quo"), ReadText("S", "noequals", 64, "dflt", "dflt"),
          ReadText("time set", "K", 64, "inner blank")}},
        {"DuplicatesFirstOccurrenceReadAndWritten",
         Ini("[A]\r\nK=1\r\nK=2\r\n[A]\r\nK=3\r\nL=4\r\n"),
         {ReadText("A", "K", 64, "1"), ReadText("A", "L", 64, "dflt", "dflt"), Write("A", "K", "9"), Write("A", "L", "5"),
          ReadText("A", "L", 64, "5"), FileIs("[A]\r\nK=9\r\nK=2\r\nL=5\r\n[A]\r\nK=3\r\nL=4\r\n")}},
        {"OtherLineEndsAndByteOrderMarkRead",
         {{kIniName, "[A]\nK=lf\n"}, {"cr.ini", "[A]\rK=cr\r"}, {"bom.ini", "\xEF\xBB\xBF[A]\r\nK=bom\r\n"}},
         {ReadText("A", "K", 64, "lf"), In(".\\cr.ini", ReadText("A", "K", 64, "cr")),
          In(".\\bom.ini", ReadText("A", "K", 64, "bom")), In(".\\bom.ini", Write("A", "K", "2")),
          FileIs("bom.ini", "\xEF\xBB\xBF[A]\r\nK=2\r\n")}},
        {"LastLineWithoutLineEndGainsOne",
         Ini("[A]\r\nK=1"),
         {Write("A", "L", "2"), Write("B", "X", "3"), FileIs("[A]\r\nK=1\r\nL=2\r\n[B]\r\nX=3\r\n")}},
        {"LineBreakInAValueIsRefused",
         Ini("[A]\r\nK=1\r\n"),
         {Write("A", "K", "x\r\n[B]\r\nY=2", false), Write("A", "K", "x\nY=2", false), Write("A", "L", "x\r", false),
          FileIs("[A]\r\nK=1\r\n"), ReadText("B", "Y", 64, "")}},
        // The system would write these lines as they come and report success:
        // a header of the same name above the real one, or a key that reads
        // as another, and the settings below it are no longer found.
        {"NamesThatWouldReadAsOtherLinesAreRefused",
         Ini("[TimeSet]\r\nStartHour=5\r\n"),
         {Write("", "[TimeSet]", "9", false), Write("", " [TimeSet]x", "9", false), Write("TimeSet", "EndHour=1", "2", false),
          Write("X]\r\n[TimeSet", "StartHour", "9", false), Write("TimeSet", "K\nStartHour", "9", false),
          // Before the first header: the line would begin the file, and the
          // mark's bytes would be taken off the key's name when it is read.
          Write("", "\xEF\xBB\xBFStartHour", "9", false), Write(" ", " \xEF\xBB\xBFK", "9", false),
          FileIs("[TimeSet]\r\nStartHour=5\r\n"), ReadInt("TimeSet", "StartHour", 99, 5), ReadInt("TimeSet", "EndHour", 99, 99)}},
    };
}

// Names the case in failure messages instead of dumping its bytes.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Passed to GoogleTest as the name generator of a parameterised suite, so a case can be picked by
// name in a test filter.
inline std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// A fresh folder, made the current directory for as long as it lives.
class ScratchFolder {
public:
    // The old directory is noted before anything changes, for the destructor to return to. The
    // current directory belongs to the whole process, so two of these must not live in parallel
    // threads; nested ones unwind correctly.
    ScratchFolder() : m_previous(std::filesystem::current_path()) {
        std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        for (;;) {
            m_path = std::filesystem::temp_directory_path() / ("pellow-contract-" + std::to_string(rng()));
            // create_directory gives false when the folder already exists, and the loop then tries
            // another number, so a folder left by another run is never reused. Other errors, such
            // as a missing temporary folder, throw and end the loop.
            if (std::filesystem::create_directory(m_path)) break;
        }
        std::filesystem::current_path(m_path);
    }
    ~ScratchFolder() {
        // With an error code these calls report failure there instead of throwing, which a
        // destructor must not do. The result is ignored: a folder that cannot be removed does not
        // fail the test.
        std::error_code ec;
        // Leaves the folder before removing it, since Windows does not delete a directory that is
        // some process's current one.
        std::filesystem::current_path(m_previous, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

// No value means no such file, which keeps a missing file apart from an empty one.
inline std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    // Binary, or Windows would turn \r\n into \n and the comparison of bytes would miss wrong line
    // ends.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives the profile to test, for a case whose folder is dir.
using Factory = std::function<std::unique_ptr<IProfile>(const std::filesystem::path& dir)>;

// The folder is declared before the profile, so the profile is destroyed first and can still reach
// its files then. The checks are EXPECTs: a failed step does not stop the case, and later failures
// may only follow from the first.
inline void RunCase(const Case& c, const Factory& make) {
    ScratchFolder folder;
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the factory makes the profile. Binary mode keeps them as the case gives them.
    for (const auto& [name, bytes] : c.files) std::ofstream(folder.path() / name, std::ios::binary) << bytes;
    const std::unique_ptr<IProfile> profile = make(folder.path());
    int index = 0;
    for (const Step& s : c.steps) {
        // Steps count from 0 in the failure messages. The trace lasts for one turn of the loop, so
        // it names just the step that failed.
        SCOPED_TRACE("step " + std::to_string(index++) + ": [" + s.section + "] " + s.key);
        switch (s.kind) {
        case Step::Kind::ReadText:
            EXPECT_EQ(profile->GetString(s.section.c_str(), s.key.c_str(), s.text.c_str(), s.size, s.file.c_str()),
                      s.expectText);
            break;
        case Step::Kind::ReadInt:
            EXPECT_EQ(profile->GetInt(s.section.c_str(), s.key.c_str(), s.number, s.file.c_str()), s.expectInt);
            break;
        case Step::Kind::Write:
            EXPECT_EQ(profile->WriteString(s.section.c_str(), s.key.c_str(), s.text.c_str(), s.file.c_str()), s.expectOk);
            break;
        case Step::Kind::Move:
            EXPECT_EQ(profile->RenameFile(s.key.c_str(), s.text.c_str()), s.expectMove);
            break;
        // The order shows in the file. A missing section goes at its end, so kFirstStartFile can
        // begin with [Pellowdraxim] only if the check creates that section before LoadSettings
        // adds the others; the last write then changes Version in place.
        case Step::Kind::FirstStart: {
            Settings record;
            const settings::VersionCheck check = settings::CheckSettingsVersion(record, *profile);
            settings::LoadSettings(record, *profile);
            // OldFileKept goes with the case where every backup name is taken. Writing the version
            // then would change a file that must stay byte for byte as it was.
            if (check != settings::VersionCheck::OldFileKept) settings::WriteCurrentVersion(*profile);
            break;
        }
        case Step::Kind::FileIs:
            // Reads the disk while the profile is still alive, so a write has to reach the file
            // before WriteString returns. A missing file fails here even where the expected bytes
            // are empty.
            EXPECT_EQ(ReadBytes(folder.path() / s.section), std::optional<std::string>(s.text));
            break;
        case Step::Kind::FileAbsent:
            // Anything of that name fails the check, a folder too, whereas ReadBytes accepts
            // regular files only.
            EXPECT_FALSE(std::filesystem::exists(folder.path() / s.section));
            break;
        }
    }
}

}  // namespace profile_contract
