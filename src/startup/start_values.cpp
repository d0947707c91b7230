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

bool carryOverOwnRecords(const QString& dataDir)
{
    if (const QString why = platform::ownFolderRefusal(dataDir); !why.isEmpty()) {
        const QString text = QStringLiteral("个人记录文件夹不能使用，本次的记录不会保存：") + why;
        WriteRunLog(S().RunLogPath, text);
        // Nowhere to keep this run's log: whoever started it from a terminal reads it there.
        qWarning("%s", qUtf8Printable(text));
        return true;
    }
    const platform::CarryOver carried = platform::carryOverOwnFiles(dataDir);
    for (const QString& path : carried.moved)
        WriteRunLog(S().RunLogPath, QStringLiteral("记录已从软件文件夹移到个人记录文件夹：") + path);
    for (const QString& path : carried.kept)
        WriteRunLog(S().RunLogPath, QStringLiteral("个人记录文件夹已有同名文件，软件文件夹中的这份留在原处：") + path);
    for (const QString& path : carried.notMoved)
        WriteRunLog(S().RunLogPath, QStringLiteral("记录没能移到个人记录文件夹，下次启动时再试：") + path);
    return carried.notMoved.isEmpty();
}

QString instanceLockPath(const QString& appPath) { return records::recordDir(appPath) + QString::fromLatin1(platform::LockFileName); }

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
