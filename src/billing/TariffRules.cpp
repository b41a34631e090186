#include "billing/TariffRules.h"

#include "text/Literals.h"

static_assert(settings::kTariffRules == tariff::kMaxRules, "one key for each rule the table holds");
static_assert(tariff::kMaxRuleBytes + 1 < settings::kRuleBuffer - 1,
              "a value cut by the read is longer than any rule that parses");

namespace tariff {

std::string RulesInForce::BadRulesNotice() {
    const std::uint16_t bad = m_table.bad;
    if (bad == m_badRulesTold) return {};
    m_badRulesTold = bad;
    if (bad == 0) return {};
    return text::kBadRulesBefore + BadRuleNames(bad, text::kBadRulesBetween) + text::kBadRulesAfter;
}

}  // namespace tariff
