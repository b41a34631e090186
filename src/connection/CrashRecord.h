// The failure log's record of a crash: the same three lines as a failure
// report (date and what happened, the code, the text), written by the
// crash handlers after they have hung the line up. Pure text into a caller's
// buffer, so it runs where allocating may no longer be safe.
#pragma once

#include <cstddef>
#include <cstdint>

#include "schedule/Clock.h"

// What ended the program.
enum class CrashCause {
    Exception,         // an exception nothing handled: code and address known
    Terminate,         // std::terminate: an exception not caught, a pure call
    Abort,             // abort() from the run-time or a library
    InvalidParameter,  // the C run-time refused a call's argument
};

// What became of the line the program held.
enum class CrashLine {
    None,          // no line was held
    HungUp,        // hung up
    HangUpFailed,  // the hang-up failed with hangUpResult
};

struct CrashFacts {
    CrashCause cause = CrashCause::Exception;
    std::uint32_t code = 0;      // the exception's code; otherwise the exit code
    std::uintptr_t address = 0;  // where an exception was raised, 0 when unknown
    CrashLine line = CrashLine::None;
    std::uint32_t hangUpResult = 0;
};

// The exit code of a run-time end (terminate, abort), as the C run-time's
// own abort gives.
inline constexpr std::uint32_t kRuntimeExitCode = 3;

// Room for any record.
inline constexpr std::size_t kCrashRecordBuffer = 512;

// Writes the record, each line ending in CR LF, into out and returns its
// length; nothing beyond capacity is written, and no zero is added.
std::size_t FormatCrashRecord(char* out, std::size_t capacity, const LocalTime& when, const CrashFacts& facts);
