/*
 * Checks the two texts made from one RAS failure, a log entry and a message, and then the report
 * that uses them. FormatFailure takes the kind, code, time and service text, and gives the log
 * labelled lines ending in CR LF and the message plain line feeds. The expected bytes are spelled
 * out here and joined in each test, so whole texts can be compared. The last two tests go through
 * the tray window and check the order of its steps and what happens when the log cannot be
 * written.
 */
#include <gtest/gtest.h>

#include <string>

#include "connection/FailureText.h"
#include "unit/TrayFixture.h"

namespace {

// Written out here byte by byte rather than taken from the program's own
// literals, so a changed byte there shows up as a difference.
const std::string kDialKind = "\x90\xDA\x91\xB1(RasDial)\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// A hex escape swallows every hex digit that follows it, so a plain digit or a letter from A to F
// placed right after one would change the byte. In these strings a backslash, a parenthesis, a
// space or the closing quote always ends it.
const std::string kHangUpKind = "\x90\xD8\x92\x66(RasHangUp)\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
const std::string kStatusKind =
    "\x8F\xEE\x95\xF1\x8E\xE6\x93\xBE(RasGetConnectStatus)\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
const std::string kDialParamsKind = "\x94\x46\x8F\xD8\x8F\xEE\x95\xF1\x8E\xE6\x93\xBE(RasGetEntryDialParams)\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
const std::string kPropertiesKind = "\x90\xDA\x91\xB1\x90\xE6\x8F\xEE\x95\xF1\x8E\xE6\x93\xBE(RasGetEntryProperties)\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// エラーコード and エラー文言, then the spaces that fill 17 bytes, then the arrow.
const std::string kCodeLabel = "\x83\x47\x83\x89\x81\x5B\x83\x52\x81\x5B\x83\x68     ---> ";
// Ten bytes of label and seven spaces make 17, as twelve and five do in the code label, so the
// arrows line up.
const std::string kTextLabel = "\x83\x47\x83\x89\x81\x5B\x95\xB6\x8C\xBE       ---> ";
// ポートが開かれたままになっていると思われます\n再起動してください\n
const std::string kPortOpen =
    "\x83\x7C\x81\x5B\x83\x67\x82\xAA\x8A\x4A\x82\xA9\x82\xEA\x82\xBD\x82\xDC\x82\xDC\x82\xC9\x82\xC8\x82\xC1"
    "\x82\xC4\x82\xA2\x82\xE9\x82\xC6\x8E\x76\x82\xED\x82\xEA\x82\xDC\x82\xB7\n"
    "\x8D\xC4\x8B\x4E\x93\xAE\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\n";
const std::string kSeeList = "ErrorList.html\x82\xF0\x8E\x51\x8F\xC6\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

// Month, day, minute and second have one digit each, so the padding shows as a space: 9 becomes "
// 9", not "09".
const LocalTime kSept7{2000, 9, 7, 13, 5, 9};

}  // namespace

TEST(FailureText, DialFailureOfTheSeventhOfSeptember) {
    const FailureText t = FormatFailure(FailureKind::DialFailed, 678, kSept7, "no answer");
    EXPECT_EQ(t.log, "2000/ 9/ 7 13: 5: 9 " + kDialKind + "\r\n" + kCodeLabel + "678\r\n" + kTextLabel +
                         "no answer\r\n");
    EXPECT_EQ(t.message, "2000/ 9/ 7 13: 5: 9 " + kDialKind + "\nErrorCode = 678\nErrorMessage = no answer\n\n" +
                             kSeeList);
}

