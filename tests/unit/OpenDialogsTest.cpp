// One copy of each dialog: a dialog asked for while it is open comes to the
// front instead of opening again.
#include <gtest/gtest.h>

#include <optional>

#include "dialogs/OpenDialogs.h"
#include "fakes/FakeDialogControls.h"

TEST(OpenDialogs, ADialogAskedForWhileOpenComesForwardAndOpensAgainOnceClosed) {
    Journal journal;
    FakeDialogControls settings(journal);
    FakeDialogControls history(journal);
    FakeDialogControls tariff(journal);
    dialogs::OpenDialogs open;
    constexpr int kSettings = 1, kHistory = 2, kTariff = 3;

    EXPECT_FALSE(dialogs::BroughtForward(open, kSettings));
    std::optional<dialogs::OpenDialogs::Held> settingsOpen(std::in_place, open, kSettings, settings);
    {
        // The history dialog, and the tariff dialog it opens, beside it.
        const dialogs::OpenDialogs::Held historyOpen(open, kHistory, history);
        const dialogs::OpenDialogs::Held tariffOpen(open, kTariff, tariff);
        journal.Clear();
        EXPECT_TRUE(dialogs::BroughtForward(open, kSettings));
        EXPECT_TRUE(dialogs::BroughtForward(open, kTariff));
        EXPECT_EQ(open.Find(kSettings), &settings);
        EXPECT_EQ(open.Find(kTariff), &tariff);
        EXPECT_EQ(settings.broughtToFront, 1);
        EXPECT_EQ(tariff.broughtToFront, 1);
        EXPECT_EQ(history.broughtToFront, 0);
    }
    EXPECT_EQ(open.Find(kHistory), nullptr) << "closed, it opens again";
    EXPECT_FALSE(dialogs::BroughtForward(open, kTariff));
    EXPECT_TRUE(dialogs::BroughtForward(open, kSettings));
    settingsOpen.reset();
    EXPECT_FALSE(dialogs::BroughtForward(open, kSettings));
}
