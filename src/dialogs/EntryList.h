// The phonebook's entries in a dialog's drop-down list, shared by the
// settings dialog and the entry picker.
#pragma once

#include <string>
#include <vector>

class IDialogControls;
class IRasApi;

namespace dialogs {

// Empties list listId and adds the entry names in the service's order, so
// that a position is the index SelectHost stores. With no entries, or when
// they cannot be read (the reading call failed, or the service claimed more
// than any phonebook holds), the user is told which and the list stays
// empty: the records of a failed read are not names, and a position in a
// list of some of the names would not be the index Dial uses. Returns the
// names added.
std::vector<std::string> FillEntryList(IDialogControls& controls, int listId, IRasApi& ras);

}  // namespace dialogs
