#include "connection/PhoneNumber.h"

namespace dialnum {

std::optional<std::string_view> FirstDialBase(std::string_view entryNumber, std::string_view setting) {
    if (!entryNumber.empty()) return entryNumber;
    if (!setting.empty()) return setting;
    return std::nullopt;
}

std::string_view RedialBase(std::string_view entryNumber, std::string_view setting) {
    return entryNumber.empty() ? setting : entryNumber;
}

std::string Compose(int parusu, std::string_view base, int redial, int digit) {
    std::string number;
    number.reserve(base.size() + 2);
    if (parusu == 1) number.push_back('P');
    number.append(base);
    if (redial == 1) number.push_back(static_cast<char>('0' + digit));
    return number;
}

}  // namespace dialnum
