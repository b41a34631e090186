#include "dialogs/Exchange.h"

#include <cstdint>
#include <limits>

#include "settings/WriteFailures.h"
#include "text/Decimal.h"
#include "text/Literals.h"

namespace dialogs {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

ParsedInt ParseInt(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);

    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return {};
    for (const char c : text)
        if (c < '0' || c > '9') return {};

    // Accumulated as a magnitude with room for INT_MIN's, stopping as soon as
    // it leaves that room, so no length of digits can overflow the sum.
    const std::uint64_t limit =
        negative ? std::uint64_t{std::numeric_limits<int>::max()} + 1 : std::uint64_t{std::numeric_limits<int>::max()};
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
        if (magnitude > limit) return {ParsedInt::Status::OutOfInt, 0};
    }
    const std::int64_t signedValue =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return {ParsedInt::Status::Ok, static_cast<int>(signedValue)};
}

std::string NeedIntegerMessage() { return text::kNeedInteger; }

std::string RangeMessage(int min, int max) {
    return text::Decimal(min) + text::kRangeFrom + text::Decimal(max) + text::kRangeTo;
}

std::string MaxBytesMessage(std::size_t maxBytes) { return text::Decimal(maxBytes) + text::kMaxBytes; }

void Exchange::Number(int id, int& value, int min, int max) {
    if (!m_ok) return;
    if (!Taking()) {
        m_controls.SetText(id, text::Decimal(value));
        return;
    }
    const ParsedInt parsed = ParseInt(m_controls.Text(id));
    switch (parsed.status) {
        case ParsedInt::Status::NotInteger:
            Fail(id, NeedIntegerMessage());
            return;
        case ParsedInt::Status::OutOfInt:
            // An integer the user typed, only far outside the range; the
            // field cannot hold it and keeps what it had.
            Fail(id, RangeMessage(min, max));
            return;
        case ParsedInt::Status::Ok:
            break;
    }
    value = parsed.value;
    if (value < min || value > max) Fail(id, RangeMessage(min, max));
}

void Exchange::Text(int id, std::string& value, std::size_t maxBytes) {
    if (!m_ok) return;
    if (!Taking()) {
        m_controls.SetText(id, value);
        return;
    }
    value = m_controls.Text(id);
    if (value.size() > maxBytes) Fail(id, MaxBytesMessage(maxBytes));
}

void Exchange::Text(int id, std::string& value) { Text(id, value, std::numeric_limits<std::size_t>::max()); }

void Exchange::Check(int id, int& flag) {
    if (!m_ok) return;
    if (!Taking()) {
        m_controls.SetChecked(id, flag == 1);
        return;
    }
    flag = m_controls.Checked(id) ? 1 : 0;
}

void Exchange::Field(int id, const settings::Key& key, Settings& s) {
    switch (key.kind) {
        case settings::Kind::Flag:
            Check(id, key.Number(s));
            return;
        case settings::Kind::Number:
            Number(id, key.Number(s), key.min, key.max);
            return;
        case settings::Kind::Text:
            Text(id, key.Text(s), key.typed);
            if (!Taking() && key.typed != settings::kNoLimit) m_controls.LimitText(id, key.typed);
            return;
    }
}

void TellIfNotSaved(bool written, const DialogPorts& ports, IDialogControls& controls) {
    if (ports.writes->ShouldTell(written)) controls.ShowMessage(text::kSettingsNotSaved);
}

bool RefusedUnreadable(const DialogPorts& ports, IDialogControls& controls) {
    if (!ports.profile->Unreadable(settings::kFile)) return false;
    RefuseUnreadable(controls);
    return true;
}

void RefuseUnreadable(IDialogControls& controls) {
    controls.ShowMessage(text::kSettingsUnreadable);
    controls.End(dlgcode::kIdCancel);
}

void Exchange::Fail(int id, const std::string& message) {
    m_ok = false;
    // The box first, then the focus: the box takes the focus while it is
    // open and gives it back to the control that had it.
    m_controls.ShowMessage(message);
    m_controls.FocusAndSelect(id);
}

}  // namespace dialogs
