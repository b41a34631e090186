// The tariff rules of the settings, as the window holds them between two
// reads of the file.
#include "app/TrayWnd.h"
#include "text/Literals.h"

static_assert(settings::kTariffRules == tariff::kMaxRules, "one key for each rule the table holds");
static_assert(tariff::kMaxRuleBytes + 1 < settings::kRuleBuffer - 1,
              "a value cut by the read is longer than any rule that parses");

void CTrayWnd::ReadTariff() { m_tariff = tariff::ParseTable(m_settings.Rule); }

void CTrayWnd::TellBadTariffRules() {
    // A reload after a dialog that left the rules alone says nothing new;
    // a rule broken anew, or another set of them, is told again.
    const std::uint16_t bad = m_tariff.bad;
    if (bad == m_badRulesTold) return;
    m_badRulesTold = bad;
    if (bad == 0) return;
    Tell(text::kBadRulesBefore + tariff::BadRuleNames(bad, text::kBadRulesBetween) + text::kBadRulesAfter);
}
