#include "connection/PhoneNumber.h"

#include <cstdint>

#include "text/Sjis.h"

namespace dialnum {

namespace {

bool IsVpn(std::string_view type) { return sjis::SameIgnoringAsciiCase(type, "vpn"); }
bool IsBroadband(std::string_view type) { return sjis::SameIgnoringAsciiCase(type, "PPPoE"); }

}  // namespace

bool IsNumberedLine(std::string_view deviceType) { return !IsVpn(deviceType) && !IsBroadband(deviceType); }

bool Redials(std::uint32_t result, std::string_view deviceType) {
    if (result == ras::kErrorLineBusy || result == ras::kErrorNoAnswer) return true;
    if (IsVpn(deviceType)) return result == ras::kErrorVpnFailed || result == ras::kErrorVpnTimeout;
    if (IsBroadband(deviceType)) return result == ras::kErrorBroadbandTimeout || result == ras::kErrorFromDevice;
    return false;
}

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
