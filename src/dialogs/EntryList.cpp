/*
 * Fills a dialog's drop-down list from one enumeration of the phonebook and hands back the same
 * names, so the caller can turn a list position into a name.
 */
#include "dialogs/EntryList.h"

#include "connection/RasEnum.h"
#include "dialogs/DialogControls.h"
#include "text/Literals.h"

namespace dialogs {

std::vector<std::string> FillEntryList(IDialogControls& controls, int listId, IRasApi& ras) {
    // The reset comes first, so both early returns leave no rows from an earlier fill.
    controls.ListReset(listId);
    const ras::Listing<ras::EntryName> listing = ras::EnumerateEntries(ras);
    // A count that could not be taken is no empty phonebook.
    if (listing.result != ras::kSuccess) {
        controls.ShowMessage(text::kEntriesNotRead);
        return {};
    }
    if (listing.count == 0) {
        controls.ShowMessage(text::kNoEntries);
        return {};
    }
    std::vector<std::string> names = ras::EntryNames(listing);
    for (const std::string& name : names) controls.ListAdd(listId, name);
    return names;
}

}  // namespace dialogs
