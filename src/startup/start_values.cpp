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
#include <QMap>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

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
    // And the own folder a user in place kept records in before, whose records are carried back:
    // a pair cut off there goes back whole.
    if (const QString back = files::recordFolderToCarryBack(); !back.isEmpty())
        own << back;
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
            return why.text + QStringLiteral("。请用 root 自己的主文件夹运行软件（sudo -H 或 sudo -i，不用 sudo -E），不需要删除、交还或关闭任何文件夹。");
        return why.text + QStringLiteral("。请用你自己的主文件夹运行软件（检查环境变量 HOME），不需要删除或关闭任何文件夹。");
    case Mender::DataHome:
        return why.text + QStringLiteral("。请把环境变量 XDG_DATA_HOME 设为你自己的文件夹，或者不设置它（不设置时使用主文件夹中的 .local/share），"
                                         "然后重新打开软件，不需要删除、交还或关闭任何文件夹。");
    }
    return {};
}
} // namespace

namespace {
// Who looks at a file that stays: the administrator where it stays in a folder of the
// installation's, the user where it stays in their own folder.
QString leftFor(const files::CarriedFile& f)
{
    return f.ownFolder ? QStringLiteral("它在你自己的文件夹中，需要时可以自己查看或删除") : QStringLiteral("留给管理员查看");
}

// Why a record stays where it was, for the run log.
QString whyItStays(const files::CarriedFile& f)
{
    using Why = files::CarriedFile::Why;
    switch (f.why) {
    case Why::SecondName:
        return QStringLiteral("这个文件还有另一个名字（可能是管理员的备份），另一个名字是哪个文件不由本软件判断，这个文件不删除");
    case Why::AnothersFile:
        return QStringLiteral("它属于用户 %1(%2)，不是本用户的记录").arg(files::accountName(f.owner)).arg(f.owner);
    case Why::NotAFile:
        return QStringLiteral("它不是普通文件");
    case Why::TooLarge:
        return QStringLiteral("它超过了记录文件的大小上限");
    case Why::NotRemovable:
        return QStringLiteral("它的内容已存入 ") + f.to + QStringLiteral("，但本用户不能在它所在的文件夹中删除它，可由管理员删除");
    case Why::DifferentFile:
        return QStringLiteral("那里已有另一个较新的同名文件 ") + f.to + QStringLiteral("，本用户使用那一个；这份") + leftFor(f);
    case Why::DatedAhead:
        return QStringLiteral("它的时间晚于现在（电脑的时钟可能曾经不准），不能说明它比那里的同名文件 ") + f.to + QStringLiteral(" 新，本用户使用那一个；这份") + leftFor(f);
    case Why::PartOfAPair:
        return QStringLiteral("那里已有与它一同保存的整组记录，本用户使用那一组；这份只是其中一部分，") + leftFor(f);
    case Why::WithItsGroup:
        return QStringLiteral("与它一同保存的记录不能移动，它也留在原处，以免拆散");
    case Why::TakenBefore:
        return QStringLiteral("以前的启动已取用过它，它此后没有改变，不再取用；本用户使用 ") + f.to + QStringLiteral(" 处的记录；这份") +
               (f.ownFolder ? leftFor(f) : QStringLiteral("本用户不能删除，可由管理员删除"));
    case Why::Unreadable:
    case Why::None:
        break;
    }
    return {};
}

// Where the different, older file that stood at its name is kept, when one was moved aside for
// it: named wherever the carried file itself ends, also where it could not be removed after.
QString olderKept(const files::CarriedFile& f) { return f.aside.isEmpty() ? QString() : QStringLiteral("；那里原有的较旧的文件保留为：") + f.aside; }

// What the run log says of one file the carry-over met.
QString carriedText(const files::CarriedFile& f)
{
    using What = files::CarriedFile::What;
    switch (f.what) {
    case What::Moved:
        return QStringLiteral("记录已移到本用户现在使用的记录文件夹：") + f.from + QStringLiteral(" → ") + f.to;
    case What::Copied:
        if (f.why == files::CarriedFile::Why::None)
            return QStringLiteral("首次运行标记已复制到个人记录文件夹，软件文件夹中的这份留给别的用户：") + f.from;
        return QStringLiteral("文件留在原处：") + f.from + QStringLiteral("（") + whyItStays(f) + QStringLiteral("）；它的内容已复制到 ") + f.to +
               QStringLiteral("，本用户使用那一份，以后不再取用这个文件") + olderKept(f);
    case What::Replaced:
        return QStringLiteral("记录已移到本用户现在使用的记录文件夹：") + f.from + QStringLiteral(" → ") + f.to + olderKept(f);
    case What::SetAside:
        return QStringLiteral("用户 %1(%2) 的文件 ").arg(files::accountName(f.owner)).arg(f.owner) + f.from + QStringLiteral(" 已改名为 ") + f.aside +
               (f.why == files::CarriedFile::Why::NotAFile ? QStringLiteral("；它不是普通文件，留给管理员查看") : QStringLiteral("，该用户下次启动时会把它取走"));
    case What::Stays:
        return QStringLiteral("文件留在原处：") + f.from + QStringLiteral("（") + whyItStays(f) + QStringLiteral("）") + olderKept(f);
    case What::NotKept:
        return QStringLiteral("记录没能存入 ") + f.to + QStringLiteral("，留在原处，本次运行不再写入 ") + f.to + QStringLiteral("，下次启动时再试：") + f.from +
               (f.why == files::CarriedFile::Why::Unreadable ? QStringLiteral("（本用户不能读取它）") : QString()) + olderKept(f);
    }
    return {};
}

// How many files of one kind the run log names one by one at a start: a folder other users filled
// with names at records' names, or years of run logs, are counted beyond it, with where they are.
constexpr int NamedOfAKind = 100;
} // namespace

