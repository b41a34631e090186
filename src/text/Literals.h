// Every text that the program shows or writes, as code page 932 bytes. They are
// escaped here so that the source stays plain ASCII and no compiler setting can
// change a byte; tests/unit/TextTest.cpp checks each length.
#pragma once

namespace text {

// Tip texts and their pieces.
inline constexpr char kNotConnected[] = "\x96\xA2\x90\xDA\x91\xB1";                 // 未接続
inline constexpr char kConnectedSuffix[] = "\x20\x82\xC9\x90\xDA\x91\xB1\x92\x86";  // " に接続中"
inline constexpr char kDiallingSuffix[] =
    "\x20\x82\xC9\x83\x5F\x83\x43\x83\x84\x83\x8B\x92\x86";  // " にダイヤル中"
inline constexpr char kRedialWaitSuffix[] =
    "\x20\x82\xC9\x83\x8A\x83\x5F\x83\x43\x83\x84\x83\x8B\x91\xD2\x8B\x40\x92\x86\x20";  // " にリダイヤル待機中 "
inline constexpr char kRedialSuffix[] =
    "\x20\x82\xC9\x83\x8A\x83\x5F\x83\x43\x83\x84\x83\x8B\x92\x86\x20";  // " にリダイヤル中 "
inline constexpr char kAttemptCounter[] = "\x89\xF1\x96\xDA";  // 回目

}  // namespace text
