#include "dialogs/EntryList.h"

#include "connection/RasEnum.h"
#include "dialogs/DialogControls.h"
#include "text/Literals.h"

namespace dialogs {

std::size_t FillEntryList(IDialogControls& controls, int listId, IRasApi& ras) {
    controls.ListReset(listId);
    const ras::Listing<ras::EntryName> listing = ras::EnumerateEntries(ras);
    if (listing.count == 0) {
        controls.ShowMessage(text::kNoEntries);
        return 0;
    }
    if (listing.result != ras::kSuccess) {
        controls.ShowMessage(text::kEntriesNotRead);
        return 0;
    }
    const std::vector<std::string> names = ras::EntryNames(listing);
    for (const std::string& name : names) controls.ListAdd(listId, name);
    return names.size();
}

}  // namespace dialogs
