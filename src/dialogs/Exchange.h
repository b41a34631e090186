// The exchange between a dialog's fields and its controls, in both
// directions: show copies each field into its control, take reads the
// controls back and checks each field as it goes, stopping at the first one
// that fails. A dialog's exchange is one routine that names its fields in
// order, run once in either direction, so show and take cannot drift apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dialogs/DialogControls.h"
#include "settings/Keys.h"

namespace dialogs {

// A number box's text read as a 32-bit integer: optional blanks (space or
// tab) around it, an optional sign, then at least one decimal digit. Digits
// that make a number beyond 32 bits are OutOfInt, never wrapped.
struct ParsedInt {
    enum class Status { Ok, NotInteger, OutOfInt };
    Status status = Status::NotInteger;
    int value = 0;  // set only for Ok
};
ParsedInt ParseInt(std::string_view text);

// The field-check messages, code page 932 bytes.
std::string NeedIntegerMessage();
std::string RangeMessage(int min, int max);
std::string MaxBytesMessage(std::size_t maxBytes);

// A control of a dialog and the key it edits.
struct Bound {
    int control;
    settings::KeyId key;
};

// A save the user asked for, and the write that failed in it: the dialog
// tells the user, once in a run across the window and every dialog.
void TellIfNotSaved(bool written, const DialogPorts& ports, IDialogControls& controls);

// For a dialog that writes the settings file, before it shows: a file that
// is there but cannot be read now (another program holds it open without
// sharing) reads as defaults, which the dialog's OK would write over the
// user's settings. The dialog then does not open: the user is told why and
// the dialog ends as cancelled, having written nothing. True then. Asked
// again after the dialog's reads, since the file can be taken while they run.
bool RefusedUnreadable(const DialogPorts& ports, IDialogControls& controls);
// The refusal itself, for a dialog whose reads found the file taken.
void RefuseUnreadable(IDialogControls& controls);

class Exchange {
public:
    enum class Direction { Show, Take };

    Exchange(IDialogControls& controls, Direction direction) : m_controls(controls), m_direction(direction) {}

    // A decimal number within min..max. A typed integer that fails only its
    // range is still held in value, as the user typed it.
    void Number(int id, int& value, int min, int max);
    // Text of at most maxBytes bytes (a full-width character counts two).
    // Too long, it is held all the same, so a later show gives the user back
    // what was typed to shorten.
    void Text(int id, std::string& value, std::size_t maxBytes);
    // Text without a limit of the program's own.
    void Text(int id, std::string& value);
    // A two-state check box: 1 when ticked, 0 when not. Shown ticked only
    // for exactly 1, as every on-off setting is on only then.
    void Check(int id, int& flag);

    // A setting's field in the control its kind takes: a check box for an
    // on-off switch, a number box within the key's range, a text box within
    // the key's typed limit (which a show also sets as the box's limit).
    void Field(int id, const settings::Key& key, Settings& s);

    // False once a take has failed; later fields are then left as they were.
    bool Ok() const { return m_ok; }

private:
    bool Taking() const { return m_direction == Direction::Take; }
    void Fail(int id, const std::string& message);

    IDialogControls& m_controls;
    Direction m_direction;
    bool m_ok = true;
};

}  // namespace dialogs
