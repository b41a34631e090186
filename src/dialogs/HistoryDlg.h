// The call history of one month: its calls, their totals, the projection of
// the whole month and the monthly budget's use. It opens with the current
// month; 前月 and 翌月 move a month back or on, never past the current one.
// It reads the history file and the settings file afresh at each show, so
// the tariff and budget dialog it opens shows its effect at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "billing/CallHistory.h"
#include "dialogs/DialogControls.h"

namespace history {

// What a month's calls add up to.
struct Totals {
    std::size_t calls = 0;
    std::uint64_t seconds = 0;
    std::int64_t yen = 0;
};
Totals Sum(const std::vector<Call>& calls);

// The whole month's yen if it goes on as so far: the total divided by the
// days gone, today counted, times the days of the month; rounded down.
std::int64_t Projection(std::int64_t total, int today, int daysInMonth);

// A duration as H:MM:SS, the hours without a bound.
std::string Duration(std::uint64_t seconds);

// An amount with a comma between each three digits (3,000), and the same
// followed by 円 (3,000円).
std::string Grouped(std::int64_t n);
std::string Yen(std::int64_t yen);

// One row of the list: 開始, 通話時間, 接続先, 料金, 終了理由, separated by tabs.
std::string ListRow(const Call& call, bool underWay);

// The month shown (2026年12月), the totals line with its labels, and the
// budget's line: how much of it is used, or that it is passed; budget 0 is none.
std::string MonthText(int year, int month);
std::string TotalsText(const Totals& totals);
std::string BudgetText(std::int64_t yen, std::int64_t budget);

}  // namespace history

// Uses ports.history, clock, profile, shell, dialogs, writes and csvPath.
class CHistoryDlg final : public IDialogEvents {
public:
    CHistoryDlg(IDialogControls& controls, const DialogPorts& ports);

    bool OnInitDialog() override;
    void OnCommand(int id, int code) override;

    // Moves the month shown by delta months.
    void MoveMonth(int delta);
    void OpenCsv();
    void Show();
    // How many lines of the history the read passed over, in a line of its own.
    void ShowUnreadable(std::size_t count);

    int Year() const { return m_year; }
    int Month() const { return m_month; }

private:
    IDialogControls& m_controls;
    DialogPorts m_ports;
    int m_year = 0;
    int m_month = 0;
    bool m_toldUnreadable = false;  // the history file failed a read in this dialog
};
