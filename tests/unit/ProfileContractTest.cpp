// The shared table of settings-file cases against the portable store.
#include <gtest/gtest.h>

#include <memory>

#include "contract/ProfileContract.h"
#include "settings/ProfileStore.h"

namespace {

// Turns each entry of the shared case table into its own named test. RunCase gets a factory rather
// than a store, so the case supplies the folder and sees the store only as an IProfile.
class ProfileStoreContract : public ::testing::TestWithParam<profile_contract::Case> {};

TEST_P(ProfileStoreContract, Holds) {
    profile_contract::RunCase(GetParam(), [](const std::filesystem::path& dir) -> std::unique_ptr<IProfile> {
        return std::make_unique<ProfileStore>(dir);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileStoreContract, ::testing::ValuesIn(profile_contract::Cases()),
                         profile_contract::CaseName);

}  // namespace
