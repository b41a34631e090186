// The shared table of settings-file cases against the system's profile
// functions and against the store the program keeps its file with, over the
// Windows file calls. The system's functions name files relative to the
// current directory, which the harness sets to each case's fresh folder; the
// store is given that folder, as the program gives it the folder it started in.
#include <gtest/gtest.h>

#include <memory>

#include "contract/ProfileContract.h"
#include "platform/win32/Win32Profile.h"
#include "settings/ProfileStore.h"

namespace {

class Win32ProfileContract : public ::testing::TestWithParam<profile_contract::Case> {};

TEST_P(Win32ProfileContract, Holds) {
    profile_contract::RunCase(GetParam(), [](const std::filesystem::path&) -> std::unique_ptr<IProfile> {
        return std::make_unique<Win32Profile>();
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32ProfileContract, ::testing::ValuesIn(profile_contract::Cases()),
                         profile_contract::CaseName);

class Win32StoreContract : public ::testing::TestWithParam<profile_contract::Case> {};

TEST_P(Win32StoreContract, Holds) {
    profile_contract::RunCase(GetParam(), [](const std::filesystem::path& dir) -> std::unique_ptr<IProfile> {
        return std::make_unique<ProfileStore>(std::filesystem::absolute(dir));
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32StoreContract, ::testing::ValuesIn(profile_contract::Cases()),
                         profile_contract::CaseName);

}  // namespace
