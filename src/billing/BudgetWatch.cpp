#include "billing/BudgetWatch.h"

#include <string>
#include <vector>

#include "settings/Keys.h"
#include "text/Literals.h"

namespace billing {
namespace {
// The hang-up comes in the last second of the unit already paid, so the
// unit that would pass the budget never begins.
constexpr std::uint32_t kHangUpAhead = 1;
}  // namespace

std::int64_t BudgetWatch::Total() const { return m_finishedYen + (m_call.open() ? m_call.yen() : 0); }

void BudgetWatch::ReadMonth(const LocalTime& t) {
    // Without a budget nothing is counted, and the history is not read.
    if (m_settings.BudgetMonth <= 0) {
        m_month = 0;
        return;
    }
    m_month = budget::MonthOf(t);
    m_finishedYen = 0;
    std::vector<history::Call> calls;
    std::size_t unreadable = 0;
    if (history::ReadMonth(m_history, t.year, t.month, calls, &unreadable)) {
        m_finishedYen = budget::MonthYen(calls, t.year, t.month);
        m_call.TellUnreadableLines(unreadable);
    } else m_trace.Trace("the call history could not be read; the budget counts only calls not yet written");
    // Lines the history has not taken yet are this month's calls all the same.
    if (!m_call.unwrittenLines().empty())
        m_finishedYen +=
            budget::MonthYen(history::CallsOfMonth(m_call.unwrittenLines(), t.year, t.month), t.year, t.month);
}

void BudgetWatch::KeepMonth() {
    if (m_settings.BudgetMonth <= 0) {
        m_month = 0;
        return;
    }
    if (m_call.open() && m_month != budget::MonthOf(m_call.start())) ReadMonth(m_call.start());
}

void BudgetWatch::RememberTold(const budget::Told& told) {
    m_settings.BudgetTold = budget::FormatTold(told);
    // Kept in memory all the same; a restart may then tell a share again,
    // or dial again after a stop, so the user hears of it once in a run.
    // A balloon: this runs in the status tick.
    if (settings::WriteKey(settings::KeyOf(settings::KeyId::BudgetTold), m_settings, m_profile)) return;
    if (m_toldWriteTold) return;
    m_toldWriteTold = true;
    m_events.BudgetNotice(text::kBudgetToldNotSaved);
}

namespace {

void AppendBudgetFault(std::string& text, settings::KeyId id, settings::ValueFault fault, const char* what,
                       const char* consequence) {
    if (fault == settings::ValueFault::None) return;
    text += text::kBadBudgetBefore;
    text += settings::KeyOf(id).name;
    text += what;
    text += consequence;
}

}  // namespace

void BudgetWatch::TellBadValues() {
    // Like the tariff rules: a reload that finds the same faults says
    // nothing new, a value broken anew is told again.
    const int faults =
        static_cast<int>(m_settings.BudgetMonthFault) * 4 + static_cast<int>(m_settings.BudgetActionFault);
    if (faults == m_badBudgetTold) return;
    m_badBudgetTold = faults;
    if (faults == 0) return;
    std::string text;
    AppendBudgetFault(text, settings::KeyId::BudgetMonth, m_settings.BudgetMonthFault,
                      m_settings.BudgetMonthFault == settings::ValueFault::NotDigits ? text::kBadBudgetNotDigits
                                                                                     : text::kBadBudgetTooLarge,
                      text::kBadBudgetNoBudget);
    AppendBudgetFault(text, settings::KeyId::BudgetAction, m_settings.BudgetActionFault, text::kBadBudgetNotSwitch,
                      text::kBadBudgetNoHangUp);
    m_events.BudgetNotice(text);
}

bool BudgetWatch::EndsCall(std::uint32_t seconds) {
    if (m_settings.BudgetAction != 1 || m_settings.BudgetMonth <= 0 || !m_call.open() || m_call.pastBudget())
        return false;
    const int month = budget::MonthOf(m_call.start());
    if (m_month != month) return false;
    if (seconds + kHangUpAhead < m_call.charge().nextUnit) return false;
    const std::int64_t next = tariff::NextUnitPrice(m_rules.table(), m_call.charge()).yen;
    if (!budget::WouldPass(Total(), next, m_settings.BudgetMonth)) return false;

    // Remembered before the hang-up and its notice: nothing dials again
    // this month under this budget.
    budget::Told told = budget::ToldFor(budget::ParseTold(m_settings.BudgetTold), month);
    told.percent = budget::kFullPercent;
    told.stoppedAt = m_settings.BudgetMonth;
    RememberTold(told);
    m_trace.Trace("the next unit would pass the month's budget; hung up");
    // A hang-up that failed has been reported and the program is closing.
    if (m_events.BudgetHangUp()) m_events.BudgetNotice(text::kBudgetHungUp);
    return true;
}

void BudgetWatch::TellShare() {
    if (m_settings.BudgetMonth <= 0 || !m_call.open()) return;
    const int month = budget::MonthOf(m_call.start());
    if (m_month != month) return;
    budget::Told told = budget::ToldFor(budget::ParseTold(m_settings.BudgetTold), month);
    const int reached = budget::Reached(Total(), m_settings.BudgetMonth);
    if (reached <= told.percent) return;
    // Both shares passed at once are one notice, the larger.
    told.percent = reached;
    RememberTold(told);
    m_events.BudgetNotice(reached == budget::kFullPercent ? text::kBudgetFull : text::kBudgetNear);
}

bool BudgetWatch::StopsDials(const LocalTime& now, tariff::Price outside) {
    if (m_settings.BudgetAction != 1 || m_settings.BudgetMonth <= 0) return false;
    const int month = budget::MonthOf(now);
    if (m_month != month) ReadMonth(now);
    const budget::Told told = budget::ToldFor(budget::ParseTold(m_settings.BudgetTold), month);
    if (told.stoppedAt == m_settings.BudgetMonth) return true;
    // No call stopped yet, but its first unit would already pass.
    const std::int64_t first = tariff::PriceAt(m_rules.table(), tariff::WeekSecond(now), outside).yen;
    return budget::WouldPass(m_finishedYen, first, m_settings.BudgetMonth);
}

bool BudgetWatch::HandDialGoesAhead(const LocalTime& now, bool& past) {
    past = false;
    if (!StopsDials(now)) return true;
    if (!m_events.BudgetQuestion(text::kBudgetDialQuestion)) return false;
    past = true;
    return true;
}

}  // namespace billing
