#include "dialogs/HistoryDlg.h"

#include <cstdio>

#include "actions/Shell.h"
#include "billing/HistoryFile.h"
#include "dialogs/Dialogs.h"
#include "resource.h"
#include "schedule/Clock.h"
#include "settings/Keys.h"
#include "settings/Settings.h"
#include "text/Literals.h"

namespace history {

Totals Sum(const std::vector<Call>& calls) {
    Totals t;
    for (const Call& c : calls) {
        ++t.calls;
        t.seconds += c.seconds;
        t.yen += c.yen;
    }
    return t;
}

std::int64_t Projection(std::int64_t total, int today, int daysInMonth) {
    if (today < 1) today = 1;
    if (today > daysInMonth) today = daysInMonth;
    return total * daysInMonth / today;
}

std::string Duration(std::uint64_t seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llu:%02u:%02u", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    return buf;
}

std::string ListRow(const Call& call, bool underWay) {
    char start[32];
    std::snprintf(start, sizeof start, "%02d/%02d %02d:%02d:%02d", call.start.month % 100, call.start.day % 100,
                  call.start.hour % 100, call.start.minute % 100, call.start.second % 100);
    // A tab in an entry's name would push the later fields a column on.
    std::string entry = call.entry;
    for (char& c : entry)
        if (c == '\t') c = ' ';
    std::string row = start;
    row += '\t';
    row += Duration(call.seconds);
    row += '\t';
    row += entry;
    row += '\t';
    row += std::to_string(call.yen);
    row += text::kMeterYen;
    row += '\t';
    row += underWay ? std::string_view(text::kHistoryUnderWay) : ReasonText(call.reason);
    return row;
}

}  // namespace history

namespace {

// The list's columns, in dialog units from its left edge; the labels above
// it stand at the same places in the template.
const std::vector<int> kColumns = {62, 100, 170, 210};

std::string Yen(std::int64_t yen) { return std::to_string(yen) + text::kMeterYen; }

}  // namespace

CHistoryDlg::CHistoryDlg(IDialogControls& controls, const DialogPorts& ports) : m_controls(controls), m_ports(ports) {}

bool CHistoryDlg::OnInitDialog() {
    // The program has no window of its own that could hold the foreground.
    m_controls.BringToFront();
    const LocalTime now = m_ports.clock->Now();
    m_year = now.year;
    m_month = now.month;
    m_controls.ListTabStops(IDC_HIST_LIST, kColumns);
    Show();
    return true;
}

void CHistoryDlg::MoveMonth(int delta) {
    const LocalTime now = m_ports.clock->Now();
    int index = m_year * 12 + (m_month - 1) + delta;
    // No calls lie ahead of the current month.
    const int current = now.year * 12 + (now.month - 1);
    if (index > current) index = current;
    if (index < 0) index = 0;
    m_year = index / 12;
    m_month = index % 12 + 1;
    Show();
}

void CHistoryDlg::Show() {
    std::vector<history::Call> calls;
    std::size_t unreadable = 0;
    if (!history::ReadMonth(*m_ports.history, m_year, m_month, calls, &unreadable) && !m_toldUnreadable) {
        m_toldUnreadable = true;
        m_controls.ShowMessage(text::kHistoryNotRead);
    }
    ShowUnreadable(unreadable);
    // The call under way is in the checkpoint, not yet in the history: it
    // counts with what it has cost so far, shown as under way. A line of it
    // that the history already holds (a checkpoint that could not be
    // removed) is that call, not another.
    std::string checkpoint;
    std::vector<history::Call> underWay;
    if (m_ports.history->ReadCheckpoint(checkpoint)) underWay = history::CallsOfMonth(checkpoint, m_year, m_month);
    std::erase_if(underWay, [&](const history::Call& u) {
        for (const history::Call& c : calls)
            if (c.start == u.start && c.entry == u.entry) return true;
        return false;
    });

    m_controls.ListReset(IDC_HIST_LIST);
    for (const history::Call& c : calls) m_controls.ListAdd(IDC_HIST_LIST, history::ListRow(c, false));
    for (const history::Call& c : underWay) m_controls.ListAdd(IDC_HIST_LIST, history::ListRow(c, true));
    calls.insert(calls.end(), underWay.begin(), underWay.end());

    m_controls.SetText(IDC_HIST_MONTH,
                       std::to_string(m_year) + text::kHistoryYear + std::to_string(m_month) + text::kHistoryMonth);
    const history::Totals t = history::Sum(calls);
    m_controls.SetText(IDC_HIST_TOTALS, std::to_string(t.calls) + text::kHistoryCalls + "  " +
                                            history::Duration(t.seconds) + "  " + Yen(t.yen));

    const LocalTime now = m_ports.clock->Now();
    const bool current = now.year == m_year && now.month == m_month;
    m_controls.SetText(IDC_HIST_PROJECTION,
                       current ? text::kHistoryProjection +
                                     Yen(history::Projection(t.yen, now.day, history::DaysInMonth(m_year, m_month)))
                               : text::kHistoryMonthTotal + Yen(t.yen));

    Settings s;
    settings::ReadKey(settings::KeyOf(settings::KeyId::BudgetMonth), s, *m_ports.profile);
    if (s.BudgetMonth <= 0) {
        m_controls.SetText(IDC_HIST_BUDGET, text::kBudgetNone);
    } else {
        const std::int64_t percent = t.yen * 100 / s.BudgetMonth;
        m_controls.SetText(IDC_HIST_BUDGET, text::kBudgetOf + std::to_string(s.BudgetMonth) + text::kBudgetUsedBefore +
                                                std::to_string(percent) + text::kBudgetUsedAfter);
    }
}

void CHistoryDlg::ShowUnreadable(std::size_t count) {
    // Empty while every line reads, so the dialog looks as it always did.
    m_controls.SetText(
        IDC_HIST_UNREADABLE,
        count == 0 ? std::string() : text::kUnreadableBefore + std::to_string(count) + text::kUnreadableAfter);
}

void CHistoryDlg::OpenCsv() {
    const std::string& path = m_ports.csvPath;
    if (!shell::FitsShell(path)) {
        m_ports.shell->TraceTooLong(path);
        m_controls.ShowMessage(text::kCsvNotOpened);
        return;
    }
    if (!m_ports.shell->Open(path)) m_controls.ShowMessage(text::kCsvNotOpened);
}

void CHistoryDlg::OnCommand(int id, int code) {
    if (code != dlgcode::kClicked) return;
    switch (id) {
        case dlgcode::kIdOk:
        case dlgcode::kIdCancel:
            m_controls.End(id);
            return;
        case IDC_HIST_PREV:
            MoveMonth(-1);
            return;
        case IDC_HIST_NEXT:
            MoveMonth(1);
            return;
        case IDC_HIST_TARIFF:
            m_ports.dialogs->RunTariff();
            // The budget may have changed; the rules price only calls to come.
            Show();
            return;
        case IDC_HIST_OPENCSV:
            OpenCsv();
            return;
        default:
            return;
    }
}
