#include "startup/start_values.h"

#include "cover/paper_rules.h"
#include "files/files.h"
#include "files/own_place.h"
#include "files/value_store.h"
#include "forms/units.h"
#include "session/record_files.h"
#include "session_state/codes.h"
#include "session_state/session_state.h"
#include "startup/error_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

double scaleFactor(double twipsPerPixel) { return twipsPerPixel / 15.0; }

void setScaleFromScreen()
{
    S().ScaleX = scaleFactor(vb::twipsPerPixelX());
    S().ScaleY = scaleFactor(vb::twipsPerPixelY());
}

QString runLogPathFor(const QString& appPath, const QDateTime& startTime)
{
    return platform::ownPlace(appPath + QStringLiteral("/ksdata/") + startTime.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".txt"));
}

void setStartSessionValues()
{
    auto& s = S();
    s.SetIndex = 0;
    s.DemoRunning = 0;
    s.CandidateName = codes::trimSpaces(s.sysInfo[8]);
}

bool recoverInterruptedSaves(const QString& appPath, const QString& dataDir)
{
    // The value store saves as the records do; the updater writes below the data, record and
    // picture folders as well.
    const QStringList folders{appPath, QFileInfo(platform::ValueStore::filePath()).absolutePath()};
    const QStringList trees{dataDir, appPath + QStringLiteral("/ksdata"), appPath + QStringLiteral("/examdata")};
    QStringList notRestored = platform::recoverSaves(folders, trees);
    // Then this user's own copies of the folders their saves write into, once the installation's
    // are whole: a folder of their own made now takes over what theirs holds.
    QStringList own;
    for (const QString& folder : {dataDir, appPath + QStringLiteral("/ksdata")})
        if (const QString place = platform::ownPlace(folder); place != folder)
            own << place;
    if (!own.isEmpty())
        notRestored += platform::recoverSaves({}, own);
    for (const QString& path : notRestored)
        reportFailure(QStringLiteral("startload"), runerr::PathFileAccess, runerr::text(runerr::PathFileAccess) + QStringLiteral(", not put back: ") + path);
    return !notRestored.isEmpty();
}

bool recordsCanBeKept(const QString& appPath)
{
    const QString folder = platform::resolvePath(QDir::cleanPath(records::recordDir(appPath)));
    const QFileInfo found(folder);
    if (!found.exists() && !found.isSymLink())
        return platform::savesCanBeMadeIn(found.path(), {});
    // The files the candidate's saves replace: progress, favourites, wrong questions, scores, the
    // random papers, the wrong list of each paper slot, and the input-method option.
    QStringList names;
    for (const QString& number : records::SavedRecords)
        names << number + QStringLiteral(".mxy");
    for (int slot = 1; slot <= papers::SlotCount; ++slot)
        names << QFileInfo(records::paperWrongListPath(appPath, slot)).fileName();
    return platform::savesCanBeMadeIn(folder, names);
}

void noteLinkNotFollowed(const QString& path)
{
    // Any thread reads files (the pictures decoded ahead); the run log is written from the
    // window's.
    const auto note = [path] { WriteRunLog(S().RunLogPath, QStringLiteral("别的用户建立的链接未被读取：") + path); };
    if (QThread::currentThread() == qApp->thread())
        note();
    else
        QMetaObject::invokeMethod(qApp, note, Qt::QueuedConnection);
}
