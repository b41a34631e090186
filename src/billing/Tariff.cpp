#include "billing/Tariff.h"

#include "text/Decimal.h"

namespace tariff {
namespace {

// 月火水木金土日 in Shift-JIS, in the order of the day bits.
constexpr unsigned char kDayChars[7][2] = {
    {0x8C, 0x8E}, {0x89, 0xCE}, {0x90, 0x85}, {0x96, 0xD8}, {0x8B, 0xE0}, {0x93, 0x79}, {0x93, 0xFA},
};

// Reads over the text without running past its end.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_at == m_text.size(); }
    bool Take(char c) {
        if (AtEnd() || m_text[m_at] != c) return false;
        ++m_at;
        return true;
    }
    // From 1 to maxDigits decimal digits; false, with nothing taken, when
    // there are none or more than maxDigits.
    bool Digits(std::size_t maxDigits, std::uint32_t& value) {
        std::size_t n = 0;
        std::uint32_t v = 0;
        while (m_at + n < m_text.size() && m_text[m_at + n] >= '0' && m_text[m_at + n] <= '9') {
            if (++n > maxDigits) return false;
            v = v * 10 + static_cast<std::uint32_t>(m_text[m_at + n - 1] - '0');
        }
        if (n == 0) return false;
        m_at += n;
        value = v;
        return true;
    }
    // Exactly two digits.
    bool TwoDigits(std::uint32_t& value) {
        if (m_at + 2 > m_text.size()) return false;
        const char a = m_text[m_at], b = m_text[m_at + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return false;
        value = static_cast<std::uint32_t>(a - '0') * 10 + static_cast<std::uint32_t>(b - '0');
        m_at += 2;
        return true;
    }
    // One of the seven day characters; its index, or -1.
    int Day() {
        if (m_at + 2 > m_text.size()) return -1;
        const auto lead = static_cast<unsigned char>(m_text[m_at]);
        const auto trail = static_cast<unsigned char>(m_text[m_at + 1]);
        for (int d = 0; d < 7; ++d) {
            if (kDayChars[d][0] == lead && kDayChars[d][1] == trail) {
                m_at += 2;
                return d;
            }
        }
        return -1;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// HH:MM with the hour 00..23 and the minute 00..59: the minute of the day.
RuleError Minute(Reader& r, std::uint16_t& minute) {
    std::uint32_t h = 0, m = 0;
    if (!r.TwoDigits(h) || !r.Take(':') || !r.TwoDigits(m) || h > 23 || m > 59) return RuleError::Time;
    minute = static_cast<std::uint16_t>(h * 60 + m);
    return RuleError::None;
}

bool Holds(const Rule& rule, unsigned day, std::uint32_t minute) {
    const auto has = [&rule](unsigned d) { return (static_cast<unsigned>(rule.days) >> d & 1u) != 0; };
    if (rule.start < rule.end) return minute >= rule.start && minute < rule.end && has(day);
    // Over midnight, or a whole day from the start minute: after the start
    // the range began today, before its end it began the day before.
    if (minute >= rule.start) return has(day);
    if (minute < rule.end) return has((day + 6) % 7);
    return false;
}

void ChargeUnit(Charge& c, const Table& table) {
    const Price p = NextUnitPrice(table, c);
    c.unitStart = c.nextUnit;
    c.nextUnit += p.seconds;
    ++c.units;
    c.yen += p.yen;
}

}  // namespace

RuleError ParseRule(std::string_view text, Rule& rule) {
    Rule parsed;
    Reader r(text);
    if (const RuleError e = Minute(r, parsed.start); e != RuleError::None) return e;
    if (!r.Take('-')) return RuleError::Form;
    if (const RuleError e = Minute(r, parsed.end); e != RuleError::None) return e;
    if (!r.Take(',')) return RuleError::Form;

    std::uint32_t yen = 0;
    if (!r.Digits(6, yen)) return RuleError::Yen;
    parsed.yen = yen;
    if (!r.Take(',')) return RuleError::Form;

    if (!r.Digits(5, parsed.seconds) || parsed.seconds == 0 || parsed.seconds > kMaxSeconds) return RuleError::Seconds;

    if (!r.AtEnd()) {
        if (!r.Take(',')) return RuleError::Form;
        parsed.days = 0;
        do {
            const int d = r.Day();
            if (d < 0) return RuleError::Days;
            const unsigned bit = 1u << static_cast<unsigned>(d);
            if ((static_cast<unsigned>(parsed.days) & bit) != 0) return RuleError::Days;
            parsed.days = static_cast<std::uint8_t>(static_cast<unsigned>(parsed.days) | bit);
        } while (!r.AtEnd());
    }
    rule = parsed;
    return RuleError::None;
}

Table ParseTable(std::span<const std::string, kMaxRules> texts) {
    Table table;
    for (std::size_t i = 0; i < kMaxRules; ++i) {
        if (texts[i].empty()) continue;
        Rule rule;
        if (ParseRule(texts[i], rule) == RuleError::None) table.rules[table.count++] = rule;
        else table.bad = static_cast<std::uint16_t>(static_cast<unsigned>(table.bad) | 1u << i);
    }
    return table;
}

std::string BadRuleNames(std::uint16_t bad, std::string_view sep) {
    std::string names;
    for (std::size_t i = 0; i < kMaxRules; ++i) {
        if ((static_cast<unsigned>(bad) >> i & 1u) == 0) continue;
        if (!names.empty()) names += sep;
        names += "Rule" + text::Decimal(i + 1);
    }
    return names;
}

int Weekday(int year, int month, int day) {
    // Days since 1970-01-01 of the proleptic Gregorian calendar, which was
    // a Thursday.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    const long long w = (days + 3) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

std::uint32_t WeekSecond(const LocalTime& t) {
    return static_cast<std::uint32_t>(Weekday(t.year, t.month, t.day)) * kSecondsPerDay +
           static_cast<std::uint32_t>((t.hour * 60 + t.minute) * 60 + t.second) % kSecondsPerDay;
}

Price PriceAt(const Table& table, std::uint32_t weekSecond, Price outside) {
    const std::uint32_t s = weekSecond % kSecondsPerWeek;
    const unsigned day = s / kSecondsPerDay;
    const std::uint32_t minute = s % kSecondsPerDay / 60;
    for (std::size_t i = 0; i < table.count; ++i) {
        const Rule& rule = table.rules[i];
        if (Holds(rule, day, minute)) return Price{rule.yen, rule.seconds};
    }
    return outside;
}

Price NextUnitPrice(const Table& table, const Charge& charge) {
    return PriceAt(table, (charge.start + charge.nextUnit) % kSecondsPerWeek, charge.outside);
}

Charge Begin(const Table& table, std::uint32_t startWeekSecond, Price outside) {
    Charge c;
    c.start = startWeekSecond % kSecondsPerWeek;
    c.outside = outside;
    ChargeUnit(c, table);
    return c;
}

bool Advance(Charge& charge, const Table& table, std::uint32_t elapsed) {
    bool changed = false;
    if (elapsed < charge.unitStart) {
        charge = Begin(table, charge.start, charge.outside);
        changed = true;
    }
    while (elapsed >= charge.nextUnit) {
        ChargeUnit(charge, table);
        changed = true;
    }
    return changed;
}

Charge ChargeFor(const Table& table, std::uint32_t startWeekSecond, std::uint32_t elapsed, Price outside) {
    Charge c = Begin(table, startWeekSecond, outside);
    Advance(c, table, elapsed);
    return c;
}

}  // namespace tariff
