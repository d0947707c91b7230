#include "files/carry_over.h"

#include "files/files.h"
#include "files/installation_file.h"
#include "files/own_judge.h"
#include "files/own_place.h"
#include "files/saves.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using detail::Fd;
using What = CarriedFile::What;
using Why = CarriedFile::Why;

bool CarryOver::allKept() const
{
    return std::none_of(files.begin(), files.end(), [](const CarriedFile& f) { return f.what == What::NotKept; });
}

namespace {

// What a name set aside for its owner holds between the record's name and the owner.
const QString AsideMark = QStringLiteral(".of-");
// The tag that ends a name set aside: hexadecimal digits of the system's random source, which no
// one can know before the name is made.
constexpr qsizetype AsideTagLength = 16;

std::function<void()>& carryOverWatcher()
{
    static std::function<void()> watcher;
    return watcher;
}

// The name a file of `owner`'s at a record's name `record` takes when set aside in another user's
// folder, but for its tag: "<record>.of-<account>-<uid>", which says whose it is.
QString setAsideStem(const QString& record, uid_t owner) { return record + AsideMark + accountName(owner) + QStringLiteral("-%1").arg(owner); }

// Reads the whole of the open regular file `fd` of `size` bytes.
std::optional<QByteArray> readAllOf(int fd, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        got += n;
    }
    char more = 0;
    if (::read(fd, &more, 1) != 0)
        return std::nullopt; // grown meanwhile: not the file judged
    return bytes;
}