// The log line has the same form for every kind. Only the message for a failed hang-up carries the
// two extra lines of kPortOpen, between the headline and the error code.
TEST(FailureText, EachKindHasItsLineAndHangUpItsThreeLineHeadline) {
    const LocalTime jan1{2001, 1, 1, 9, 5, 3};
    struct Case {
        FailureKind kind;
        std::string logLine;
        std::string headline;
    };
    const std::string date = "2001/ 1/ 1  9: 5: 3 ";
    const Case cases[] = {
        {FailureKind::DialFailed, date + kDialKind, date + kDialKind + "\n"},
        {FailureKind::HangUpFailed, date + kHangUpKind, date + kHangUpKind + "\n" + kPortOpen},
        {FailureKind::StatusFailed, date + kStatusKind, date + kStatusKind + "\n"},
        {FailureKind::DialParamsFailed, date + kDialParamsKind, date + kDialParamsKind + "\n"},
        {FailureKind::PropertiesFailed, date + kPropertiesKind, date + kPropertiesKind + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const FailureText t = FormatFailure(c.kind, 6, jan1, "E");
        EXPECT_EQ(t.log, c.logLine + "\r\n" + kCodeLabel + "6\r\n" + kTextLabel + "E\r\n");
        EXPECT_EQ(t.message, c.headline + "ErrorCode = 6\nErrorMessage = E\n\n" + kSeeList);
    }
}

TEST(FailureText, LabelsFillSeventeenBytes) {
    EXPECT_EQ(kCodeLabel.find("--->"), 17u);
    EXPECT_EQ(kTextLabel.find("--->"), 17u);
    const FailureText t = FormatFailure(FailureKind::DialFailed, 1, kSept7, "x");
    // Each search ends on a CR LF, and adding 2 steps over it to the first byte of the next line,
    // from which the 17 are counted.
    const std::size_t line2 = t.log.find("\r\n") + 2;
    const std::size_t line3 = t.log.find("\r\n", line2) + 2;
    EXPECT_EQ(t.log.compare(line2 + 17, 4, "--->"), 0);
    EXPECT_EQ(t.log.compare(line3 + 17, 4, "--->"), 0);
}

TEST(FailureText, CodesAreSignedDecimal) {
    struct Case {
        std::uint32_t code;
        const char* shown;
    };
    // The code arrives unsigned but is shown as a signed 32-bit number: 0xFFFFFF85 is 4294967173,
    // and less 4294967296 that gives -123.
    for (const Case c : {Case{0, "0"}, Case{678, "678"}, Case{0x7FFFFFFFu, "2147483647"}, Case{0xFFFFFFFFu, "-1"},
                         Case{0x80000000u, "-2147483648"}, Case{0xFFFFFF85u, "-123"}}) {
        const FailureText t = FormatFailure(FailureKind::StatusFailed, c.code, kSept7, "");
        // The label before the number and the line end after it are part of the search, so a lost
        // sign or an extra digit is not overlooked.
        EXPECT_NE(t.log.find(kCodeLabel + c.shown + "\r\n"), std::string::npos) << c.code;
        EXPECT_NE(t.message.find(std::string("ErrorCode = ") + c.shown + "\n"), std::string::npos) << c.code;
    }
}

TEST(FailureText, ErrorTextIsHeldWholeAndEmptyTextStaysEmpty) {
    // The first and last characters differ from the rest, so a text cut or shifted at either end
    // would not match.
    std::string longText(511, 'e');
    longText[0] = 'B';
    longText[510] = 'Z';
    const FailureText t = FormatFailure(FailureKind::HangUpFailed, 633, kSept7, longText);
    EXPECT_NE(t.log.find(kTextLabel + longText + "\r\n"), std::string::npos);
    EXPECT_NE(t.message.find("ErrorMessage = " + longText + "\n\n" + kSeeList), std::string::npos);
    EXPECT_GT(t.message.size(), 576u) << "more than the old fixed buffer held";

    const FailureText empty = FormatFailure(FailureKind::DialFailed, 5, kSept7, "");
    EXPECT_TRUE(empty.log.ends_with(kTextLabel + "\r\n"));
    EXPECT_NE(empty.message.find("ErrorMessage = \n\n"), std::string::npos);
}

TEST(FailureText, EveryLogLineEndsInCrLfEvenInsideTheServiceText) {
    // The service text brings a bare line feed of its own, which the log must turn into CR LF
    // while the message keeps it.
    const FailureText t = FormatFailure(FailureKind::DialFailed, 1, kSept7, "first\nsecond");
    EXPECT_NE(t.log.find("first\r\nsecond\r\n"), std::string::npos);
    for (std::size_t i = 0; i < t.log.size(); ++i) {
        if (t.log[i] == '\n') {
            EXPECT_TRUE(i > 0 && t.log[i - 1] == '\r') << i;
        }
    }
    EXPECT_EQ(t.message.find('\r'), std::string::npos) << "the message keeps plain line feeds";
}

// The report as a sequence: the watch stops first, the log is closed before
// the message is shown, and the close is posted only once the message is.
TEST_F(TrayFixture, FailureReportLogsShowsAndCloses) {
    dir.Write("Pellowdraxim.ini", "[Pellowdraxim]\r\nVersion=3.07\r\n[TimeSet]\r\nTimerFlag=1\r\n");
    // Creating the window gets the timer going that the report has to stop; its KillTimer is the
    // first line expected below.
    wnd.OnCreate();
    clock.SetTime(13, 5, 9);
    // The journal is compared as a whole further down, so the lines from creating the window have
    // to go first.
    journal.Clear();
    // Starts at a value other than the expected 0, so the check also fails if the message box
    // never opened and the callback never ran.
    std::size_t postedWhileOpen = 99;
    // A posted close leaves no line in the journal, so its place in the order is found by counting
    // the posted messages while the box is still open.
    desktop.whileNoticeOpen = [&](const std::string&) { postedWhileOpen = desktop.posted.size(); };

    wnd.ReportRasFailure(678, FailureKind::DialFailed);

    // The box's text is taken from the desktop itself, so this list proves only the order; the
    // text is checked separately at the end.
    const std::vector<std::string> expected = {
        "KillTimer 4656",
        "GetErrorString 678",
        "AppendLog Pellowdraxim.log",
        "Activate",
        "ShowMessageBox 0 " + desktop.notices.back(),
    };
    EXPECT_EQ(journal.lines(), expected);
    EXPECT_EQ(postedWhileOpen, 0u);
    EXPECT_EQ(wnd.monitorTimer(), 0u);
    EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_CLOSE"});
    // The time was set above, while the day is the fixture clock's own. The text "error 678" is
    // what the faked service answers for that code.
    EXPECT_EQ(log.Contents("Pellowdraxim.log"),
              "2026/12/20 13: 5: 9 " + kDialKind + "\r\n" + kCodeLabel + "678\r\n" + kTextLabel + "error 678\r\n");
    EXPECT_TRUE(desktop.notices.back().starts_with("2026/12/20 13: 5: 9 " + kDialKind + "\nErrorCode = 678\n"));
}

TEST_F(TrayFixture, FailureReportWithAnUnwritableLogStillShowsAndCloses) {
    // A log that cannot be written must not stop the report or add a notice of its own: one
    // message is shown and the close is still posted.
    log.unwritable.insert("Pellowdraxim.log");
    wnd.ReportRasFailure(5, FailureKind::StatusFailed);
    EXPECT_EQ(desktop.notices.size(), 1u);
    EXPECT_EQ(desktop.posted, std::vector<std::string>{"WM_CLOSE"});
}
