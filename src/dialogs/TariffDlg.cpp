#include "dialogs/TariffDlg.h"

#include <string>

#include "billing/Tariff.h"
#include "dialogs/Exchange.h"
#include "resource.h"
#include "settings/Keys.h"
#include "text/Literals.h"

namespace {

using settings::KeyId;

constexpr KeyId kRules[settings::kTariffRules] = {
    KeyId::Rule1, KeyId::Rule2, KeyId::Rule3, KeyId::Rule4, KeyId::Rule5,
    KeyId::Rule6, KeyId::Rule7, KeyId::Rule8, KeyId::Rule9, KeyId::Rule10,
};
constexpr int kRuleBoxes[settings::kTariffRules] = {
    IDC_RULE1, IDC_RULE2, IDC_RULE3, IDC_RULE4, IDC_RULE5, IDC_RULE6, IDC_RULE7, IDC_RULE8, IDC_RULE9, IDC_RULE10,
};

// What the dialog reads and OK writes, in this order.
constexpr KeyId kKeys[] = {
    KeyId::Rule1, KeyId::Rule2, KeyId::Rule3, KeyId::Rule4,  KeyId::Rule5,       KeyId::Rule6,
    KeyId::Rule7, KeyId::Rule8, KeyId::Rule9, KeyId::Rule10, KeyId::BudgetMonth, KeyId::BudgetAction,
};

}  // namespace

CTariffDlg::CTariffDlg(IDialogControls& controls, const DialogPorts& ports) : m_controls(controls), m_ports(ports) {}

bool CTariffDlg::DoDataExchange(bool take) {
    dialogs::Exchange dx(m_controls, take ? dialogs::Exchange::Direction::Take : dialogs::Exchange::Direction::Show);
    for (std::size_t i = 0; i < settings::kTariffRules; ++i) {
        dx.Field(kRuleBoxes[i], settings::KeyOf(kRules[i]), m_fields);
        if (!take || !dx.Ok()) continue;
        // Checked as the meter reads it, so that no rule the user saved is
        // left out unseen; an empty box is no rule.
        const std::string& rule = m_fields.Rule[i];
        tariff::Rule parsed;
        if (!rule.empty() && tariff::ParseRule(rule, parsed) != tariff::RuleError::None) {
            m_controls.ShowMessage(text::kBadRulesBefore + std::string(settings::KeyOf(kRules[i]).name) +
                                   text::kBadRuleTyped + "\n" + text::kBadRuleExample);
            m_controls.FocusAndSelect(kRuleBoxes[i]);
            return false;
        }
    }
    dx.Field(IDC_BUDGET_MONTH, settings::KeyOf(KeyId::BudgetMonth), m_fields);
    // Stored as 0 or 1 like a switch, shown as the check box it is.
    dx.Check(IDC_BUDGET_ACTION, m_fields.BudgetAction);
    return dx.Ok();
}

bool CTariffDlg::OnInitDialog() {
    if (dialogs::RefusedUnreadable(m_ports, m_controls)) return false;
    m_controls.BringToFront();
    for (const KeyId id : kKeys) settings::ReadKey(settings::KeyOf(id), m_fields, *m_ports.profile);
    if (dialogs::RefusedUnreadable(m_ports, m_controls)) return false;
    DoDataExchange(false);
    return true;
}

void CTariffDlg::OnOK() {
    if (!DoDataExchange(true)) return;
    dialogs::TellIfNotSaved(settings::WriteKeys(kKeys, m_fields, *m_ports.profile), m_ports, m_controls);
    m_controls.End(dlgcode::kIdOk);
}

void CTariffDlg::OnCommand(int id, int code) {
    if (code != dlgcode::kClicked) return;
    if (id == dlgcode::kIdOk) OnOK();
    if (id == dlgcode::kIdCancel) m_controls.End(dlgcode::kIdCancel);
}
