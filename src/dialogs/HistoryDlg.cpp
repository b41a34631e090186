#include "dialogs/HistoryDlg.h"

#include <algorithm>

#include "actions/Shell.h"
#include "billing/HistoryFile.h"
#include "dialogs/Dialogs.h"
#include "resource.h"
#include "schedule/Clock.h"
#include "settings/Keys.h"
#include "settings/Settings.h"
#include "text/Decimal.h"
#include "text/Literals.h"

namespace history {

namespace {

// Decimal digits of n, at least two of them (a zero in front).
std::string TwoDigits(std::uint64_t n) {
    std::string out = text::Decimal(n);
    if (out.size() < 2) out.insert(0, 1, '0');
    return out;
}

}  // namespace

Totals Sum(const std::vector<Call>& calls) {
    Totals t;
    for (const Call& c : calls) {
        ++t.calls;
        t.seconds += c.seconds;
        t.yen += c.yen;
    }
    return t;
}

// Multiplies before dividing so that only the final result is rounded: 1000 yen by day 3 of a
// 31-day month gives 31000 / 3 = 10333.
std::int64_t Projection(std::int64_t total, int today, int daysInMonth) {
    // A day of 0 would otherwise divide by zero.
    if (today < 1) today = 1;
    if (today > daysInMonth) today = daysInMonth;
    return total * daysInMonth / today;
}

std::string Duration(std::uint64_t seconds) {
    return text::Decimal(seconds / 3600) + ':' + TwoDigits(seconds / 60 % 60) + ':' + TwoDigits(seconds % 60);
}

std::string Grouped(std::int64_t n) {
    // The magnitude as unsigned, so that the lowest value has one too.
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string digits = text::Decimal(magnitude);
    std::string out = n < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string Yen(std::int64_t yen) { return Grouped(yen) + text::kMeterYen; }

std::string ListRow(const Call& call, bool underWay) {
    // Two digits each, as the fields of a time always have them.
    auto two = [](int v) { return TwoDigits(static_cast<std::uint64_t>(v < 0 ? 0 : v % 100)); };
    std::string row = two(call.start.month) + '/' + two(call.start.day) + ' ' + two(call.start.hour) + ':' +
                      two(call.start.minute) + ':' + two(call.start.second);
    // A tab in an entry's name would push the later fields a column on.
    std::string entry = call.entry;
    for (char& c : entry)
        if (c == '\t') c = ' ';
    row += '\t';
    row += Duration(call.seconds);
    row += '\t';
    row += entry;
    row += '\t';
    row += Yen(call.yen);
    row += '\t';
    row += underWay ? std::string_view(text::kHistoryUnderWay) : ReasonText(call.reason);
    return row;
}

std::string MonthText(int year, int month) {
    return text::Decimal(static_cast<std::uint64_t>(year < 0 ? 0 : year)) + text::kHistoryYear +
           text::Decimal(static_cast<std::uint64_t>(month < 0 ? 0 : month)) + text::kHistoryMonth;
}

std::string TotalsText(const Totals& t) {
    return text::kTotalsCalls + text::Decimal(t.calls) + text::kHistoryCalls + text::kTotalsTime + Duration(t.seconds) +
           text::kTotalsYen + Yen(t.yen);
}

std::string BudgetText(std::int64_t yen, std::int64_t budget) {
    if (budget <= 0) return text::kBudgetNone;
    const std::int64_t percent = yen * 100 / budget;
    const std::string used = text::Decimal(static_cast<std::uint64_t>(percent < 0 ? 0 : percent));
    // Once past the budget it says so; up to it, how much of it is used.
    if (yen > budget)
        return text::kBudgetOf + Grouped(budget) + text::kBudgetPassedBefore + used + text::kBudgetPassedAfter;
    return text::kBudgetOf + Grouped(budget) + text::kBudgetUsedBefore + used + text::kBudgetUsedAfter;
}

}  // namespace history

namespace {

// The list's columns, in dialog units from its left edge; the labels above
// it stand at the same places in the template. The amounts stand flush
// right in theirs, so their digits line up.
const std::vector<int> kColumns = {62, 100, -170, 210};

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
    // The list is what the dialog is for: the keys scroll it from the start.
    m_controls.Focus(IDC_HIST_LIST);
    return false;
}

void CHistoryDlg::MoveMonth(int delta) {
    const LocalTime now = m_ports.clock->Now();
    // Counting months from year 0 makes the year carry by itself: January 2024 less one is 24287,
    // which splits into year 2023 and remainder 11, so December.
    int index = m_year * 12 + (m_month - 1) + delta;
    // No calls lie ahead of the current month.
    const int current = now.year * 12 + (now.month - 1);
    if (index > current) index = current;
    // A negative index would give a negative remainder and so no valid month.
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
        return std::ranges::any_of(calls, [&](const history::Call& c) { return history::SameCall(c, u); });
    });

    m_controls.ListReset(IDC_HIST_LIST);
    for (const history::Call& c : calls) m_controls.ListAdd(IDC_HIST_LIST, history::ListRow(c, false));
    for (const history::Call& c : underWay) m_controls.ListAdd(IDC_HIST_LIST, history::ListRow(c, true));
    calls.insert(calls.end(), underWay.begin(), underWay.end());
    // The latest call selected, so a month longer than the list opens on
    // its end rather than on calls weeks old.
    if (!calls.empty()) m_controls.ListSelect(IDC_HIST_LIST, static_cast<int>(calls.size()) - 1);

    m_controls.SetText(IDC_HIST_MONTH, history::MonthText(m_year, m_month));
    const history::Totals t = history::Sum(calls);
    m_controls.SetText(IDC_HIST_TOTALS, history::TotalsText(t));

    const LocalTime now = m_ports.clock->Now();
    const bool current = now.year == m_year && now.month == m_month;
    m_controls.SetText(IDC_HIST_PROJECTION,
                       current ? text::kHistoryProjection + history::Yen(history::Projection(
                                                                t.yen, now.day, history::DaysInMonth(m_year, m_month)))
                               : text::kHistoryMonthTotal + history::Yen(t.yen));

    // A balloon can pass unseen: calls not yet written are said here until
    // they are.
    const bool unsaved = m_ports.saveTrouble != nullptr && m_ports.saveTrouble->Any();
    m_controls.SetText(IDC_HIST_UNSAVED, unsaved ? text::kHistoryUnsaved : "");

    Settings s;
    settings::ReadKey(settings::KeyOf(settings::KeyId::BudgetMonth), s, *m_ports.profile);
    m_controls.SetText(IDC_HIST_BUDGET, history::BudgetText(t.yen, s.BudgetMonth));
}

void CHistoryDlg::ShowUnreadable(std::size_t count) {
    // Empty while every line reads, so nothing shows there then.
    m_controls.SetText(
        IDC_HIST_UNREADABLE,
        count == 0 ? std::string() : text::kUnreadableBefore + text::Decimal(count) + text::kUnreadableAfter);
}

void CHistoryDlg::OpenCsv() {
    const std::string& path = m_ports.csvPath;
    // A path that does not fit is traced and never reaches Open; the user sees the same message
    // for either failure.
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
            // Back to the list, whichever control the closing left the focus on.
            m_controls.Focus(IDC_HIST_LIST);
            return;
        case IDC_HIST_OPENCSV:
            OpenCsv();
            return;
        default:
            return;
    }
}
