// The tariff rules of the settings, as held between two reads of the file,
// and the notice of the rules that do not parse.
#pragma once

#include <cstdint>
#include <string>

#include "billing/Tariff.h"
#include "settings/Settings.h"

namespace tariff {

class RulesInForce {
public:
    // The rules from the settings; a rule that does not parse is left out.
    void Read(const Settings& s) { m_table = ParseTable(s.Rule); }
    const Table& table() const { return m_table; }
    // The notice naming the rules left out, once until the set of such rules
    // changes: a reload after a dialog that left the rules alone says nothing
    // new, a rule broken anew, or another set of them, is told again. Empty
    // when there is nothing to tell.
    std::string BadRulesNotice();

private:
    Table m_table;
    std::uint16_t m_badRulesTold = 0;  // the rules the last notice named
};

}  // namespace tariff
