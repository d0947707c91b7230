#pragma once
// Carrying a user's own files over to where they now keep them.

#include <QString>
#include <QStringList>

namespace files {

// What carrying the user's own files over from the installation came to (carryOverOwnFiles).
struct CarryOver {
    QStringList moved;    // into the own folder, and gone from the installation
    QStringList kept;     // the installation's copy stays: the own folder has a newer file at its name
    QStringList removedStale; // gone from the installation: older than the own folder's file at its name
    QStringList copied;   // the first-run flag: copied, the installation's stays for the others
    QStringList notMoved; // could not be saved in the own folder: tried again next start
    QStringList notRemoved; // saved in the own folder, but the installation's could not be removed
};

// Moves the user's own files (isOwnFile) that still lie in the installation's record folder and
// data folder, where this user keeps them in their own folder: each a regular file of theirs with
// no second name, read through the descriptor it was judged by, saved in their own folder and then
// removed from the installation. A file already in the own folder is never replaced: an older
// leftover at its name (a copy an earlier build left behind) goes, a newer one stays. The
// first-run flag is copied, never removed.
CarryOver carryOverOwnFiles(const QString& dataDir);

} // namespace files
