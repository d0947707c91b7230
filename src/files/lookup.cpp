// The case-insensitive name lookup of the installation's files and folders.

#include "files/files.h"
#include "files/saves.h"
#include "files/installation_file.h"
#include "files/own_place.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <ctime>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>

namespace files {

bool pathHoldsNul(QStringView path) { return path.contains(QChar(u'\0')); }

namespace {

// A folder as it stood when it was listed: its identity and its modification and change times.
// Creating, removing or renaming a name in it moves its modification time.
struct FolderStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FolderStamp&) const = default;
};

std::optional<FolderStamp> folderStamp(const QString& folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderStamp{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
                       static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       static_cast<qint64>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

qint64 wallClockNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The names of the folders looked into, each folder listed once and indexed by its names with
// the case folded, and listed again once its stamp has moved. A file system keeps its times in
// steps (a tick of the kernel's clock, a second or two on some), so a name made within the same
// step as the listing may leave the stamp as it was: a listing taken that soon after the
// folder's last change serves only the lookup that took it.
class FolderListings {
public:
    // The names in `folder` that equal `name` without regard to case, in plain order; none when
    // there is none.
    QStringList find(const QString& folder, const QString& name)
    {
        const std::optional<FolderStamp> stamp = folderStamp(folder);
        if (!stamp)
            return {};
        const std::lock_guard lock(mutex_);
        auto it = listings_.find(folder);
        if (it == listings_.end() || it->stamp != *stamp || !it->settled) {
            if (listings_.size() >= MaxFolders)
                listings_.clear();
            it = listings_.insert(folder, list(folder, *stamp));
        }
        return it->names.value(name.toCaseFolded());
    }

private:
    static constexpr qsizetype MaxFolders = 256;
    // Longer than any file system's step of time.
    static constexpr qint64 SettleNs = 2'000'000'000;
    // A file system whose times have digits below the millisecond keeps them as finely as the
    // kernel's clock gives them, a tick of a few milliseconds: a listing taken this long after
    // the folder's last change sees any later change move the folder's time. A record folder of
    // thousands of others' files is not listed again for every lookup of a start that changed it.
    static constexpr qint64 FineSettleNs = 50'000'000;
    static qint64 settleNs(qint64 modifiedNs) { return modifiedNs % 1'000'000 != 0 ? FineSettleNs : SettleNs; }

    struct Listing {
        FolderStamp stamp;
        bool settled = false;
        QHash<QString, QStringList> names; // folded name -> the names on disk, in plain order
    };

    static Listing list(const QString& folder, const FolderStamp& stamp)
    {
        Listing l{stamp, wallClockNs() - stamp.modifiedNs >= settleNs(stamp.modifiedNs), {}};
        // Pipes, devices and dangling links as well: a name in other case is theirs, and the
        // reader refuses them as it does under their own spelling. Read as the system lists them,
        // nothing looked at of each: a record folder may hold thousands of others' files.
        const detail::Fd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        const QList<QByteArray> names = fd.get() < 0 ? QList<QByteArray>() : detail::namesIn(fd.get());
        l.names.reserve(names.size());
        for (const QByteArray& bytes : names) {
            const QString name = QFile::decodeName(bytes);
            l.names[name.toCaseFolded()].append(name);
        }
        for (QStringList& names : l.names)
            if (names.size() > 1)
                names.sort();
        // Changed while it was read: the listing may hold half of the change.
        if (folderStamp(folder) != stamp)
            l.settled = false;
        return l;
    }

    std::mutex mutex_;
    QHash<QString, Listing> listings_;
};

FolderListings& folderListings()
{
    static FolderListings listings;
    return listings;
}

QString joinName(const QString& folder, const QString& name) { return folder == u'/' ? folder + name : folder + u'/' + name; }

// What stands at a name as spelled: nothing (a link that leads nowhere included), or an entry that
// may stand for the installation's file of that name, or another user's.
enum class Entry { Missing, Own, Anothers };

Entry lookAt(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {}, target {};
    if (::lstat(native.constData(), &st) != 0 || (S_ISLNK(st.st_mode) && ::stat(native.constData(), &target) != 0))
        return Entry::Missing;
    return detail::mayStandForInstallation(st.st_uid) ? Entry::Own : Entry::Anothers;
}

// The search for the spelling of a path's parts below a folder that exists.
struct PartSearch {
    const QStringList& parts;
    // Folders listed at most, however many names of each part match in other case.
    int listings;
    qsizetype deepest;
    QString found;

    // Tries every name that matches parts[i] in `folder` until one path exists whole (true): the
    // exact one first, then the others in plain order; but where several match, another user's
    // (installation_file.h) are tried only when none of them may stand for the installation's,
    // so that a file, folder or link another user made in other case never takes the
    // installation's place nor is walked through beside it. Of the rest it keeps the one that
    // exists the furthest (the first of equals), the parts below that in their own spelling.
    bool descend(const QString& folder, qsizetype i)
    {
        while (i < parts.size() && parts[i].isEmpty())
            ++i;
        if (i > deepest) {
            deepest = i;
            found = i < parts.size() ? joinName(folder, parts.mid(i).join(u'/')) : folder;
        }
        if (i == parts.size())
            return true;
        const QString& part = parts[i];
        const QString exactPath = joinName(folder, part);
        const Entry exact = lookAt(exactPath);
        if (exact == Entry::Own && descend(exactPath, i + 1))
            return true;
        if (--listings < 0)
            return exact == Entry::Anothers && descend(exactPath, i + 1);
        QStringList others;
        for (const QString& name : folderListings().find(folder, part))
            if (exact == Entry::Missing || name != part)
                others << joinName(folder, name);
        // One name alone needs no judging.
        const bool several = others.size() + (exact == Entry::Missing ? 0 : 1) > 1;
        QStringList anothers;
        bool installations = exact == Entry::Own;
        for (const QString& other : others) {
            if (several && lookAt(other) == Entry::Anothers) {
                anothers << other;
                continue;
            }
            installations = true;
            if (descend(other, i + 1))
                return true;
        }
        if (installations)
            return false;
        if (exact == Entry::Anothers && descend(exactPath, i + 1))
            return true;
        for (const QString& other : anothers)
            if (descend(other, i + 1))
                return true;
        return false;
    }
};

QString& lookupRoot()
{
    static QString root;
    return root;
}

// Matches each name part of `path` against the folder it lies in, the case ignored, as far as
// the parts exist; where several names of a folder match a part, each is tried. The first part
// that does not exist and the rest keep their own spelling. Returns the path found and whether
// every part exists.
std::pair<QString, bool> matchParts(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QStringList parts = clean.split(u'/');
    const bool absolute = clean.startsWith(u'/');
    QString cur = absolute ? QStringLiteral("/") : QStringLiteral(".");
    // The folders that exist as spelled need no listing: the search starts below the deepest one
    // (mostly the file's own folder, found with one look).
    int first = absolute ? 1 : 0;
    for (qsizetype k = parts.size() - 1; k > first; --k) {
        const QString folder = parts.mid(0, k).join(u'/');
        if (QFileInfo::exists(folder)) {
            cur = absolute ? folder : joinName(cur, folder);
            first = static_cast<int>(k);
            break;
        }
    }
    const QString& root = lookupRoot();
    const bool belowRoot = absolute && !root.isEmpty() && clean.startsWith(root + u'/');
    // But a folder or link another user made below the installation is no such start: the search
    // starts above it, where the installation's spelling of it, if there is one, is taken instead.
    if (belowRoot) {
        for (int k = int(root.count(u'/')) + 1; k < first; ++k) {
            if (lookAt(parts.mid(0, k + 1).join(u'/')) == Entry::Anothers) {
                cur = parts.mid(0, k).join(u'/');
                first = k;
                break;
            }
        }
    }
    PartSearch search{parts, 64, -1, {}};
    bool whole = search.descend(cur, first);
    QString found = search.found;
    // A folder spelled as asked may lack the file that another spelling of it holds ("AA/" empty
    // beside "aA/x"): the search goes again from a few folders further up, where the other
    // spellings are tried as well. The installation's names lie a few folders below it.
    constexpr int LevelsUp = 3;
    int highest = absolute ? 1 : 0;
    if (belowRoot)
        highest = int(root.count(u'/')) + 1;
    else if (const QString own = detail::ownFolderAsMade(); absolute && !own.isEmpty() && clean.startsWith(own + u'/'))
        highest = int(own.count(u'/')) + 1;
    if (!whole && first > highest) {
        const int from = std::max(highest, first - LevelsUp);
        QString top = absolute ? QStringLiteral("/") : QStringLiteral(".");
        if (from > (absolute ? 1 : 0))
            top = absolute ? parts.mid(0, from).join(u'/') : joinName(top, parts.mid(0, from).join(u'/'));
        PartSearch wider{parts, 64, -1, {}};
        whole = wider.descend(top, from);
        if (whole)
            found = wider.found;
    }
    cur = found;
    if (!absolute && cur.startsWith(QStringLiteral("./")))
        cur = cur.mid(2);
    return {cur, whole};
}

// Whether the lookup found `path` as asked: then the caller's own form of it is kept.
bool sameSpelling(const QString& found, const QString& path)
{
    return QDir::cleanPath(found) == QDir::cleanPath(QDir::fromNativeSeparators(path));
}

} // namespace

// The exact spelling is taken at once where it may stand for the installation's file; another
// user's file there is taken only when no other spelling may.
QString resolvePath(const QString& path)
{
    if (path.isEmpty() || pathHoldsNul(path) || lookAt(path) == Entry::Own)
        return path;
    const auto [found, whole] = matchParts(path);
    return whole && !sameSpelling(found, path) ? found : path;
}

namespace detail {
QString installationRoot() { return lookupRoot(); }
} // namespace detail

void setLookupRoot(const QString& folder)
{
    lookupRoot() = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString resolvePathForWrite(const QString& path)
{
    if (path.isEmpty() || pathHoldsNul(path) || lookAt(path) == Entry::Own)
        return path;
    const QString found = matchParts(path).first;
    return sameSpelling(found, path) ? path : found;
}

} // namespace files
