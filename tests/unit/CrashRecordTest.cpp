#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "connection/CrashRecord.h"
#include "connection/FailureText.h"

namespace {

// Written out byte by byte, not taken from the program's literals.
const std::string kCodeLabel = "\x83\x47\x83\x89\x81\x5B\x83\x52\x81\x5B\x83\x68     ---> ";
const std::string kTextLabel = "\x83\x47\x83\x89\x81\x5B\x95\xB6\x8C\xBE       ---> ";
const std::string kException = " \x97\xE1\x8A\x4F(";                              //  例外(
const std::string kRuntime = " \x8E\xC0\x8D\x73\x8E\x9E\x83\x47\x83\x89\x81\x5B(";  //  実行時エラー(
const std::string kEnded =
    ")\x82\xC9\x82\xE6\x82\xE8\x88\xD9\x8F\xED\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD";  // )により異常終了しました
const std::string kAddress = "\x83\x41\x83\x68\x83\x8C\x83\x58 ";                              // アドレス
const std::string kComma = "\x81\x41";                                                          // 、
const std::string kHungUp =
    "\x90\xDA\x91\xB1\x92\x86\x82\xCC\x89\xF1\x90\xFC\x82\xF0\x90\xD8\x92\x66\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
const std::string kNoLine =
    "\x90\xDA\x91\xB1\x92\x86\x82\xCC\x89\xF1\x90\xFC\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5"
    "\x82\xBD";
const std::string kHangUpFailed =
    "\x89\xF1\x90\xFC\x82\xCC\x90\xD8\x92\x66(RasHangUp)\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x41"
    "\x83\x47\x83\x89\x81\x5B\x83\x52\x81\x5B\x83\x68 ";

std::string Record(const LocalTime& when, const CrashFacts& facts, std::size_t capacity = kCrashRecordBuffer) {
    char buffer[kCrashRecordBuffer + 8];
    std::memset(buffer, '#', sizeof buffer);
    const std::size_t n = FormatCrashRecord(buffer, capacity, when, facts);
    EXPECT_LE(n, capacity);
    EXPECT_EQ(buffer[capacity], '#') << "nothing beyond the capacity";
    return std::string(buffer, n);
}

}  // namespace

TEST(CrashRecord, ThreeLinesInTheFailureLogsForm) {
    const LocalTime when{2026, 1, 2, 9, 5, 3};
    const std::string date = "2026/ 1/ 2  9: 5: 3";
    struct Case {
        CrashFacts facts;
        std::string expected;
    };
    const Case cases[] = {
        {{CrashCause::Exception, 0xC0000005u, 0x0040ABCDu, CrashLine::HungUp, 0},
         date + kException + "0xC0000005" + kEnded + "\r\n" + kCodeLabel + "-1073741819\r\n" + kTextLabel + kAddress +
             "0x0040ABCD" + kComma + kHungUp + "\r\n"},
        {{CrashCause::Exception, 0xC00000FDu, 0, CrashLine::None, 0},
         date + kException + "0xC00000FD" + kEnded + "\r\n" + kCodeLabel + "-1073741571\r\n" + kTextLabel + kNoLine +
             "\r\n"},
        {{CrashCause::Terminate, kRuntimeExitCode, 0x1234u, CrashLine::HungUp, 0},
         date + kRuntime + "terminate" + kEnded + "\r\n" + kCodeLabel + "3\r\n" + kTextLabel + kHungUp + "\r\n"},
        {{CrashCause::Abort, kRuntimeExitCode, 0, CrashLine::HangUpFailed, 668},
         date + kRuntime + "abort" + kEnded + "\r\n" + kCodeLabel + "3\r\n" + kTextLabel + kHangUpFailed + "668\r\n"},
        {{CrashCause::InvalidParameter, kRuntimeExitCode, 0, CrashLine::HangUpFailed, 0xFFFFFFFFu},
         date + kRuntime + "invalid parameter" + kEnded + "\r\n" + kCodeLabel + "3\r\n" + kTextLabel + kHangUpFailed +
             "-1\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Record(when, c.facts), c.expected);
}

TEST(CrashRecord, DateFieldsAreThoseOfTheFailureReport) {
    const LocalTime times[] = {{2000, 9, 7, 13, 5, 9}, {2001, 1, 1, 0, 0, 0}, {2037, 12, 31, 23, 59, 59},
                               {999, 10, 10, 10, 10, 10}, {12345, 1, 1, 1, 1, 1}};
    for (const LocalTime& t : times) {
        const std::string report = FormatFailure(FailureKind::DialFailed, 0, t, "").log;
        const std::string crash = Record(t, CrashFacts{});
        // Everything before the kind text: " 接続" there, " 例外" here.
        EXPECT_EQ(crash.substr(0, crash.find(" \x97\xE1")), report.substr(0, report.find(" \x90\xDA"))) << t.year;
    }
}

TEST(CrashRecord, ASmallBufferTakesWhatFitsAndNoMore) {
    const CrashFacts facts{CrashCause::Abort, kRuntimeExitCode, 0, CrashLine::HangUpFailed, 668};
    const LocalTime when{2026, 12, 20, 19, 0, 0};
    const std::string whole = Record(when, facts);
    ASSERT_LT(whole.size(), kCrashRecordBuffer);
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{1}, std::size_t{19}, std::size_t{40}, whole.size()})
        EXPECT_EQ(Record(when, facts, capacity), whole.substr(0, capacity)) << capacity;
}
