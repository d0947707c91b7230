#include "startup/start_values.h"

#include "cover/paper_rules.h"
#include "files/files.h"
#include "files/installation_file.h"
#include "files/carry_over.h"
#include "files/own_place.h"
#include "files/run_folder.h"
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

#include <sys/stat.h>
#include <unistd.h>

double scaleFactor(double twipsPerPixel) { return twipsPerPixel / 15.0; }

void setScaleFromScreen()
{
    S().ScaleX = scaleFactor(vb::twipsPerPixelX());
    S().ScaleY = scaleFactor(vb::twipsPerPixelY());
}

QString runLogPathFor(const QString& appPath, const QDateTime& startTime)
{
    return files::ownPlace(appPath + QStringLiteral("/ksdata/") + startTime.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".txt"));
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
    const QStringList folders{appPath, QFileInfo(files::ValueStore::filePath()).absolutePath()};
    const QStringList trees{dataDir, appPath + QStringLiteral("/ksdata"), appPath + QStringLiteral("/examdata")};
    QStringList notRestored = files::recoverSaves(folders, trees);
    // Then this user's own copies of the folders their saves write into, once the installation's
    // are whole: a folder of their own made now takes over what theirs holds.
    QStringList own;
    for (const QString& folder : {dataDir, appPath + QStringLiteral("/ksdata")})
        if (const QString place = files::ownPlace(folder); place != folder)
            own << place;
    if (!own.isEmpty())
        notRestored += files::recoverSaves({}, own);
    for (const QString& path : notRestored)
        reportFailure(QStringLiteral("startload"), runerr::PathFileAccess, runerr::text(runerr::PathFileAccess) + QStringLiteral(", not put back: ") + files::shownPath(path));
    return !notRestored.isEmpty();
}

namespace {
// The files the candidate's saves replace: progress, favourites, wrong questions, scores, the
// random papers, the wrong list of each paper slot, and the input-method option.
QStringList recordNames(const QString& appPath)
{
    QStringList names;
    for (const QString& number : records::SavedRecords)
        names << number + QStringLiteral(".mxy");
    for (int slot = 1; slot <= papers::SlotCount; ++slot)
        names << QFileInfo(records::paperWrongListPath(appPath, slot)).fileName();
    return names;
}
} // namespace

bool recordsCanBeKept(const QString& appPath)
{
    const QString folder = files::resolvePath(QDir::cleanPath(records::recordDir(appPath)));
    const QFileInfo found(folder);
    if (!found.exists() && !found.isSymLink())
        return files::savesCanBeMadeIn(found.path(), {});
    return files::savesCanBeMadeIn(folder, recordNames(appPath));
}

namespace {
// Who mends a cause another user made: an administrator, with the commands of the README.
const QString AdministratorMends = QStringLiteral("这需要管理员处理（删除它、把它交还给你或取消别的用户的写入权限），见说明文件中的“管理员须知”。");

// What another user caused, with who mends it.
QString anothersCause(const QString& what) { return what + QStringLiteral("。") + AdministratorMends; }

// A refusal of the own folder with the remedy that fits its cause; empty for the system's (a
// full disk), where the disk and the permissions are what to check.
QString refusalCause(const files::OwnFolderRefusal& why)
{
    using Mender = files::OwnFolderRefusal::Mender;
    switch (why.mender) {
    case Mender::System:
        return {};
    case Mender::Administrator:
        if (why.command.isEmpty())
            return anothersCause(why.text);
        return why.text + QStringLiteral("。这需要管理员处理（把它交还给你：") + why.command + QStringLiteral("），见说明文件中的“管理员须知”。");
    case Mender::User:
        return why.text + QStringLiteral("。你可以自己处理：在终端中运行 ") + why.command + QStringLiteral("，然后重新打开软件。");
    case Mender::OwnHome:
        if (!why.command.isEmpty())
            return why.text + QStringLiteral("。请用 root 自己的主文件夹运行软件（sudo -H 或 sudo -i，不用 sudo -E），不需要删除或交还任何文件夹。");
        return why.text + QStringLiteral("。请用你自己的主文件夹运行软件（检查环境变量 HOME），不需要删除任何文件夹。");
    }
    return {};
}
} // namespace

bool carryOverOwnRecords(const QString& dataDir)
{
    if (const files::OwnFolderRefusal why = files::ownFolderRefusal(dataDir); !why.isEmpty()) {
        const QString cause = refusalCause(why);
        const QString text = QStringLiteral("个人记录文件夹不能使用，本次的记录不会保存：") + (cause.isEmpty() ? why.text : cause);
        WriteRunLog(S().RunLogPath, text);
        // Nowhere to keep this run's log: whoever started it from a terminal reads it there.
        qWarning("%s", qUtf8Printable(text));
        // The session files of this run have a folder of their own all the same; made now, it
        // takes away what a killed run of this user's left.
        files::runScratchFolder();
        return true;
    }
    const files::CarryOver carried = files::carryOverOwnFiles(dataDir);
    const auto log = [](const QStringList& paths, const QString& what) {
        for (const QString& path : paths)
            WriteRunLog(S().RunLogPath, what + path);
    };
    log(carried.moved, QStringLiteral("记录已从软件文件夹移到个人记录文件夹："));
    log(carried.removedStale, QStringLiteral("软件文件夹中的这份比个人记录文件夹中的同名文件旧，已删除："));
    log(carried.copied, QStringLiteral("首次运行标记已复制到个人记录文件夹，软件文件夹中的这份留给别的用户："));
    log(carried.kept, QStringLiteral("个人记录文件夹已有同名文件，软件文件夹中的这份留在原处："));
    log(carried.notMoved, QStringLiteral("记录没能移到个人记录文件夹，下次启动时再试："));
    log(carried.notRemoved, QStringLiteral("记录已存入个人记录文件夹，但软件文件夹中的这份没能删除，下次启动时再试："));
    return carried.notMoved.isEmpty() && carried.notRemoved.isEmpty();
}

QString recordsRefusalCause(const QString& appPath, const QString& dataDir)
{
    if (const files::OwnFolderRefusal why = files::ownFolderRefusal(dataDir); !why.isEmpty()) {
        const QString cause = refusalCause(why);
        return cause.isEmpty() ? QString() : QStringLiteral("原因：") + cause;
    }
    // A file of another user's at a record's name that a save may not replace.
    const QString folder = files::resolvePath(QDir::cleanPath(records::recordDir(appPath)));
    for (const QString& name : recordNames(appPath)) {
        const QString file = files::resolvePath(folder + u'/' + name);
        struct stat st {};
        if (::lstat(QFile::encodeName(file).constData(), &st) == 0 && st.st_uid != ::geteuid() && files::lastingWriteObstacle(file))
            return QStringLiteral("原因：") +
                   anothersCause(QStringLiteral("文件 ") + files::shownPath(file) + QStringLiteral(" 属于用户 %1(%2)").arg(files::accountName(st.st_uid)).arg(st.st_uid));
    }
    return {};
}

QString instanceLockPath(const QString& appPath) { return records::recordDir(appPath) + QString::fromLatin1(files::LockFileName); }

void noteLinkNotFollowed(const QString& path)
{
    // Any thread reads files (the pictures decoded ahead); the run log is written from the
    // window's.
    const auto note = [shown = files::shownPath(path)] { WriteRunLog(S().RunLogPath, QStringLiteral("别的用户建立的链接未被读取：") + shown); };
    if (QThread::currentThread() == qApp->thread())
        note();
    else
        QMetaObject::invokeMethod(qApp, note, Qt::QueuedConnection);
}