bool carryOverOwnRecords(const QString& dataDir, QString* notKept)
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
    files::CarryOver carried = files::carryOverOwnFiles(dataDir);
    // The user's own files first: other users' leftovers in a folder open to all may be many.
    std::stable_partition(carried.files.begin(), carried.files.end(), [](const files::CarriedFile& f) { return f.why != files::CarriedFile::Why::AnothersFile; });
    QStringList notSaved;
    QString cause;
    struct Unnamed {
        int count = 0;
        QStringList folders;
    };
    QMap<std::pair<int, int>, Unnamed> unnamed; // by what became of them and why
    QMap<std::pair<int, int>, int> named;
    for (const files::CarriedFile& f : carried.files) {
        const std::pair kind{int(f.what), int(f.why)};
        if (f.what == files::CarriedFile::What::NotKept || ++named[kind] <= NamedOfAKind) {
            WriteRunLog(S().RunLogPath, carriedText(f));
        } else {
            Unnamed& rest = unnamed[kind];
            ++rest.count;
            if (const QString folder = QFileInfo(f.from).path(); !rest.folders.contains(folder))
                rest.folders << folder;
        }
        if (f.what != files::CarriedFile::What::NotKept)
            continue;
        notSaved << f.from;
        // Not a full disk: the leftover itself, which its owner can make readable.
        if (f.why == files::CarriedFile::Why::Unreadable && cause.isEmpty())
            cause = QStringLiteral("文件 ") + f.from + QStringLiteral(" 本用户不能读取，你可以自己处理：在终端中运行 ") + files::readableCommand(f.from) +
                    QStringLiteral("，然后重新打开软件。");
        if (const std::optional<QString> obstacle = files::lastingWriteObstacle(f.to); obstacle && cause.isEmpty())
            cause = anothersCause(f.to + QStringLiteral("：") + *obstacle);
    }
    for (const Unnamed& rest : unnamed)
        WriteRunLog(S().RunLogPath, QStringLiteral("另有 %1 个文件与上面同类的文件一样处理，没有逐一列出；它们原在 ").arg(rest.count) +
                                        rest.folders.join(QStringLiteral("、")) + QStringLiteral("（用 ls -l 可以查看）"));
    if (notKept && !notSaved.isEmpty())
        *notKept = QStringLiteral("以前留下的记录有一部分没能移到你现在使用的记录文件夹，它们留在原处：") + notSaved.join(QStringLiteral("、")) +
                   QStringLiteral("。本次运行不会保存这几份记录，以免新写的空白记录盖过它们；下次启动时会再试。") +
                   (cause.isEmpty() ? QStringLiteral("请检查磁盘空间。") : cause);
    return carried.allKept();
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
    // Named with whose it is, as it stood when it was refused: the user it names may ask them, or
    // an administrator, to take it away.
    QString text = QStringLiteral("别的用户建立的链接未被读取：") + files::shownPath(QDir::cleanPath(path));
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
        text += QStringLiteral("（链接属于用户 %1(%2)）").arg(files::accountName(st.st_uid)).arg(st.st_uid);
    const auto note = [text] { WriteRunLog(S().RunLogPath, text); };
    if (QThread::currentThread() == qApp->thread())
        note();
    else
        QMetaObject::invokeMethod(qApp, note, Qt::QueuedConnection);
}
