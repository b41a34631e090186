// Dialling the selected phonebook entry, with redial of a busy or
// unanswered line.
#include <cstring>
#include <optional>
#include <vector>

#include "app/TrayWnd.h"
#include "connection/DialRecord.h"
#include "connection/PhoneNumber.h"
#include "connection/RasEnum.h"
#include "schedule/WatchWindow.h"
#include "text/Literals.h"

namespace {

constexpr std::uint32_t kEndTimeWaitMs = 60000;
constexpr std::uint32_t kRedialWaitMs = 15000;

template <std::size_t N>
std::string_view Field(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

// Callers check that text fits; the terminating zero always stays inside.
template <std::size_t N>
void SetField(char (&field)[N], std::string_view text) {
    const std::size_t n = text.size() < N ? text.size() : N - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

bool Redials(std::uint32_t r) { return r == ras::kErrorLineBusy || r == ras::kErrorNoAnswer; }

}  // namespace

void CTrayWnd::RefuseDial(const std::string& text) {
    // Paused before the notice: its message loop would otherwise run the
    // schedule, which would ask the same question again every second. The
    // file keeps the user's choice.
    if (m_watch == Watch::On || m_watch == Watch::Held || m_watch == Watch::Resuming) SetWatch(Watch::Paused);
    if (g_hRasConn == 0) UpdateTrayIcon(text::kNotConnected, IconId::Offline);
    ++m_refusalsShown;
    ShowNotice(text, notice::kOk);
    // A dialog closed while the refusal showed lets the watch run now that
    // no refusal is on screen any more.
    if (--m_refusalsShown == 0 && m_watch == Watch::Resuming) SetWatch(Watch::On);
}

void CTrayWnd::Dial() {
    // A second line is never dialled over one that is held.
    if (g_hRasConn != 0) return;

    const LocalTime now = m_ports.clock->Now();
    if (IsEndMinute(m_settings, now.hour, now.minute)) {
        if (ShowNotice(text::kEndTimeQuestion, notice::kOkCancel) != notice::kIdOk) return;
        // A minute later the schedule's end-minute hang-up has passed, so the
        // new connection is not ended at once.
        m_ports.clock->Sleep(kEndTimeWaitMs);
    }

    ras::DialRecord record;
    ras::Entry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.dwSize = ras::kEntrySize;
    std::string entryName;
    {
        const ras::Listing<ras::EntryName> listing = ras::EnumerateEntries(*m_ports.ras);
        // Without the list there is no name to dial: nothing undefined is
        // dialled, the user is told, and the program runs on. A count that
        // could not be taken is no empty phonebook either.
        if (listing.result != ras::kSuccess) {
            RefuseDial(text::kEntriesNotRead);
            return;
        }
        if (listing.count == 0) {
            SetWatch(Watch::Ended);  // the program is closing
            ShowNotice(text::kNoEntries, notice::kOk);
            m_ports.desktop->PostClose();
            return;
        }
        // An entry added ahead of the chosen one moves it: the name finds it
        // again. The file keeps its position until the user next chooses;
        // only this copy follows the entry.
        const std::vector<std::string> names = ras::EntryNames(listing);
        const int chosen = ras::FindChosenEntry(names, m_settings.SelectHost, m_settings.SelectHostName);
        // An entry removed since it was chosen: nothing is dialled, and the
        // user learns which setting to mend.
        if (chosen < 0 || static_cast<std::size_t>(chosen) >= names.size()) {
            RefuseDial(text::kEntryMissing);
            return;
        }
        m_settings.SelectHost = chosen;
        entryName = names[static_cast<std::size_t>(chosen)];
    }
    SetField(record.params.szEntryName, entryName);

    // After a reported failure: the watch goes off, in the file too, so the
    // next start never retries a scheduled dial that failed. Written whatever
    // the value.
    const auto switchWatchOff = [this] {
        if (m_settings.TimerFlag == 1) {
            m_settings.TimerFlag = 0;
            StopMonitorTimer();
        }
        settings::WriteKey(settings::KeyOf(settings::KeyId::TimerFlag), m_settings, *m_ports.profile);
    };
    // A failure of the dial-up service before anything was dialled is
    // reported as a failed dial is. The credentials are wiped before the
    // report's message.
    const auto failBeforeDial = [&](std::uint32_t code, FailureKind kind) {
        record.Clear();
        ReportRasFailure(code, kind);
        switchWatchOff();
    };

    // Without the stored credentials the dial would go out with none: a call
    // that the line answers, charges for and then refuses.
    std::int32_t passwordStored = 0;
    if (const std::uint32_t r = m_ports.ras->GetEntryDialParams(&record.params, &passwordStored); r != ras::kSuccess) {
        failBeforeDial(r, FailureKind::DialParamsFailed);
        return;
    }
    // Without the entry's own number the fallback number would be dialled
    // with this entry's credentials.
    std::uint32_t entryBytes = ras::kEntrySize;
    if (const std::uint32_t r = m_ports.ras->GetEntryProperties(record.params.szEntryName, &entry, &entryBytes);
        r != ras::kSuccess) {
        failBeforeDial(r, FailureKind::PropertiesFailed);
        return;
    }
    const std::string entryNumber(Field(entry.szLocalPhoneNumber));

    // The setting holds only the start of a number longer than its field;
    // dialling that start would call someone else.
    if (entryNumber.empty() && m_settings.PhoneNumberTooLong) {
        record.Clear();
        RefuseDial(text::kSettingNumberTooLong);
        return;
    }

    if (const std::optional<std::string_view> base = dialnum::FirstDialBase(entryNumber, m_settings.PhoneNumber)) {
        const std::string number = dialnum::Compose(m_settings.Parusu, *base, m_settings.ReDial, 0);
        if (!dialnum::Fits(number)) {
            record.Clear();
            RefuseDial(text::kNumberTooLong);
            return;
        }
        SetField(record.params.szPhoneNumber, number);
    }

    m_strStatus = entryName + text::kDiallingSuffix;
    UpdateTrayIcon(m_strStatus);
    std::uint32_t r = m_ports.ras->Dial(&record.params, &g_hRasConn);

    if (Redials(r) && m_settings.ReDial == 1 && m_settings.ReCount > 0) {
        int n = 1;
        int d = 1;
        for (;;) {
            // A dial that never reached the line handed out no handle and
            // leaves nothing to hang up.
            if (g_hRasConn != 0) {
                const std::uint32_t h = m_ports.ras->HangUp(g_hRasConn);
                if (h != ras::kSuccess) {
                    record.Clear();
                    ReportRasFailure(h, FailureKind::HangUpFailed);
                    m_ports.desktop->PostClose();
                    return;
                }
            }
            g_hRasConn = 0;

            const std::string attempt = std::to_string(n) + text::kAttemptCounter;
            m_strStatus = entryName + text::kRedialWaitSuffix + attempt;
            UpdateTrayIcon(m_strStatus);
            m_ports.clock->Sleep(kRedialWaitMs);
            m_strStatus = entryName + text::kRedialSuffix + attempt;
            UpdateTrayIcon(m_strStatus);

            // Never longer than the first number, which fitted: the same
            // prefix and digit on the same base, or on an empty one.
            SetField(record.params.szPhoneNumber,
                     dialnum::Compose(m_settings.Parusu, dialnum::RedialBase(entryNumber, m_settings.PhoneNumber),
                                      m_settings.ReDial, d));
            r = m_ports.ras->Dial(&record.params, &g_hRasConn);

            if (!Redials(r)) break;
            d = dialnum::NextDigit(d);
            if (++n > m_settings.ReCount) break;
        }
    }

    record.Clear();

    if (r != ras::kSuccess) {
        // The report's message runs a message loop in which the user may dial
        // again; only the handle of this dial is hung up afterwards, never a
        // line that such a dial brought up.
        const ras::ConnHandle failed = g_hRasConn;
        ReportRasFailure(r, FailureKind::DialFailed);
        // A dial the service refused before it reached the line hands out no
        // handle: there is nothing to hang up, and a hang-up of nothing would
        // only add a false report of a port left open.
        if (failed != 0 && g_hRasConn == failed) {
            const std::uint32_t h = m_ports.ras->HangUp(failed);
            if (h != ras::kSuccess) {
                ReportRasFailure(h, FailureKind::HangUpFailed);
                m_ports.desktop->PostClose();
                return;
            }
            g_hRasConn = 0;
        }
        switchWatchOff();
        return;
    }

    StartStatusTimer();
    StartMeter();
    m_strStatus = entryName + text::kConnectedSuffix;
    UpdateTrayIcon(m_strStatus, IconId::Online);
    if (!m_settings.Sound.empty()) m_ports.sound->PlaySync(m_settings.Sound);
    if (m_settings.ProgFlag == 1) {
        m_nNextSlot = 1;
        LaunchNext();
    }
}
