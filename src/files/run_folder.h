#pragma once
// The private folder of one run, for the session files of a user with no own folder.

#include <QString>

#include <utility>

namespace files {

// This run's private folder (0700) for the session files of a user with no own folder, held for
// the run and removed with its files at its end: below $TMPDIR when that is an absolute path to a
// folder of this user's or root's in which no other user may rename what stands there (nobody
// else may write in it, or it is sticky) and the folder can be made there; otherwise below /tmp,
// judged the same way. Made at the first call, which empties and removes the folders of this
// user's that runs killed before their end left there. Empty when none can be made.
QString runScratchFolder();

namespace detail {
// This run's private folder once made: the path through its held descriptor, and where it is as
// a person finds it; both empty before.
std::pair<QString, QString> runScratchFolderMade();
} // namespace detail

} // namespace files
