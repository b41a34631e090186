// The dial-up service's records in their first (Windows 95 / NT 4.0) form.
// The program passes these sizes in dwSize, so it defines the records itself
// instead of taking the toolchain's newer, larger ones. Packing 4 as the
// service expects; the sizes hold for the 32-bit program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ras {

inline constexpr std::size_t kMaxEntryName = 256;
inline constexpr std::size_t kMaxDeviceType = 16;
inline constexpr std::size_t kMaxDeviceName = 128;
inline constexpr std::size_t kMaxPhoneNumber = 128;
inline constexpr std::size_t kMaxCallbackNumber = 128;
inline constexpr std::size_t kMaxUserName = 256;
inline constexpr std::size_t kMaxPassword = 256;
inline constexpr std::size_t kMaxDomain = 15;
inline constexpr std::size_t kMaxAreaCode = 10;
inline constexpr std::size_t kMaxPath = 260;
inline constexpr std::size_t kMaxPadType = 32;
inline constexpr std::size_t kMaxX25Address = 200;
inline constexpr std::size_t kMaxFacilities = 200;
inline constexpr std::size_t kMaxUserData = 200;

// Results and states the program acts on.
inline constexpr std::uint32_t kSuccess = 0;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
// The service has no such call (a system without connection statistics).
inline constexpr std::uint32_t kErrorProcNotFound = 127;
inline constexpr std::uint32_t kErrorBufferTooSmall = 603;
// The device reported an error: a broadband line's modem did not answer.
inline constexpr std::uint32_t kErrorFromDevice = 651;
inline constexpr std::uint32_t kErrorLineBusy = 676;
inline constexpr std::uint32_t kErrorNoAnswer = 678;
// A VPN or broadband server that did not answer.
inline constexpr std::uint32_t kErrorVpnFailed = 800;
inline constexpr std::uint32_t kErrorVpnTimeout = 809;
inline constexpr std::uint32_t kErrorBroadbandTimeout = 815;
// The states a dial passes through before its outcome (RASCONNSTATE).
inline constexpr std::uint32_t kStateOpenPort = 0;
inline constexpr std::uint32_t kStatePortOpened = 1;
inline constexpr std::uint32_t kStateConnectDevice = 2;
inline constexpr std::uint32_t kStateDeviceConnected = 3;
inline constexpr std::uint32_t kStateAuthenticate = 5;
inline constexpr std::uint32_t kStateAuthenticated = 14;
inline constexpr std::uint32_t kStateConnected = 0x2000;
inline constexpr std::uint32_t kStateDisconnected = 0x2001;

// A connection handle as the service hands it out; 0 means none.
using ConnHandle = std::uintptr_t;

#pragma pack(push, 4)

struct EntryName {
    std::uint32_t dwSize;
    char szEntryName[kMaxEntryName + 1];
};

struct Conn {
    std::uint32_t dwSize;
    ConnHandle hrasconn;
    char szEntryName[kMaxEntryName + 1];
    char szDeviceType[kMaxDeviceType + 1];
    char szDeviceName[kMaxDeviceName + 1];
};

struct DialParams {
    std::uint32_t dwSize;
    char szEntryName[kMaxEntryName + 1];
    char szPhoneNumber[kMaxPhoneNumber + 1];
    char szCallbackNumber[kMaxCallbackNumber + 1];
    char szUserName[kMaxUserName + 1];
    char szPassword[kMaxPassword + 1];
    char szDomain[kMaxDomain + 1];
};

struct IpAddr {
    std::uint8_t a, b, c, d;
};

