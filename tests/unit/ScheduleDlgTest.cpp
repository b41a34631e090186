/*
 * Drives the schedule dialog through fake controls, a profile file, a scripted phonebook, a file
 * chooser and a sound player, and checks what ends up on screen, in the dialog's fields and in the
 * file. Values go from the file into the boxes on loading, from the boxes into the fields when
 * they are taken, and from the fields into the file on OK or before browsing. The shared journal
 * records these steps in order, so a test sets a mark and looks only at what came after it. Number
 * parsing and the message texts are tested on their own first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/Exchange.h"
#include "dialogs/ScheduleDlg.h"
#include "resource.h"
#include "text/Literals.h"
#include "unit/DialogFixture.h"

namespace {

const std::string kKai = "\x89\xEF";  // 会, one full-width character: two bytes
const std::string kKana = "\xB1";     // ｱ, one half-width katakana: one byte

// n counts copies, not bytes: ten copies of kKai make 20 bytes, ten of kKana make 10.
std::string Repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// There is no SelectHostName here, so the entry is chosen by position alone: SelectHost=1 is the
// second of the default three, e1.
const char* const kStoredFile =
    "[TimeSet]\r\n"
    "StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=30\r\nSelectHost=1\r\n"
    "ReDial=1\r\nReCount=3\r\nPhoneNumber=0312345678\r\nShutDown=0\r\nParusu=0\r\n"
    "Sound=C:\\snd\\on.wav\r\nSoundEnd=C:\\snd\\off.wav\r\n";

class ScheduleDlg : public DialogFixture {
protected:
    std::optional<CScheduleDlg> dlg;

    // A fresh dialog over the file ini and a phonebook of entries, the dial-up
    // service scripted by script, run up to its first show.
    void Open(const std::string& ini = kStoredFile, int entries = 3,
              const std::function<void(FakeRas&)>& script = {}) {
        // Many tests call Open in a loop within one fixture, so screen state, entries and scripted
        // failures from the previous round must be cleared or they would leak into the next case.
        controls.Reset();
        ras.entries.clear();
        ras.failNext.clear();
        ras.claimedCount = 0;
        Entries(entries);
        // The script runs after the defaults are set, so it can override them, and before the
        // dialog opens, because OnInitDialog already lists the phonebook.
        if (script) script(ras);
        Ini(ini);
        // emplace destroys the dialog of the previous round. The controls are bound to the new one
        // before OnInitDialog, so notices raised while it fills its boxes have a dialog to go to.
        dlg.emplace(controls, Ports());
        controls.Bind(&*dlg);
        EXPECT_TRUE(dlg->OnInitDialog());
    }
    std::string Box(int id) { return controls.texts[id]; }
    // What the file holds for a key of the time section, as opposed to Box, which gives what the
    // screen shows. Tests compare the two to tell a visible edit from a saved one.
    std::string Time(const char* key) { return Stored(settings::kTimeSection, key); }
};

}  // namespace

TEST(ParseInt, BlanksAndASignAroundDecimalDigitsWithinThirtyTwoBits) {
    using S = dialogs::ParsedInt::Status;
    struct Case {
        const char* text;
        S status;
        int value;
    };
    // Three outcomes are kept apart: a number that fits, a well-formed number beyond 32 bits, and
    // text that is no integer. The lowest value is spelled -2147483647 - 1 because 2147483648 does
    // not fit an int before the minus sign is applied.
    const Case cases[] = {
        {"0", S::Ok, 0},                {"23", S::Ok, 23},             {"007", S::Ok, 7},
        {" 7", S::Ok, 7},               {"7 ", S::Ok, 7},              {"\t 12 \t", S::Ok, 12},
        {"+5", S::Ok, 5},               {"-5", S::Ok, -5},             {"-0", S::Ok, 0},
        {"2147483647", S::Ok, 2147483647},                             {"-2147483648", S::Ok, -2147483647 - 1},
        {"2147483648", S::OutOfInt, 0}, {"-2147483649", S::OutOfInt, 0},
        {"99999999999", S::OutOfInt, 0},
        {"000000000000000000000000000001", S::Ok, 1},
        {"184467440737095516160", S::OutOfInt, 0},  // would wrap a 64-bit sum to 0
        {"", S::NotInteger, 0},         {"   ", S::NotInteger, 0},     {"+", S::NotInteger, 0},
        {"-", S::NotInteger, 0},        {"- 5", S::NotInteger, 0},     {"1 2", S::NotInteger, 0},
        {"12abc", S::NotInteger, 0},    {"abc", S::NotInteger, 0},     {"0x10", S::NotInteger, 0},
        {"1e3", S::NotInteger, 0},      {"1.5", S::NotInteger, 0},     {"+-1", S::NotInteger, 0},
        {"\x82\x50\x82\x51", S::NotInteger, 0},  // full-width １２
    };
    for (const Case& c : cases) {
        const dialogs::ParsedInt p = dialogs::ParseInt(c.text);
        EXPECT_EQ(p.status, c.status) << '"' << c.text << '"';
        // The value is compared only for numbers that fit; the 0 in the other rows is a filler and
        // promises nothing about what a failed parse leaves there.
        if (c.status == S::Ok) {
            EXPECT_EQ(p.value, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(FieldMessages, NameTheRuleWithItsBounds) {
    // 0 から 23 までの整数を入力してください。
    EXPECT_EQ(dialogs::RangeMessage(0, 23),
              "0\x20\x82\xA9\x82\xE7\x20" "23\x20\x82\xDC\x82\xC5\x82\xCC\x90\xAE\x90\x94\x82\xF0\x93\xFC\x97\xCD"
              "\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42");
    // A negative bound must keep its sign in the text.
    EXPECT_EQ(dialogs::RangeMessage(-5, 180).substr(0, 2), "-5");
    // 20 バイト以内で入力してください（全角文字は 1 文字で 2 バイトと数えます）。
    EXPECT_EQ(dialogs::MaxBytesMessage(20), std::string("20") + text::kMaxBytes);
    EXPECT_EQ(dialogs::NeedIntegerMessage(), text::kNeedInteger);
}

// Each field checked on OK with every other field valid: below, at and
// above its range, non-numbers, and byte limits with full-width text.
TEST_F(ScheduleDlg, FieldChecksOnOk) {
    const std::string range23 = dialogs::RangeMessage(0, 23);
    const std::string range59 = dialogs::RangeMessage(0, 59);
    const std::string range99 = dialogs::RangeMessage(0, 99);
    const std::string needInt = text::kNeedInteger;
    const std::string max20 = dialogs::MaxBytesMessage(20);
    const std::string max65535 = dialogs::MaxBytesMessage(65535);
    // Three bytes of drive prefix and 65532 letters make exactly the limit of 65535, so a single
    // further byte has to fail.
    const std::string longPath = "C:\\" + Repeat("a", 65532);  // 65535 bytes
    struct Case {
        int id;
        const char* key;
        std::string typed;
        std::string message;  // empty: passes
        std::string stored;   // what OK writes, when it passes
    };
    // Numbers are stored in plain form, so " +7 " is written as 7. A number too large for an int
    // gets the range message, not the one asking for an integer. The phone limit counts bytes: ten
    // full-width characters are 10 * 2 = 20 and pass, one digit more makes 21 and fails, while
    // nine with two digits are 18 + 2 = 20 and pass again.
    const std::vector<Case> cases = {
        {IDC_ENDHOUR, "EndHour", "-1", range23, ""},     {IDC_ENDHOUR, "EndHour", "0", "", "0"},
        {IDC_ENDHOUR, "EndHour", "23", "", "23"},        {IDC_ENDHOUR, "EndHour", "24", range23, ""},
        {IDC_ENDHOUR, "EndHour", " +7 ", "", "7"},       {IDC_ENDHOUR, "EndHour", "abc", needInt, ""},
        {IDC_ENDHOUR, "EndHour", "", needInt, ""},       {IDC_ENDHOUR, "EndHour", "99999999999", range23, ""},
        {IDC_ENDHOUR, "EndHour", "4294967313", range23, ""},  // 2^32 + 17 must not wrap to 17
        {IDC_ENDMIN, "EndMin", "-1", range59, ""},       {IDC_ENDMIN, "EndMin", "0", "", "0"},
        {IDC_ENDMIN, "EndMin", "59", "", "59"},          {IDC_ENDMIN, "EndMin", "60", range59, ""},
        {IDC_STARTHOUR, "StartHour", "-1", range23, ""}, {IDC_STARTHOUR, "StartHour", "0", "", "0"},
        {IDC_STARTHOUR, "StartHour", "23", "", "23"},    {IDC_STARTHOUR, "StartHour", "24", range23, ""},
        {IDC_STARTMIN, "StartMin", "-1", range59, ""},   {IDC_STARTMIN, "StartMin", "0", "", "0"},
        {IDC_STARTMIN, "StartMin", "59", "", "59"},      {IDC_STARTMIN, "StartMin", "60", range59, ""},
        {IDC_STARTMIN, "StartMin", "5x", needInt, ""},
        {IDC_RECOUNT, "ReCount", "-1", range99, ""},     {IDC_RECOUNT, "ReCount", "0", "", "0"},
        {IDC_RECOUNT, "ReCount", "99", "", "99"},        {IDC_RECOUNT, "ReCount", "100", range99, ""},
        {IDC_RECOUNT, "ReCount", "1.5", needInt, ""},
        {IDC_PHONENUMBER, "PhoneNumber", Repeat("1", 20), "", Repeat("1", 20)},
        {IDC_PHONENUMBER, "PhoneNumber", Repeat("1", 21), max20, ""},
        {IDC_PHONENUMBER, "PhoneNumber", Repeat(kKai, 10), "", Repeat(kKai, 10)},
        {IDC_PHONENUMBER, "PhoneNumber", Repeat(kKai, 10) + "1", max20, ""},
        {IDC_PHONENUMBER, "PhoneNumber", Repeat(kKai, 9) + "12", "", Repeat(kKai, 9) + "12"},
        {IDC_PHONENUMBER, "PhoneNumber", Repeat(kKana, 20), "", Repeat(kKana, 20)},
        {IDC_PHONENUMBER, "PhoneNumber", Repeat(kKana, 21), max20, ""},
        {IDC_PHONENUMBER, "PhoneNumber", "", "", ""},
        {IDC_SOUND, "Sound", longPath, "", longPath},    {IDC_SOUND, "Sound", longPath + "a", max65535, ""},
        {IDC_SOUNDEND, "SoundEnd", longPath, "", longPath},
        {IDC_SOUNDEND, "SoundEnd", longPath + kKai, max65535, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " typed \"" + c.typed.substr(0, 30) + "\"");
        Open();
        controls.Type(c.id, c.typed);
        // The mark comes after opening and typing, since opening itself writes SelectHost and
        // would spoil the check below that a refused OK writes nothing.
        const std::size_t mark = Mark();
        controls.PressEnter();
        if (c.message.empty()) {
            EXPECT_TRUE(controls.messages.empty());
            EXPECT_EQ(controls.ended, 1);
            EXPECT_EQ(Time(c.key), c.stored);
        } else {
            EXPECT_EQ(controls.messages, std::vector<std::string>{c.message});
            // A refused field gets the focus with its text selected, exactly once.
            EXPECT_EQ(Since(mark, "FocusAndSelect"), std::vector<std::string>{"FocusAndSelect " + std::to_string(c.id)});
            EXPECT_EQ(controls.focus, c.id);
            EXPECT_FALSE(controls.ended.has_value()) << "the dialog stays open";
            EXPECT_TRUE(Since(mark, "WriteProfile").empty());
        }
    }
}

TEST_F(ScheduleDlg, TakeStopsAtTheFirstFailingField) {
    struct Case {
        std::string recount;
        int heldRecount;  // a number that failed only its range is held as typed
    };
    // "100" parses but breaks the 0 to 99 range, so the field already holds 100 when the message
    // appears. "x" and the oversized number never become an int, so the field keeps the 3 loaded
    // from the file.
    const Case cases[] = {{"100", 100}, {"x", 3}, {"99999999999", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recount);
        Open();
        // Every box gets a new value, put straight in: leaving a sound box
        // would take the fields on the way.
        controls.texts[IDC_ENDHOUR] = "18";
        controls.texts[IDC_ENDMIN] = "45";
        controls.texts[IDC_STARTHOUR] = "8";
        controls.texts[IDC_STARTMIN] = "15";
        controls.texts[IDC_SOUND] = "C:\\new-on.wav";
        controls.checks[IDC_SHUTDOWN] = true;
        controls.texts[IDC_PHONENUMBER] = "0120";
        controls.checks[IDC_REDIAL] = false;
        controls.texts[IDC_RECOUNT] = c.recount;
        controls.texts[IDC_SOUNDEND] = "C:\\new-off.wav";
        controls.checks[IDC_PARUSU] = true;
        // The whole file is compared rather than single keys, so a write to any section would
        // show.
        const std::string before = FileText();
        const std::size_t mark = Mark();
        controls.PressEnter();

        EXPECT_EQ(controls.messages.size(), 1u);
        EXPECT_EQ(Since(mark, "FocusAndSelect"), std::vector<std::string>{"FocusAndSelect 1030"});
        EXPECT_EQ(FileText(), before) << "nothing is written";
        // After a refused OK the fields are a mixture: those taken before ReCount hold the new
        // values, those after it the loaded ones. Code reading Fields() must not assume that they
        // match either the screen or the file.
        const Settings& f = dlg->Fields();
        EXPECT_EQ(f.EndHour, 18);
        EXPECT_EQ(f.EndMin, 45);
        EXPECT_EQ(f.StartHour, 8);
        EXPECT_EQ(f.StartMin, 15);
        EXPECT_EQ(f.Sound, "C:\\new-on.wav");
        EXPECT_EQ(f.ShutDown, 1);
        EXPECT_EQ(f.PhoneNumber, "0120");
        EXPECT_EQ(f.ReDial, 0);
        EXPECT_EQ(f.ReCount, c.heldRecount);
        EXPECT_EQ(f.SoundEnd, "C:\\snd\\off.wav") << "later fields keep theirs";
        EXPECT_EQ(f.Parusu, 0);
        EXPECT_FALSE(controls.ended.has_value());
    }
}

TEST_F(ScheduleDlg, EnterInASoundBoxWithABadHourGivesOneMessage) {
    Open();
    // 24 is one past the last valid hour. It stays unnoticed until something runs a take, which
    // here is the Enter key.
    controls.Type(IDC_ENDHOUR, "24");
    controls.Type(IDC_SOUND, "C:\\x.wav");  // leaving the hour box takes nothing
    EXPECT_TRUE(controls.messages.empty());
    controls.PressEnter();
    // The message box, and the focus then moved to the hour box, take the
    // focus from the sound box; neither runs a second take.
    EXPECT_EQ(controls.messages, std::vector<std::string>{dialogs::RangeMessage(0, 23)});
    EXPECT_EQ(controls.focus, IDC_ENDHOUR);
    EXPECT_FALSE(controls.ended.has_value());
}

TEST_F(ScheduleDlg, LeavingASoundBoxTakesTheFieldsAndWritesNothing) {
    Open();
    const std::string before = FileText();
    // Typing leaves the focus in the sound box, so the take happens only when the next call moves
    // it elsewhere. The value then reaches the field but not the file, which changes only on OK or
    // a button that saves.
    controls.Type(IDC_SOUNDEND, "C:\\typed.wav");
    controls.Type(IDC_ENDHOUR, "5");  // the focus leaves the box
    EXPECT_EQ(dlg->Fields().SoundEnd, "C:\\typed.wav");
    EXPECT_EQ(FileText(), before);

    controls.Type(IDC_SOUND, "C:\\s.wav");
    // Moving here leaves the sound box while the minute is still valid, so that take passes
    // without a message. The "x" is typed afterwards, which is why the test goes back to the sound
    // box and leaves it a second time.
    controls.Type(IDC_STARTMIN, "x");
    controls.Focus(IDC_SOUND);
    controls.Focus(IDC_PARUSU);  // leaving the sound box with a bad minute
    EXPECT_EQ(controls.messages, std::vector<std::string>{text::kNeedInteger});
    // The focus was on its way to IDC_PARUSU, but the failing box pulls it back to itself.
    EXPECT_EQ(controls.focus, IDC_STARTMIN);
    EXPECT_EQ(FileText(), before);
}

TEST_F(ScheduleDlg, EntryListWhenThePhonebookCannotBeListed) {
    struct Case {
        const char* name;
        int entries;
        std::function<void(FakeRas&)> script;
        const char* message;
    };
    // In the second row the counting call passes and the reading call fails with 610; in the third
    // the counting call itself fails. The last row claims 0xFFFFFFFF entries, which at 264 bytes
    // each would need far more than a 32-bit size can express. Only a phonebook really counted as
    // empty gets the message about having no entries.
    const Case cases[] = {
        {"empty phonebook", 0, [](FakeRas&) {}, text::kNoEntries},
        {"second enumeration fails", 3, [](FakeRas& r) { r.failNext["EnumEntries"] = {0, 610}; }, text::kEntriesNotRead},
        // A count that could not be taken is no empty phonebook.
        {"probe fails without a count", 3, [](FakeRas& r) { r.failNext["EnumEntries"] = {610}; }, text::kEntriesNotRead},
        {"count beyond any phonebook", 3, [](FakeRas& r) { r.claimedCount = 0xFFFFFFFFu; }, text::kEntriesNotRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marked before Open, because the write under test happens while the dialog opens.
        const std::size_t mark = Mark();
        Open(kStoredFile, c.entries, c.script);
        FakeDialogControls& ctl = controls;
        EXPECT_EQ(ctl.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(ctl.lists[IDC_ENTRYLIST].empty()) << "no name of a failed list is shown";
        EXPECT_EQ(ctl.ListSelection(IDC_ENTRYLIST), -1);
        // The stored position is written back as it was, so a phonebook that could not be read for
        // a moment does not cost the user the chosen entry.
        EXPECT_EQ(Since(mark, "WriteProfile"), std::vector<std::string>{"WriteProfile TimeSet SelectHost=1"});
        EXPECT_EQ(ctl.texts[IDC_ENDHOUR], "17") << "the dialog goes on";
    }
}

TEST_F(ScheduleDlg, OpeningListsTheEntriesAndWritesSelectHostBackUnchanged) {
    struct Case {
        const char* stored;  // SelectHost line, empty for none
        int selected;
        const char* written;
    };
    // A missing key reads as 0 and so selects the first entry and is written as 0. Positions 7 and
    // -1 lie outside the three entries: nothing is selected, yet the same number goes back to the
    // file instead of being clamped.
    const Case cases[] = {{"SelectHost=1\r\n", 1, "1"}, {"", 0, "0"}, {"SelectHost=7\r\n", -1, "7"},
                          {"SelectHost=-1\r\n", -1, "-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::size_t mark = Mark();
        Open(std::string("[TimeSet]\r\n") + c.stored);
        FakeDialogControls& ctl = controls;
        EXPECT_EQ(ctl.lists[IDC_ENTRYLIST], (std::vector<std::string>{"e0", "e1", "e2"}));
        EXPECT_EQ(ctl.ListSelection(IDC_ENTRYLIST), c.selected);
        EXPECT_EQ(Since(mark, "WriteProfile"), std::vector<std::string>{std::string("WriteProfile TimeSet SelectHost=") + c.written});
        EXPECT_EQ(Time("SelectHost"), c.written);
        EXPECT_EQ(ctl.broughtToFront, 1);
        EXPECT_TRUE(ctl.messages.empty());
    }
}

TEST_F(ScheduleDlg, LoadOrderAndWhatTheBoxesShow) {
    // Reads are journalled only on request, and this must be set before Open because the load runs
    // inside it.
    profile.journalReads = true;
    Open();
    // SelectHost is read twice: first with the name to pick the list entry, then again with the
    // other fields, after the write-back, so the field load sees the position just written. The
    // time keys default to 99, which is outside both the hour and the minute range, so a missing
    // key cannot pass for a real time.
    const std::vector<std::string> expected = {
        "ReadInt TimeSet SelectHost 0",      "ReadString TimeSet SelectHostName 257",
        "WriteProfile TimeSet SelectHost=1", "ReadInt TimeSet StartHour 99",      "ReadInt TimeSet StartMin 99",
        "ReadInt TimeSet EndHour 99",        "ReadInt TimeSet EndMin 99",
        "ReadInt TimeSet SelectHost 0",      "ReadInt TimeSet ReDial 0",
        "ReadInt TimeSet ReCount 0",         "ReadString TimeSet PhoneNumber 24",
        "ReadInt TimeSet ShutDown 0",        "ReadInt TimeSet Parusu 0",
        "ReadString TimeSet SoundEnd 65535", "ReadString TimeSet Sound 65535",
    };
    std::vector<std::string> profileCalls;
    // Other journal lines, such as the phonebook calls, are dropped so that only the order of
    // profile access is compared.
    for (const std::string& l : journal.lines())
        if (l.rfind("Read", 0) == 0 || l.rfind("WriteProfile", 0) == 0) profileCalls.push_back(l);
    EXPECT_EQ(profileCalls, expected);

    EXPECT_EQ(Box(IDC_STARTHOUR), "9");
    EXPECT_EQ(Box(IDC_STARTMIN), "0");
    EXPECT_EQ(Box(IDC_ENDHOUR), "17");
    EXPECT_EQ(Box(IDC_ENDMIN), "30");
    EXPECT_EQ(Box(IDC_RECOUNT), "3");
    EXPECT_EQ(Box(IDC_PHONENUMBER), "0312345678");
    EXPECT_EQ(Box(IDC_SOUND), "C:\\snd\\on.wav");
    EXPECT_EQ(Box(IDC_SOUNDEND), "C:\\snd\\off.wav");
    EXPECT_TRUE(controls.checks[IDC_REDIAL]);
    EXPECT_FALSE(controls.checks[IDC_SHUTDOWN]);
    EXPECT_FALSE(controls.checks[IDC_PARUSU]);
    // These are the same byte limits that OK checks. The number boxes have no limit set, so their
    // length is judged only through the parsed value.
    EXPECT_EQ(controls.limits, (std::map<int, std::size_t>{{IDC_SOUND, 65535}, {IDC_SOUNDEND, 65535}, {IDC_PHONENUMBER, 20}}));
}

TEST_F(ScheduleDlg, LoadModesChooseWhichSoundPathsAreReRead) {
    struct Case {
        int mode;
        std::vector<std::string> soundReads;
    };
    // Mode 1 reads both paths, 2 only SoundEnd and 3 only Sound; any other mode tried here reads
    // neither. Browsing depends on this to reload everything except the path it has just written.
    const Case cases[] = {
        {1, {"ReadString TimeSet SoundEnd 65535", "ReadString TimeSet Sound 65535"}},
        {2, {"ReadString TimeSet SoundEnd 65535"}},
        {3, {"ReadString TimeSet Sound 65535"}},
        {0, {}},
        {4, {}},
    };
    Open();
    profile.journalReads = true;
    for (const Case& c : cases) {
        const std::size_t mark = Mark();
        dlg->LoadFields(c.mode);
        EXPECT_EQ(Since(mark, "ReadString TimeSet Sound"), c.soundReads) << "mode " << c.mode;
        // Ten reads happen in every mode: four time keys, SelectHost, ReDial, ReCount,
        // PhoneNumber, ShutDown and Parusu. Mode 1 adds two and gives 12, mode 2 adds one and
        // gives 11.
        EXPECT_EQ(Since(mark, "Read").size(), 10 + c.soundReads.size()) << "mode " << c.mode;
    }
}

TEST_F(ScheduleDlg, MissingTimeKeysShow99AndOkRefusesUntilCorrected) {
    Open("[TimeSet]\r\nSelectHost=0\r\n");
    for (const int id : {IDC_STARTHOUR, IDC_STARTMIN, IDC_ENDHOUR, IDC_ENDMIN}) EXPECT_EQ(Box(id), "99");
    controls.PressEnter();
    EXPECT_EQ(controls.messages, std::vector<std::string>{dialogs::RangeMessage(0, 23)});
    EXPECT_EQ(controls.focus, IDC_ENDHOUR) << "the first box in the take's order";
    controls.Type(IDC_ENDHOUR, "17");
    controls.Type(IDC_ENDMIN, "0");
    controls.Type(IDC_STARTHOUR, "9");
    // Only StartMin still shows 99 now, so this second attempt gets past the three corrected boxes
    // and stops there, with the minute range in its message.
    controls.PressEnter();
    EXPECT_EQ(controls.messages.back(), dialogs::RangeMessage(0, 59));
    EXPECT_EQ(controls.focus, IDC_STARTMIN);
    controls.Type(IDC_STARTMIN, "0");
    controls.PressEnter();
    EXPECT_EQ(controls.ended, 1);
    EXPECT_EQ(Time("StartMin"), "0");
}

TEST_F(ScheduleDlg, OkWritesInItsOrderThenTheChosenEntrysName) {
    Open();
    controls.Tick(IDC_SHUTDOWN, true);
    const std::size_t mark = Mark();
    controls.PressEnter();
    // SelectHost is absent because it is written on opening and whenever an entry is chosen, not
    // by OK. The name comes last of the writes, and the dialog ends only after all of them, so
    // nothing is left to save once it has closed.
    const std::vector<std::string> expected = {
        "WriteProfile TimeSet StartHour=9",   "WriteProfile TimeSet StartMin=0",
        "WriteProfile TimeSet EndHour=17",    "WriteProfile TimeSet EndMin=30",
        "WriteProfile TimeSet ReDial=1",      "WriteProfile TimeSet ReCount=3",
        "WriteProfile TimeSet PhoneNumber=0312345678",
        "WriteProfile TimeSet ShutDown=1",    "WriteProfile TimeSet Parusu=0",
        "WriteProfile TimeSet Sound=C:\\snd\\on.wav",
        "WriteProfile TimeSet SoundEnd=C:\\snd\\off.wav",
        "WriteProfile TimeSet SelectHostName=e1",
        "End 1",
    };
    std::vector<std::string> seen = Since(mark);
    // Focus changes and other steps are removed, while the order of the writes and of the closing
    // line is kept.
    std::erase_if(seen, [](const std::string& l) { return l.rfind("WriteProfile", 0) != 0 && l.rfind("End", 0) != 0; });
    EXPECT_EQ(seen, expected);
}

TEST_F(ScheduleDlg, AFlagOtherThanOneShowsUnticked) {
    Open();
    // The file is replaced under the open dialog, and LoadFields then reads it afresh without
    // reopening.
    Ini("[TimeSet]\r\nStartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=30\r\nReDial=2\r\nShutDown=1\r\nParusu=-1\r\n");
    dlg->LoadFields(1);
    // Only the value 1 ticks a box. 2 and -1 both show unticked, so the next save turns them into
    // 0.
    EXPECT_FALSE(controls.checks[IDC_REDIAL]);
    EXPECT_TRUE(controls.checks[IDC_SHUTDOWN]);
    EXPECT_FALSE(controls.checks[IDC_PARUSU]);
    controls.PressEnter();
    EXPECT_EQ(Time("ReDial"), "0") << "what was shown is what is saved";
    EXPECT_EQ(Time("Parusu"), "0");
}

TEST_F(ScheduleDlg, ChoosingAnEntryWritesAtOnceAndCancelKeepsIt) {
    Open();
    controls.Type(IDC_ENDHOUR, "5");
    const std::size_t mark = Mark();
    // A choice does not wait for OK. Position and name are written together, so the pair in the
    // file always describes the same entry, and Esc afterwards does not take it back.
    controls.Choose(IDC_ENTRYLIST, 2);
    EXPECT_EQ(Since(mark, "WriteProfile"),
              (std::vector<std::string>{"WriteProfile TimeSet SelectHost=2", "WriteProfile TimeSet SelectHostName=e2"}));
    controls.PressEsc();
    EXPECT_EQ(controls.ended, 2);
    EXPECT_EQ(Time("SelectHost"), "2");
    EXPECT_EQ(Time("SelectHostName"), "e2");
    EXPECT_EQ(Time("EndHour"), "17") << "Cancel writes nothing more";
    EXPECT_EQ(Since(mark, "WriteProfile").size(), 2u);

    // A change notice with nothing selected leaves the stored entry alone.
    controls.Choose(IDC_ENTRYLIST, -1);
    EXPECT_EQ(Time("SelectHost"), "2");
    EXPECT_EQ(Time("SelectHostName"), "e2");
}

// The stored name selects the entry where it stands now, and opening writes
// that position back; without a name the position alone counts, as it
// always did. OK then writes the name of what is shown chosen.
TEST_F(ScheduleDlg, TheStoredNameSelectsTheEntryWhereverItNowStands) {
    struct Case {
        const char* name;
        std::string stored;   // SelectHost and SelectHostName lines
        int selected;         // -1: none
        const char* written;  // SelectHost written on opening
        const char* okName;   // SelectHostName after OK, "<missing>" when never written
    };
    // A stored name that is found overrides the position: 0 with e2 selects index 2 and writes 2.
    // A name that is not found does not fall back to the position, since that could silently pick
    // a different entry; nothing is selected and the position stays as stored.
    const Case cases[] = {
        {"name where the position says", "SelectHost=1\r\nSelectHostName=e1\r\n", 1, "1", "e1"},
        {"an entry added ahead", "SelectHost=0\r\nSelectHostName=e2\r\n", 2, "2", "e2"},
        {"position beyond the list", "SelectHost=9\r\nSelectHostName=e0\r\n", 0, "0", "e0"},
        {"name no entry has", "SelectHost=1\r\nSelectHostName=gone\r\n", -1, "1", "gone"},
        {"empty name: the position", "SelectHost=2\r\nSelectHostName=\r\n", 2, "2", "e2"},
        {"no name key: the position", "SelectHost=2\r\n", 2, "2", "e2"},
        {"no key, beyond the list", "SelectHost=7\r\n", -1, "7", "<missing>"},
        // Names are bytes: another case is another name.
        {"case differs", "SelectHost=0\r\nSelectHostName=E1\r\n", -1, "0", "E1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t mark = Mark();
        Open("[TimeSet]\r\n" + c.stored + "StartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=30\r\n");
        EXPECT_EQ(controls.ListSelection(IDC_ENTRYLIST), c.selected);
        EXPECT_EQ(Since(mark, "WriteProfile"),
                  std::vector<std::string>{std::string("WriteProfile TimeSet SelectHost=") + c.written});
        controls.PressEnter();
        EXPECT_EQ(controls.ended, 1);
        EXPECT_EQ(Time("SelectHost"), c.written);
        // With nothing selected, OK leaves the name key alone. "gone" and "E1" therefore survive,
        // to match again should such an entry return, and a key that was never there is not
        // created.
        EXPECT_EQ(Time("SelectHostName"), c.okName);
    }
}

TEST_F(ScheduleDlg, BrowseSavesFirstRestoresTheDirectoryWritesTheChoiceAndReloads) {
    struct Case {
        int button;
        const char* key;
        const char* otherKey;
        int box;
        int otherBox;
    };
    const Case cases[] = {{IDC_SOUND_BROWSE, "Sound", "SoundEnd", IDC_SOUND, IDC_SOUNDEND},
                          {IDC_SOUNDEND_BROWSE, "SoundEnd", "Sound", IDC_SOUNDEND, IDC_SOUND}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Open();
        FakeDialogControls& ctl = controls;
        // Two unsaved edits, one in a number box and one in the other sound box, show whether the
        // save before the chooser covers the whole dialog.
        ctl.Type(IDC_ENDHOUR, "18");
        ctl.Type(c.otherBox, "C:\\other.wav");
        chooser.QueueChoice("D:\\\x83\x5C\\pick.wav");  // a folder named ソ, whose trail byte is a backslash
        // Reads are journalled around the button press alone, so the loads done by Open stay out
        // of the comparison.
        profile.journalReads = true;
        const std::size_t mark = Mark();
        ctl.Press(c.button);
        profile.journalReads = false;

        std::vector<std::string> seen = Since(mark);
        // Gives the index of a line, or the size of the list when the line is absent.
        const auto at = [&](const std::string& line) {
            return std::find(seen.begin(), seen.end(), line) - seen.begin();
        };
        // The save has to come before the chooser because the reload at the end overwrites every
        // box from the file; edits not saved by then would be lost.
        const long save = at("WriteProfile TimeSet EndHour=18");
        const long get = at("GetCurrentDirectory");
        const long choose = at("ChooseFile *.wav C:\\Pellowdraxim Open a WaveFile");
        const long set = at("SetCurrentDirectory C:\\Pellowdraxim");
        const long write = at(std::string("WriteProfile TimeSet ") + c.key + "=D:\\\x83\x5C\\pick.wav");
        const long reread = at(std::string("ReadString TimeSet ") + c.otherKey + " 65535");
        // This check makes the chain below complete: the last step is known to exist, and each
        // earlier one must have a smaller index, so none of them can be the "not found" value.
        ASSERT_LT(reread, static_cast<long>(seen.size()));
        EXPECT_LT(save, get);
        EXPECT_LT(get, choose);
        // The chooser may leave the process in another folder, so the directory noted before it
        // opened is set again before the path is written.
        EXPECT_LT(choose, set);
        EXPECT_LT(set, write);
        EXPECT_LT(write, reread);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), std::string("ReadString TimeSet ") + c.key + " 65535"), 0)
            << "the path just chosen is not read back";
        EXPECT_EQ(cwd.dir, "C:\\Pellowdraxim");
        ASSERT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(chooser.requests[0].filterDescription, text::kSoundFilter);
        EXPECT_EQ(Time(c.key), "D:\\\x83\x5C\\pick.wav");
        EXPECT_EQ(Time(c.otherKey), "C:\\other.wav") << "saved by the browse";
        EXPECT_EQ(ctl.texts[c.box], "D:\\\x83\x5C\\pick.wav");
        EXPECT_EQ(ctl.texts[c.otherBox], "C:\\other.wav");
        // Open does not clear the chooser's requests, so without this the second case would count
        // two.
        chooser.requests.clear();
    }
}

TEST_F(ScheduleDlg, BrowseWithAFailingFieldStillChoosesAndTheReloadShowsTheStoredValues) {
    Open();
    controls.Type(IDC_ENDHOUR, "24");
    chooser.QueueChoice("D:\\a.wav");
    controls.Press(IDC_SOUND_BROWSE);
    // The failed check stops the save but not the browse. The chooser still opens and its path is
    // written, then the reload puts the stored 17 over the typed 24, so that edit is gone.
    EXPECT_EQ(controls.messages, std::vector<std::string>{dialogs::RangeMessage(0, 23)});
    EXPECT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(Time("Sound"), "D:\\a.wav");
    EXPECT_EQ(Time("EndHour"), "17");
    EXPECT_EQ(Box(IDC_ENDHOUR), "17");
    EXPECT_EQ(Box(IDC_SOUND), "D:\\a.wav");
    // Cancel afterwards keeps the chosen path.
    controls.PressEsc();
    EXPECT_EQ(Time("Sound"), "D:\\a.wav");
}

TEST_F(ScheduleDlg, CancelledChooserWritesNoPathButTheSaveAndTheReloadRan) {
    Open();
    controls.Type(IDC_RECOUNT, "7");
    controls.Type(IDC_SOUND, "C:\\typed.wav");
    chooser.QueueCancel("D:\\elsewhere");  // the user browsed away, then cancelled
    const std::size_t mark = Mark();
    controls.Press(IDC_SOUNDEND_BROWSE);
    EXPECT_EQ(cwd.dir, "C:\\Pellowdraxim");
    EXPECT_EQ(Time("ReCount"), "7");
    EXPECT_EQ(Time("Sound"), "C:\\typed.wav");
    EXPECT_EQ(Time("SoundEnd"), "C:\\snd\\off.wav");
    // Eleven is the number of keys OK writes before the entry name, four for the time and seven
    // others. A twelfth would mean that the cancelled chooser had written a path.
    EXPECT_EQ(Since(mark, "WriteProfile").size(), 11u) << "the save alone";
    // The reload reads back what the save wrote moments earlier, so the typed values stay on
    // screen even though the choice was cancelled.
    EXPECT_EQ(Box(IDC_RECOUNT), "7");
    EXPECT_EQ(Box(IDC_SOUND), "C:\\typed.wav");
}

TEST_F(ScheduleDlg, ClearWritesOnlyItsKeyAndKeepsOtherEditsUnsaved) {
    struct Case {
        int button, box;
        const char* key;
        const char* otherKey;
    };
    const Case cases[] = {{IDC_SOUND_CLEAR, IDC_SOUND, "Sound", "SoundEnd"},
                          {IDC_SOUNDEND_CLEAR, IDC_SOUNDEND, "SoundEnd", "Sound"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Open();
        FakeDialogControls& ctl = controls;
        ctl.Type(IDC_ENDHOUR, "5");
        // The focus is in a number box, not a sound box, so the single message expected below
        // comes from the take that the clear button runs itself.
        ctl.Type(IDC_STARTMIN, "61");  // fails its check: the clear goes on all the same
        const std::size_t mark = Mark();
        ctl.Press(c.button);
        // One write and no reload: saving the rest would store the unfinished hour, and reloading
        // would wipe it from the screen.
        EXPECT_EQ(Since(mark, "WriteProfile"), std::vector<std::string>{std::string("WriteProfile TimeSet ") + c.key + "="});
        EXPECT_EQ(Stored(settings::kTimeSection, c.key), "");
        // The leading line break ties the match to the start of a line, so the text must be a
        // whole key with nothing after its equals sign.
        EXPECT_NE(FileText().find(std::string("\r\n") + c.key + "=\r\n"), std::string::npos) << "the key stays, empty";
        EXPECT_EQ(ctl.texts[c.box], "");
        EXPECT_EQ(ctl.texts[IDC_ENDHOUR], "5") << "the edit stays visible";
        EXPECT_EQ(ctl.texts[IDC_STARTMIN], "61");
        EXPECT_EQ(Time("EndHour"), "17") << "and unsaved";
        EXPECT_EQ(ctl.messages, std::vector<std::string>{dialogs::RangeMessage(0, 59)});
        EXPECT_EQ(Stored(settings::kTimeSection, c.otherKey), std::string(c.otherKey) == "Sound" ? "C:\\snd\\on.wav" : "C:\\snd\\off.wav");
    }
}

TEST_F(ScheduleDlg, PlayPassesTheFieldAsItStandsEmptyToo) {
    // Sound has no key here, so its field loads empty and the first press plays an empty path.
    Open("[TimeSet]\r\nStartHour=9\r\nStartMin=0\r\nEndHour=17\r\nEndMin=30\r\nSoundEnd=C:\\off.wav\r\n");
    controls.Press(IDC_SOUND_PLAY);
    controls.Press(IDC_SOUNDEND_PLAY);
    controls.Type(IDC_SOUND, "C:\\typed.wav");
    controls.Press(IDC_SOUND_PLAY);  // the click takes the focus from the box first
    // Emptying the box works like any other edit: the next click takes the focus away, the empty
    // text reaches the field, and Play gets that instead of the path still in the file.
    controls.Type(IDC_SOUNDEND, "");
    controls.Press(IDC_SOUNDEND_PLAY);
    EXPECT_EQ(sound.played, (std::vector<std::string>{"", "C:\\off.wav", "C:\\typed.wav", ""}));
    EXPECT_EQ(FileText().find("typed"), std::string::npos) << "playing writes nothing";
}
