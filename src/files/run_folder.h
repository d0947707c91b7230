#pragma once
// The private folder of one run, for the session files of a user with no own folder.

#include <QString>

namespace files {

// This run's private folder (0700, below $TMPDIR or /tmp) for the session files of a user with no
// own folder, held for the run and removed with its files at its end; made at the first call,
// which removes the folders of this user's that runs killed before their end left. Empty when
// none can be made.
QString runScratchFolder();

} // namespace files