struct Entry {
    std::uint32_t dwSize;
    std::uint32_t dwfOptions;
    std::uint32_t dwCountryID;
    std::uint32_t dwCountryCode;
    char szAreaCode[kMaxAreaCode + 1];
    char szLocalPhoneNumber[kMaxPhoneNumber + 1];
    std::uint32_t dwAlternateOffset;
    IpAddr ipaddr;
    IpAddr ipaddrDns;
    IpAddr ipaddrDnsAlt;
    IpAddr ipaddrWins;
    IpAddr ipaddrWinsAlt;
    std::uint32_t dwFrameSize;
    std::uint32_t dwfNetProtocols;
    std::uint32_t dwFramingProtocol;
    char szScript[kMaxPath];
    char szAutodialDll[kMaxPath];
    char szAutodialFunc[kMaxPath];
    char szDeviceType[kMaxDeviceType + 1];
    char szDeviceName[kMaxDeviceName + 1];
    char szX25PadType[kMaxPadType + 1];
    char szX25Address[kMaxX25Address + 1];
    char szX25Facilities[kMaxFacilities + 1];
    char szX25UserData[kMaxUserData + 1];
    std::uint32_t dwChannels;
    std::uint32_t dwReserved1;
    std::uint32_t dwReserved2;
};

struct ConnStatus {
    std::uint32_t dwSize;
    std::uint32_t rasconnstate;
    std::uint32_t dwError;
    char szDeviceType[kMaxDeviceType + 1];
    char szDeviceName[kMaxDeviceName + 1];
};

// A connection's counters since it came up (RAS_STATS).
struct Statistics {
    std::uint32_t dwSize;
    std::uint32_t dwBytesXmited;
    std::uint32_t dwBytesRcved;
    std::uint32_t dwFramesXmited;
    std::uint32_t dwFramesRcved;
    std::uint32_t dwCrcErr;
    std::uint32_t dwTimeoutErr;
    std::uint32_t dwAlignmentErr;
    std::uint32_t dwHardwareOverrunErr;
    std::uint32_t dwFramingErr;
    std::uint32_t dwBufferOverrunErr;
    std::uint32_t dwCompressionRatioIn;
    std::uint32_t dwCompressionRatioOut;
    std::uint32_t dwBps;
    std::uint32_t dwConnectDuration;
};

#pragma pack(pop)

// The sizes passed in dwSize. They equal sizeof in the 32-bit program; a
// 64-bit test build has a wider handle in Conn and does not pass them on.
inline constexpr std::uint32_t kEntryNameSize = 264;
inline constexpr std::uint32_t kConnSize = 412;
inline constexpr std::uint32_t kDialParamsSize = 1052;
inline constexpr std::uint32_t kEntrySize = 1768;
inline constexpr std::uint32_t kConnStatusSize = 160;
inline constexpr std::uint32_t kStatisticsSize = 60;

static_assert(sizeof(EntryName) == kEntryNameSize);
static_assert(sizeof(DialParams) == kDialParamsSize);
static_assert(sizeof(Entry) == kEntrySize);
static_assert(sizeof(ConnStatus) == kConnStatusSize);
static_assert(sizeof(Statistics) == kStatisticsSize);
static_assert(sizeof(void*) != 4 || sizeof(Conn) == kConnSize);

// A status record ready to be asked for: zeroed, with its size set.
inline ConnStatus EmptyConnStatus() {
    ConnStatus status;
    std::memset(&status, 0, sizeof status);
    status.dwSize = kConnStatusSize;
    return status;
}

static_assert(offsetof(EntryName, szEntryName) == 4);
static_assert(offsetof(DialParams, szPhoneNumber) == 261);
static_assert(offsetof(DialParams, szUserName) == 519);
static_assert(offsetof(DialParams, szPassword) == 776);
static_assert(offsetof(DialParams, szDomain) == 1033);
static_assert(offsetof(Entry, szLocalPhoneNumber) == 27);
static_assert(offsetof(ConnStatus, rasconnstate) == 4);

// Packing 4 puts Conn's handle at offset 4, which is no place for the 8-byte
// handle of a 64-bit build: a reference or pointer to it would be misaligned.
// Its bytes are copied instead.
inline ConnHandle HandleOf(const Conn& c) {
    ConnHandle h;
    std::memcpy(&h, reinterpret_cast<const char*>(&c) + offsetof(Conn, hrasconn), sizeof h);
    return h;
}
inline void SetHandle(Conn& c, ConnHandle h) {
    std::memcpy(reinterpret_cast<char*>(&c) + offsetof(Conn, hrasconn), &h, sizeof h);
}

}  // namespace ras
