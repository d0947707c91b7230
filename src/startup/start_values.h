#pragma once
// The values the splash window's start-up sets that need no window.

#include <QDateTime>
#include <QString>

// A scale factor from twips per pixel: every design figure (twips at 96 dpi) is multiplied by
// it, so that the layout keeps its pixel size (1.0 at 96 dpi, 0.8 at 120 dpi).
double scaleFactor(double twipsPerPixel);

// ScaleX and ScaleY from the twips per pixel of the screen the program runs on.
void setScaleFromScreen();

// This run's log: appPath & "/ksdata/" & the time as yyyyMMddHHmmss & ".txt", where this user
// keeps it (files::ownPlace).
QString runLogPathFor(const QString& appPath, const QDateTime& startTime);

// The session values the splash sets after the configuration load: SetIndex 0, DemoRunning
// off and CandidateName from configuration entry 8.
void setStartSessionValues();

// The saves a former run left cut off (a kill, a power cut): every group of record files it was
// changing is put back as it was before, and the temporaries of its saves and downloads are
// removed, in the installation folder, the value store's folder and the folders it saves into
// (the data folder `dataDir`, the record and picture folders, and the folders below them), each
// found whatever its case; then this user's own copies of the data and record folders, where
// they keep them. A file that cannot be put back is reported; true when there was one.
bool recoverInterruptedSaves(const QString& appPath, const QString& dataDir);

// Whether the candidate's records can be kept: a file that takes a byte can be made in the record
// folder (this user's own where they keep it), and this user can replace the records there; while
// there is none, a file can be made in the folder above it, where the first save makes it.
bool recordsCanBeKept(const QString& appPath);

// This user's records follow their place (files::carryOverOwnFiles): those a run from before left
// in the installation's record folder move into their own folder where they keep records there,
// and those in their own folder move back into the installation's where they keep them in place;
// each file met is named in the run log, with why where it stays. Where they have no folder of
// their own and need one, the run log says why. False when a record could not be saved where they
// now keep records (it stays where it was, and the next start tries again); `notKept` then says
// which, and who mends it, for the start's box.
bool carryOverOwnRecords(const QString& dataDir, QString* notKept = nullptr);

// Why the records cannot be kept, for the start's box, where another user is the cause: the
// folder or file, whose it is, and that an administrator mends it; empty where the cause is not
// known (a full disk, a fault of the disk).
QString recordsRefusalCause(const QString& appPath, const QString& dataDir);

// The file this user's single-instance lock lies in: among their records, where they keep them.
QString instanceLockPath(const QString& appPath);

// Notes in the run log a link at a file's name that a read did not follow (another user made
// it), from whichever thread read it.
void noteLinkNotFollowed(const QString& path);