// The record a name set aside for the user `me` stands for; empty for any other name. A name set
// aside now ends in a tag after the owner ("<record>.of-<account>-<uid>.<tag>"); one an earlier
// build set aside has none, or a count where it set one aside again before its owner's start
// ("<record>.of-<account>-<uid>-<count>").
QString recordSetAsideFor(const QString& name, uid_t me)
{
    const qsizetype at = name.indexOf(AsideMark);
    if (at <= 0)
        return {};
    const auto allOf = [](QStringView text, auto is) { return !text.isEmpty() && std::all_of(text.begin(), text.end(), is); };
    QStringView whose = QStringView(name).mid(at + AsideMark.size());
    const QString owner = QStringLiteral("-%1").arg(me);
    const qsizetype dot = whose.lastIndexOf(u'.');
    const qsizetype count = whose.lastIndexOf(u'-');
    if (dot >= 0 && whose.size() - dot - 1 == AsideTagLength &&
        allOf(whose.mid(dot + 1), [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }))
        whose = whose.left(dot);
    else if (!whose.endsWith(owner) && count >= 0 && allOf(whose.mid(count + 1), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        whose = whose.left(count);
    if (!whose.endsWith(owner))
        return {};
    const QString record = name.left(at);
    return isOwnRecordFolderName(record) && !holdsSaveMark(record) ? record : QString();
}

// Renames `name` in `dir` to `stem` and a tag no one can guess, never over anything: a name
// another user made beforehand never keeps the file where it is. The new name, or empty.
QByteArray renameUnguessable(int dir, const QByteArray& name, const QByteArray& stem)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray to = stem + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(AsideTagLength, '0');
        if (::renameat2(dir, name.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
            return to;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// Makes the user's own file `name` in `dir` (`st` as looked at) writable by them alone, where
// others may write it: a record put where the umask let the group write, or the folder's group
// or its default ACL did. With an ACL, the group bits are its mask, and the named entries lose
// their writing with them. Who may read stays.
void keepWritableByOwnerAlone(int dir, const QByteArray& name, const struct stat& st)
{
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return;
    const Fd fd(::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat now {};
    if (fd.get() >= 0 && ::fstat(fd.get(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino && detail::isOwnRegularFile(now))
        ::fchmod(fd.get(), now.st_mode & 0777 & ~(S_IWGRP | S_IWOTH));
}

// Whether the file at `path` holds `bytes` and is another file than the one `st` describes: a
// link of the user's at the record's name, or a record folder that is a link to the one carried
// from, shows the very file that would be removed.
bool holdsBytesElsewhere(const QString& path, const QByteArray& bytes, const struct stat& st)
{
    const WholeFile whole = readWholeFile(resolvePath(path), bytes.size());
    return whole.status == ReadStatus::Read && whole.bytes == bytes && whole.version &&
           (whole.version->device != quint64(st.st_dev) || whole.version->inode != quint64(st.st_ino));
}

bool isLock(const QString& name) { return name.compare(QLatin1String(LockFileName), Qt::CaseInsensitive) == 0; }

std::pair<qint64, qint64> timeOf(const struct stat& st) { return {st.st_mtim.tv_sec, st.st_mtim.tv_nsec}; }

// Renames `name` in `dir` to a free name `stem` (with a count after it where that is taken),
// never over anything. The new name, or empty.
QByteArray renameFree(int dir, const QByteArray& name, const QByteArray& stem)
{
    for (int n = 0; n < 100; ++n) {
        const QByteArray to = n == 0 ? stem : stem + '-' + QByteArray::number(n);
        if (::renameat2(dir, name.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
            return to;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// A record this user left in the folder carried from.
struct Leftover {
    QByteArray name; // in the folder carried from
    QString record;  // the record's name it is kept under
    QString from;
    QString to;
    struct stat st {};
    QByteArray bytes;
    std::optional<Why> stays; // why it cannot be carried; NotKept where it could not be read
    bool unread = false;
};

class Carrier {
public:
    explicit Carrier(CarryOver& result) : result_(result), me_(::geteuid()) {}

    // Carries this user's records in `fromFolder` to `toFolder`; with `setAsideOnly`, only those
    // that another user's start set aside (the two folders then one).
    void carry(const QString& fromFolder, const QString& toFolder, bool setAsideOnly)
    {
        const detail::HeldFolder held = detail::holdFolder(QFile::encodeName(fromFolder), false);
        if (!held.isOpen())
            return;
        struct stat folderStat {};
        const bool known = ::fstat(held.fd(), &folderStat) == 0;
        // A record folder of theirs that is a link to the one carried from already holds them.
        if (const detail::HeldFolder to = detail::holdFolder(QFile::encodeName(toFolder), false); !setAsideOnly && known && to.isOpen()) {
            struct stat toStat {};
            if (::fstat(to.fd(), &toStat) == 0 && toStat.st_dev == folderStat.st_dev && toStat.st_ino == folderStat.st_ino)
                return;
        }
        QMap<QString, std::vector<Leftover>> groups;
        QList<QByteArray> names = detail::namesIn(held.fd());
        std::sort(names.begin(), names.end());
        for (const QByteArray& name : names) {
            const QString file = QFile::decodeName(name);
            // A leftover of a save is the start's recovery's to deal with; the lock is held, not kept.
            if (QFile::encodeName(file) != name || holdsSaveMark(file) || isLock(file))
                continue;
            QString record = recordSetAsideFor(file, me_);
            if (record.isEmpty() && (setAsideOnly || !isOwnRecordFolderName(file)))
                continue;
            if (record.isEmpty())
                record = file;
            Leftover l{name, record, fromFolder + u'/' + file, toFolder + u'/' + record, {}, {}, {}, false};
            if (::fstatat(held.fd(), name.constData(), &l.st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (l.st.st_uid != me_) {
                // Another user's: theirs to carry. The folder's owner's are kept there by right
                // (root's records in root's folder); a name set aside for this user that is not
                // theirs is nobody's record.
                if (record == file && !(known && l.st.st_uid == folderStat.st_uid))
                    add(What::Stays, Why::AnothersFile, l.from, {}, {}, l.st.st_uid);
                continue;
            }
            look(held.fd(), l);
            std::vector<Leftover>& group = groups[recordGroupOf(record)];
            // Two of theirs under one record's name (set aside twice, or beside the record itself):
            // the newer is carried, the other stays, as beside a newer file at its name.
            const auto twin = std::find_if(group.begin(), group.end(), [&](const Leftover& o) { return o.record.compare(record, Qt::CaseInsensitive) == 0; });
            if (twin == group.end()) {
                group.push_back(std::move(l));
                continue;
            }
            if (timeOf(l.st) > timeOf(twin->st))
                std::swap(*twin, l);
            add(What::Stays, Why::DifferentFile, l.from, twin->to);
        }
        for (auto& group : groups)
            carryGroup(held, toFolder, group);
    }

    // Where this user keeps records in place: each file of another user's at a record's name in
    // `folder` (root's, from before the folder was given to this user) is renamed to say whose it
    // is, so that it neither blocks a save of this user's nor is lost; its owner's start carries it.
    // The new name ends in a tag no one can guess, so that no name planted beforehand keeps it in
    // the way. A pipe, a link or a folder a candidate left there while the folder was open goes
    // aside the same way, unopened: a rename follows nothing. Only the names a save of a record
    // writes: another's run log is in no one's way. The user's own files there are made theirs
    // alone to write.
    void setAsideOthers(const QString& folder)
    {
        const detail::HeldFolder held = detail::holdFolder(QFile::encodeName(folder), false);
        if (!held.isOpen())
            return;
        struct Found {
            QByteArray name;
            QString file;
            struct stat st;
        };
        std::vector<Found> others;
        std::vector<uid_t> owners;
        for (const QByteArray& name : detail::namesIn(held.fd())) {
            const QString file = QFile::decodeName(name);
            struct stat st {};
            if (QFile::encodeName(file) != name || holdsSaveMark(file) || !isOwnRecordFolderName(file) ||
                ::fstatat(held.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            if (st.st_uid == me_)
                keepWritableByOwnerAlone(held.fd(), name, st);
            else if (isSavedRecordName(file)) {
                others.push_back({name, file, st});
                owners.push_back(st.st_uid);
            }
        }
        // Each owner's name looked up once, not once a file.
        detail::nameAccounts(owners);
        std::vector<std::pair<const Found*, QByteArray>> moved;
        for (const Found& o : others) {
            const QByteArray aside = renameUnguessable(held.fd(), o.name, QFile::encodeName(setAsideStem(o.file, o.st.st_uid)));
            if (aside.isEmpty())
                add(What::Stays, Why::AnothersFile, folder + u'/' + o.file, {}, {}, o.st.st_uid);
            else
                moved.emplace_back(&o, aside);
        }
        // One sync for the folder's renames.
        const bool synced = moved.empty() || held.sync();
        for (const auto& [o, aside] : moved) {
            const QString from = folder + u'/' + o->file;
            if (!synced)
                add(What::Stays, Why::AnothersFile, from, {}, {}, o->st.st_uid);
            else
                add(What::SetAside, S_ISREG(o->st.st_mode) ? Why::None : Why::NotAFile, from, {}, folder + u'/' + QFile::decodeName(aside), o->st.st_uid);
        }
    }

    // Copies the first-run flag in the installation's data folder `folder` into the own folder,
    // where there is none there yet: the installation's stays for every other user.
    void copyFlag(const QString& folder)
    {
        const detail::HeldFolder held = detail::holdFolder(QFile::encodeName(folder), false);
        if (!held.isOpen())
            return;
        for (const QByteArray& name : detail::namesIn(held.fd())) {
            const QString file = QFile::decodeName(name);
            if (QFile::encodeName(file) != name || !isFirstRunFlagName(file))
                continue;
            Leftover l{name, file, folder + u'/' + file, ownPlace(folder + u'/' + file), {}, {}, {}, false};
            if (::fstatat(held.fd(), name.constData(), &l.st, AT_SYMLINK_NOFOLLOW) != 0 || l.st.st_uid != me_ ||
                detail::exists(AT_FDCWD, QFile::encodeName(resolvePath(l.to))))
                continue;
            look(held.fd(), l);
            if (l.stays || l.unread)
                continue;
            if (saveGroup({{l.to, l.bytes, l.st.st_mode & 0777}}) == GroupSave::Saved)
                add(What::Copied, Why::None, l.from, l.to);
            else
                add(What::NotKept, Why::None, l.from, l.to);
        }
    }

private:
    void add(What what, Why why, const QString& from, const QString& to, const QString& aside = {}, uid_t owner = 0)
    {
        result_.files.push_back({what, why, shown(from), shown(to), shown(aside), owner});
        if (const auto& watcher = carryOverWatcher())
            watcher();
    }

    // Judges the leftover and reads it: what is read is what was judged, a regular file of this
    // user's with no other name, opened without following a link or waiting on a pipe.
    static void look(int dir, Leftover& l)
    {
        if (!S_ISREG(l.st.st_mode)) {
            l.stays = Why::NotAFile;
            return;
        }
        if (l.st.st_nlink > 1) {
            l.stays = Why::SecondName;
            return;
        }
        if (l.st.st_size > TextFileMaxBytes) {
            l.stays = Why::TooLarge;
            return;
        }
        const Fd fd(::openat(dir, l.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        std::optional<QByteArray> bytes;
        if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && st.st_dev == l.st.st_dev && st.st_ino == l.st.st_ino && detail::isOwnSingleFile(st))
            bytes = readAllOf(fd.get(), st.st_size);
        l.unread = !bytes;
        if (bytes) {
            l.st = st;
            l.bytes = *bytes;
        }
    }

    // The records of one group (or one record alone) carried all or none.
    void carryGroup(const detail::HeldFolder& from, const QString& toFolder, std::vector<Leftover>& group)
    {
        const bool blocked = std::any_of(group.begin(), group.end(), [](const Leftover& l) { return l.stays || l.unread; });
        if (blocked) {
            for (const Leftover& l : group)
                add(l.unread ? What::NotKept : What::Stays, l.stays.value_or(l.unread ? Why::None : Why::WithItsGroup), l.from, l.to);
            return;
        }
        // What stands at the group's names in the decided place: a file with the very bytes is
        // theirs already (a move a start ended half-way), any other a different file.
        const detail::HeldFolder to = detail::holdFolder(QFile::encodeName(toFolder), false);
        std::vector<bool> same(group.size(), false);
        bool differs = false;
        for (std::size_t i = 0; i < group.size(); ++i) {
            const QString there = resolvePath(group[i].to);
            if (detail::exists(AT_FDCWD, QFile::encodeName(there))) {
                same[i] = holdsBytesElsewhere(there, group[i].bytes, group[i].st);
                differs |= !same[i];
            }
        }
        std::vector<std::pair<QByteArray, QByteArray>> asides; // (name, aside) in `to`
        if (differs) {
            // Which is newer: the records carried, or the group's files there. The newer is the one
            // the user goes on with in the decided place; the other is kept.
            const QString key = recordGroupOf(group.front().record);
            std::pair<qint64, qint64> carried{}, standing{};
            for (const Leftover& l : group)
                carried = std::max(carried, timeOf(l.st));
            std::vector<QByteArray> standingNames;
            bool standingOpaque = !to.isOpen();
            // A group's file there that nothing carried stands for (the list where only its flags
            // are left over): setting it aside would split the pair the user goes on with.
            bool partial = false;
            for (const QByteArray& name : to.isOpen() ? detail::namesIn(to.fd()) : QList<QByteArray>()) {
                const QString file = QFile::decodeName(name);
                struct stat st {};
                if (holdsSaveMark(file) || !isOwnRecordFolderName(file) || recordGroupOf(file) != key ||
                    ::fstatat(to.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                // Anything there that is not a regular file of theirs is never set aside by them.
                standingOpaque |= !S_ISREG(st.st_mode) || st.st_uid != me_;
                standing = std::max(standing, timeOf(st));
                const auto match = std::find_if(group.begin(), group.end(), [&](const Leftover& l) { return l.record == file; });
                partial |= match == group.end();
                if (match == group.end() || !same[std::size_t(match - group.begin())])
                    standingNames.push_back(name);
            }
            if (standingOpaque || partial || carried <= standing || !setAside(to, standingNames, asides)) {
                for (const Leftover& l : group)
                    add(What::Stays, partial ? Why::PartOfAPair : Why::DifferentFile, l.from, l.to);
                return;
            }
        }
        std::vector<GroupFile> saves;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (!same[i])
                saves.push_back({group[i].to, group[i].bytes, group[i].st.st_mode & 0777});
        if (!saves.empty() && saveGroup(saves) != GroupSave::Saved) {
            // Nothing of the group was saved: what stood there takes its name again.
            for (const auto& [name, aside] : asides)
                ::renameat2(to.fd(), aside.constData(), to.fd(), name.constData(), RENAME_NOREPLACE);
            for (const Leftover& l : group)
                add(What::NotKept, Why::None, l.from, l.to);
            return;
        }
        for (const Leftover& l : group) {
            // Removed only where its very bytes stand in the decided place, as read there now.
            const bool kept = holdsBytesElsewhere(l.to, l.bytes, l.st);
            const bool removed = kept && detail::sameFile(from.fd(), l.name, l.st.st_dev, l.st.st_ino) && ::unlinkat(from.fd(), l.name.constData(), 0) == 0;
            QString aside;
            for (const auto& [name, moved] : asides)
                if (QFile::decodeName(name).compare(QFileInfo(l.to).fileName(), Qt::CaseInsensitive) == 0)
                    aside = toFolder + u'/' + QFile::decodeName(moved);
            if (removed)
                add(aside.isEmpty() ? What::Moved : What::Replaced, Why::None, l.from, l.to, aside);
            else
                add(kept ? What::Stays : What::NotKept, kept ? Why::NotRemovable : Why::None, l.from, l.to, aside);
        }
    }

    // Renames each of `names` in `to` beside it as "<name>.older-<its time>"; all or none.
    static bool setAside(const detail::HeldFolder& to, const std::vector<QByteArray>& names, std::vector<std::pair<QByteArray, QByteArray>>& asides)
    {
        for (const QByteArray& name : names) {
            struct stat st {};
            const QByteArray stamp = ::fstatat(to.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                                         ? QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
                                         : QByteArray("0");
            const QByteArray aside = renameFree(to.fd(), name, name + ".older-" + stamp);
            if (aside.isEmpty()) {
                for (const auto& [back, moved] : asides)
                    ::renameat2(to.fd(), moved.constData(), to.fd(), back.constData(), RENAME_NOREPLACE);
                asides.clear();
                return false;
            }
            asides.emplace_back(name, aside);
        }
        return to.sync();
    }

    // A path as shownPath gives it, its folder's found once: a start may name thousands of files
    // of one folder.
    QString shown(const QString& path)
    {
        const qsizetype slash = path.lastIndexOf(u'/');
        if (path.isEmpty() || slash <= 0)
            return path.isEmpty() ? path : shownPath(path);
        const QString folder = path.left(slash);
        auto it = shownFolders_.find(folder);
        if (it == shownFolders_.end())
            it = shownFolders_.insert(folder, shownPath(folder));
        return *it + path.mid(slash);
    }

    CarryOver& result_;
    uid_t me_;
    QHash<QString, QString> shownFolders_;
};

// The folder of `first`'s spelling in another case, directly in `folder`; empty when none.
QString folderIn(const QString& folder, const QString& first)
{
    const detail::HeldFolder held = detail::holdFolder(QFile::encodeName(folder), false);
    if (!held.isOpen())
        return {};
    for (const QByteArray& name : detail::namesIn(held.fd())) {
        struct stat st {};
        if (QFile::decodeName(name).compare(first, Qt::CaseInsensitive) == 0 && ::fstatat(held.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(st.st_mode))
            return folder + u'/' + QFile::decodeName(name);
    }
    return {};
}

} // namespace

void setCarryOverWatcher(std::function<void()> watcher) { carryOverWatcher() = std::move(watcher); }

QString recordFolderToCarryBack()
{
    const QString installed = detail::installedRecordFolder();
    const QString own = installed.isEmpty() || !detail::recordsInPlace() ? QString() : detail::existingOwnFolder();
    return own.isEmpty() ? QString() : folderIn(own, QFileInfo(installed).fileName());
}

CarryOver carryOverOwnFiles(const QString& dataDir)
{
    CarryOver result;
    const QString installed = detail::installedRecordFolder();
    if (installed.isEmpty())
        return result;
    Carrier carrier(result);
    if (!detail::recordsInPlace()) {
        if (!ownFolder().isEmpty())
            carrier.carry(installed, ownPlace(installed), false);
    } else {
        carrier.setAsideOthers(installed);
        carrier.carry(installed, installed, true);
        // Back from the own folder they kept records in while the folder was not theirs alone.
        if (const QString records = recordFolderToCarryBack(); !records.isEmpty())
            carrier.carry(records, installed, false);
    }
    // The data folder's session files are built anew before each use: nothing of them is carried,
    // and nothing the installation ships at their names is taken for a user's.
    for (const QString& folder : detail::installedFoldersKeptElsewhere(dataDir))
        if (folder != installed && !ownFolder().isEmpty())
            carrier.copyFlag(folder);
    // Whose the other users' files are is told by name: each owner looked up once.
    std::vector<uid_t> owners;
    for (const CarriedFile& f : result.files)
        if (f.what == What::SetAside || f.why == Why::AnothersFile)
            owners.push_back(f.owner);
    detail::nameAccounts(owners);
    return result;
}

} // namespace files
