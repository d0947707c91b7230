#pragma once
// Opening an address (a web page, a mail address) or a folder of the program's own with the
// desktop's own handler.

#include <QString>
#include <functional>

namespace platform {

// Whether the address is one the desktop may be handed when it comes from data (a downloaded
// file, a page, the module's configuration): a web page (http or https, with a host) or a mail
// address (addressees, no host), read strictly once the white space around it is gone. Other kinds start programs or
// open local files.
bool isWebOrMailAddress(const QString& address);

// Hands a web or mail address to the desktop; any other address opens nothing. True when it was
// handed over. A mail address goes with its subject, body and copies to (cc), and no other field
// of its own. The desktop's own result is not examined: it tells the user itself when it cannot.
bool openWebAddress(const QString& address);

// Opens a folder of the program's own (never one named by data) in the desktop's file manager.
void openFolder(const QString& path);

// Tests: when set, what would be handed to the desktop goes to the observer instead.
void setOpenAddressObserver(std::function<void(const QString&)> observer);

} // namespace platform
