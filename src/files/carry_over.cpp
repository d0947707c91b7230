#include "files/carry_over.h"

#include "files/files.h"
#include "files/installation_file.h"
#include "files/own_judge.h"
#include "files/own_place.h"
#include "files/saves.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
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

// The lock and the memory of what was taken: the user's own, held or kept where they are, never
// carried nor set aside.
bool isLock(const QString& name)
{
    return name.compare(QLatin1String(LockFileName), Qt::CaseInsensitive) == 0 || name.compare(QLatin1String(TakenFileName), Qt::CaseInsensitive) == 0;
}

using Time = std::pair<qint64, qint64>;

Time now()
{
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return {t.tv_sec, t.tv_nsec};
}

// A file's time as the choice between two copies takes it: a time ahead of the clock (a lab's clock
// once wrong) is no newer than now.
Time timeOf(const struct stat& st) { return std::min(Time{st.st_mtim.tv_sec, st.st_mtim.tv_nsec}, now()); }

// Whether a file's time is ahead of the clock: a leftover dated so says nothing of when it was
// saved, and never wins over what the user saved in the place they keep records now.
bool isAhead(const struct stat& st) { return Time{st.st_mtim.tv_sec, st.st_mtim.tv_nsec} > now(); }

QByteArray digestOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

// The names at which nothing is written for the rest of the run: a record the carry-over could
// not save there, by its folder's identity and its name in lower case.
struct HeldBack {
    std::mutex mutex;
    std::vector<std::tuple<dev_t, ino_t, QString>> names;
};

HeldBack& heldBack()
{
    static HeldBack held;
    return held;
}

void holdBack(int dir, const QString& name)
{
    struct stat st {};
    if (::fstat(dir, &st) != 0)
        return;
    const std::lock_guard lock(heldBack().mutex);
    heldBack().names.emplace_back(st.st_dev, st.st_ino, name.toLower());
}

bool isHeldBack(const struct stat& folder, const QString& name)
{
    const std::lock_guard lock(heldBack().mutex);
    const QString lower = name.toLower();
    return std::any_of(heldBack().names.begin(), heldBack().names.end(),
                       [&](const auto& held) { return std::get<0>(held) == folder.st_dev && std::get<1>(held) == folder.st_ino && std::get<2>(held) == lower; });
}

bool anyHeldBack()
{
    const std::lock_guard lock(heldBack().mutex);
    return !heldBack().names.empty();
}

// What this user's starts took into the record folder they keep records in and could not remove
// from where it was: one small file of theirs there (TakenFileName), a head line and one line an
// entry, "<place, percent-encoded> <device> <inode> <size> <time in ns> <SHA-256>". A file that
// is not theirs, too large or without the head remembers nothing; a line that is no entry is
// passed over.
class TakenMemory {
public:
    struct Entry {
        QByteArray place; // the leftover's path as a person finds it, as bytes
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        QByteArray digest;
    };

    explicit TakenMemory(const QString& folder) : folder_(folder)
    {
        const detail::HeldFolder held = detail::holdFolder(QFile::encodeName(folder), false);
        if (!held.isOpen())
            return;
        const Fd fd(::openat(held.fd(), TakenFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !detail::isOwnRegularFile(st) || st.st_size > MaxBytes)
            return;
        const std::optional<QByteArray> text = readAllOf(fd.get(), st.st_size);
        if (!text)
            return;
        const QList<QByteArray> lines = text->split('\n');
        if (lines.value(0) != Head)
            return;
        for (qsizetype i = 1; i < lines.size() && qsizetype(entries_.size()) < MaxEntries; ++i) {
            const QList<QByteArray> f = lines[i].split(' ');
            bool ok[5] = {};
            Entry e{QByteArray::fromPercentEncoding(f.value(0)), f.value(1).toULongLong(&ok[0]), f.value(2).toULongLong(&ok[1]),
                    f.value(3).toLongLong(&ok[2]), f.value(4).toLongLong(&ok[3]), f.value(5)};
            ok[4] = e.digest.size() == 64 && !e.place.isEmpty();
            if (f.size() == 6 && std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
                entries_.push_back(std::move(e));
        }
    }

    // Whether the leftover at `place` with these bytes was taken before and has not changed since.
    bool matches(const QByteArray& place, qint64 size, const QByteArray& digest) const
    {
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.place == place && e.size == size && e.digest == digest; });
    }

    // Remembers the leftover at `place` as taken, as it stands now.
    void keep(const QByteArray& place, const struct stat& st, const QByteArray& digest)
    {
        const Entry e{place, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, digest};
        confirmed_.insert(place);
        const auto old = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& o) { return o.place == place; });
        if (old != entries_.end()) {
            if (old->size == e.size && old->digest == e.digest && old->device == e.device && old->inode == e.inode && old->modifiedNs == e.modifiedNs)
                return;
            entries_.erase(old);
        }
        entries_.push_back(e);
        changed_ = true;
    }

    // Forgets what was taken from `folder` (as a person finds it) that stands there no more as it
    // was taken: only what this pass did not keep again.
    void forgetGoneFrom(const QByteArray& folder)
    {
        const auto gone = [&](const Entry& e) {
            return e.place.startsWith(folder + '/') && e.place.indexOf('/', folder.size() + 1) < 0 && !confirmed_.contains(e.place);
        };
        const auto from = std::remove_if(entries_.begin(), entries_.end(), gone);
        changed_ |= from != entries_.end();
        entries_.erase(from, entries_.end());
    }

    // Written through the whole-file rewrite, readable by this user alone; a save that fails
    // forgets nothing that stood before.
    void save() const
    {
        if (!changed_)
            return;
        // A bounded file, whatever number of leftovers: bounded only as it is saved, so that no
        // entry a pass still needs goes before the pass reaches it. A run log's go first, the
        // oldest first: taken again it is the very bytes the user has, where a record's could
        // undo a save.
        std::vector<Entry> kept = entries_;
        const auto isLog = [](const Entry& e) { return !isSavedRecordName(QFile::decodeName(e.place.mid(e.place.lastIndexOf('/') + 1))); };
        std::stable_partition(kept.begin(), kept.end(), isLog);
        if (qsizetype(kept.size()) > MaxEntries)
            kept.erase(kept.begin(), kept.end() - MaxEntries);
        QByteArray text = Head + '\n';
        for (const Entry& e : kept)
            text += e.place.toPercentEncoding("/") + ' ' + QByteArray::number(e.device) + ' ' + QByteArray::number(e.inode) + ' ' +
                    QByteArray::number(e.size) + ' ' + QByteArray::number(e.modifiedNs) + ' ' + e.digest + '\n';
        saveGroup({{folder_ + u'/' + QString::fromLatin1(TakenFileName), text, 0600}});
    }

private:
    static constexpr qsizetype MaxEntries = 256;
    static constexpr qint64 MaxBytes = 256 * 1024;
    static inline const QByteArray Head = QByteArrayLiteral("talvesk taken 1");

    QString folder_;
    std::vector<Entry> entries_;
    QSet<QByteArray> confirmed_;
    bool changed_ = false;
};

// Renames `name` in `dir` to a free name `stem` (with a count after it where that is taken, and
// a tag no one can guess where every count is: names another user planted while the folder was
// open to them), never over anything. The new name, or empty.
QByteArray renameFree(int dir, const QByteArray& name, const QByteArray& stem)
{
    for (int n = 0; n < 100; ++n) {
        const QByteArray to = n == 0 ? stem : stem + '-' + QByteArray::number(n);
        if (::renameat2(dir, name.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
            return to;
        if (errno != EEXIST)
            return {};
    }
    return renameUnguessable(dir, name, stem);
}

// A record this user left in the folder carried from.
struct Leftover {
    QByteArray name; // in the folder carried from
    QString record;  // the record's name it is kept under
    QString from;
    QString to;
    QByteArray place{}; // `from` as a person finds it, as the memory of what was taken names it
    struct stat st {};
    QByteArray bytes{}; // read only while its group is carried
    QByteArray digest{};
    std::optional<Why> stays{}; // why it cannot be carried; NotKept where it could not be read
    bool unread = false;
    bool secondName = false; // copied, never removed
};

class Carrier {
public:
    explicit Carrier(CarryOver& result) : result_(result), me_(::geteuid()) {}

    // Carries this user's records in `fromFolder` to `toFolder`; with `setAsideOnly`, only those
    // that another user's start set aside (the two folders then one). `fromOwn`: `fromFolder` is
    // in this user's own folder.
    void carry(const QString& fromFolder, const QString& toFolder, bool setAsideOnly, bool fromOwn = false)
    {
        const detail::HeldFolder held = detail::holdFolder(QFile::encodeName(fromFolder), false);
        if (!held.isOpen())
            return;
        fromOwn_ = fromOwn;
        struct stat folderStat {};
        const bool known = ::fstat(held.fd(), &folderStat) == 0;
        // A record folder of theirs that is a link to the one carried from already holds them.
        if (const detail::HeldFolder to = detail::holdFolder(QFile::encodeName(toFolder), false); !setAsideOnly && known && to.isOpen()) {
            struct stat toStat {};
            if (::fstat(to.fd(), &toStat) == 0 && toStat.st_dev == folderStat.st_dev && toStat.st_ino == folderStat.st_ino)
                return;
        }
        const QByteArray shownFolder = QFile::encodeName(shownPath(fromFolder));
        TakenMemory taken(toFolder);
        // What their starts took from the decided place into the folder carried from: a file there
        // that is still as it was taken is what the leftover was copied from.
        const TakenMemory takenFrom(fromFolder);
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
            Leftover l{.name = name, .record = record, .from = fromFolder + u'/' + file, .to = toFolder + u'/' + record, .place = shownFolder + '/' + name};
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
            look(l);
            std::vector<Leftover>& group = groups[recordGroupOf(record)];
            // Two of theirs under one record's name, in any spelling (set aside twice, or beside
            // the record itself): the newer is carried, the other stays, as beside a newer file at
            // its name.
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
            carryGroup(held, toFolder, group, taken, takenFrom);
        taken.forgetGoneFrom(shownFolder);
        taken.save();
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
            Leftover l{.name = name, .record = file, .from = folder + u'/' + file, .to = ownPlace(folder + u'/' + file)};
            if (::fstatat(held.fd(), name.constData(), &l.st, AT_SYMLINK_NOFOLLOW) != 0 || l.st.st_uid != me_ ||
                detail::exists(AT_FDCWD, QFile::encodeName(resolvePath(l.to))))
                continue;
            look(l);
            if (l.stays || l.secondName)
                continue;
            read(held.fd(), l);
            if (l.unread || l.secondName)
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
        result_.files.push_back({what, why, shown(from), shown(to), shown(aside), owner, fromOwn_});
        if (const auto& watcher = carryOverWatcher())
            watcher();
    }

    // Judges the leftover by what stands at its name, unread: a regular file of this user's within
    // a record's bound.
    static void look(Leftover& l)
    {
        if (!S_ISREG(l.st.st_mode))
            l.stays = Why::NotAFile;
        else if (l.st.st_size > recordMaxBytes())
            l.stays = Why::TooLarge;
        l.secondName = l.st.st_nlink > 1;
    }

    // Reads the leftover: what is read is what was judged, a regular file of this user's, opened
    // without following a link or waiting on a pipe.
    static void read(int dir, Leftover& l)
    {
        const Fd fd(::openat(dir, l.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        std::optional<QByteArray> bytes;
        if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && st.st_dev == l.st.st_dev && st.st_ino == l.st.st_ino && detail::isOwnRegularFile(st) &&
            st.st_size <= recordMaxBytes())
            bytes = readAllOf(fd.get(), st.st_size);
        l.unread = !bytes;
        if (bytes) {
            l.st = st;
            l.secondName = st.st_nlink > 1;
            l.bytes = *bytes;
            l.digest = digestOf(l.bytes);
        }
    }

    // The records of one group (or one record alone) carried all or none; their bytes are read
    // here and let go at the end, so that no more than one group's are held at a time.
    void carryGroup(const detail::HeldFolder& from, const QString& toFolder, std::vector<Leftover>& group, TakenMemory& taken, const TakenMemory& takenFrom)
    {
        if (std::any_of(group.begin(), group.end(), [](const Leftover& l) { return l.stays.has_value(); })) {
            for (const Leftover& l : group)
                add(What::Stays, l.stays.value_or(Why::WithItsGroup), l.from, l.to);
            return;
        }
        for (Leftover& l : group)
            read(from.fd(), l);
        const struct Release {
            std::vector<Leftover>& group;
            ~Release()
            {
                for (Leftover& l : group)
                    l.bytes = QByteArray();
            }
        } release{group};
        const detail::HeldFolder to = detail::holdFolder(QFile::encodeName(toFolder), false);
        // One that cannot be read (a mode that lets not even its owner read it) is kept no more than
        // one that cannot be saved: a record this run wrote at its name would stand above it.
        if (std::any_of(group.begin(), group.end(), [](const Leftover& l) { return l.unread; })) {
            holdBackGroup(to, group);
            for (const Leftover& l : group)
                add(l.unread ? What::NotKept : What::Stays, l.unread ? Why::Unreadable : Why::WithItsGroup, l.from, l.to);
            return;
        }
        // What stands at the group's names in the decided place: a file with the very bytes is
        // theirs already (a move a start ended half-way), any other a different file.
        std::vector<bool> same(group.size(), false);
        bool differs = false;
        for (std::size_t i = 0; i < group.size(); ++i) {
            const QString there = resolvePath(group[i].to);
            if (detail::exists(AT_FDCWD, QFile::encodeName(there))) {
                same[i] = holdsBytesElsewhere(there, group[i].bytes, group[i].st);
                differs |= !same[i];
            }
        }
        // Taken by an earlier start and unchanged since: never taken again, whatever its time
        // says; the user goes on with what stands at its name.
        bool takenBefore = false;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (!same[i]) {
                takenBefore = taken.matches(group[i].place, group[i].st.st_size, group[i].digest);
                if (!takenBefore)
                    break;
            }
        if (takenBefore) {
            for (const Leftover& l : group) {
                taken.keep(l.place, l.st, l.digest);
                add(What::Stays, Why::TakenBefore, l.from, l.to);
            }
            return;
        }
        std::vector<std::pair<QByteArray, QByteArray>> asides; // (name, aside) in `to`
        if (differs) {
            // Which is newer: the records carried, or the group's files there. The newer is the one
            // the user goes on with in the decided place; the other is kept.
            const QString key = recordGroupOf(group.front().record);
            Time carried{}, standing{};
            bool ahead = false;
            for (const Leftover& l : group) {
                carried = std::max(carried, timeOf(l.st));
                ahead |= isAhead(l.st);
            }
            std::vector<QByteArray> standingNames;
            bool standingOpaque = !to.isOpen();
            // Every file there that differs is one a start took from there into the folder
            // carried from, unchanged since: the leftovers are what the user went on with after,
            // whatever either's time says (a copy taken from a file dated ahead of the clock).
            bool successor = true;
            const QByteArray shownTo = QFile::encodeName(shownPath(toFolder));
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
                // One spelling rule for a group's names: a record's name in any case is that record.
                const auto match = std::find_if(group.begin(), group.end(), [&](const Leftover& l) { return l.record.compare(file, Qt::CaseInsensitive) == 0; });
                partial |= match == group.end();
                if (match == group.end() || !same[std::size_t(match - group.begin())]) {
                    standingNames.push_back(name);
                    successor = successor && wasTakenFrom(takenFrom, to.fd(), name, shownTo + '/' + name);
                }
            }
            successor = successor && !standingNames.empty();
            if (standingOpaque || partial || (!successor && (ahead || carried <= standing)) || !setAside(to, standingNames, asides)) {
                const QString left = namedAsides(toFolder, asides);
                for (const Leftover& l : group)
                    add(What::Stays, partial ? Why::PartOfAPair : ahead && !standingOpaque ? Why::DatedAhead : Why::DifferentFile, l.from, l.to, left);
                return;
            }
        }
        std::vector<GroupFile> saves;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (!same[i])
                saves.push_back({group[i].to, group[i].bytes, group[i].st.st_mode & 0777});
        if (!saves.empty() && saveGroup(saves) != GroupSave::Saved) {
            // Nothing of the group was saved: what stood there takes its name again, and nothing
            // is written at the group's names this run, so that no record of this run stands
            // above the one left over.
            putBack(to, asides);
            const QString left = namedAsides(toFolder, asides);
            holdBackGroup(to, group);
            for (const Leftover& l : group)
                add(What::NotKept, Why::None, l.from, l.to, left);
            return;
        }
        // A file with a second name is copied, never removed; the records saved with it stay
        // beside it, so that what stays is whole.
        const bool copied = std::any_of(group.begin(), group.end(), [](const Leftover& l) { return l.secondName; });
        for (const Leftover& l : group) {
            // Removed only where its very bytes stand in the decided place, as read there now.
            const bool kept = holdsBytesElsewhere(l.to, l.bytes, l.st);
            const bool removed = kept && !copied && detail::sameFile(from.fd(), l.name, l.st.st_dev, l.st.st_ino) && ::unlinkat(from.fd(), l.name.constData(), 0) == 0;
            QString aside;
            for (const auto& [name, moved] : asides)
                if (QFile::decodeName(name).compare(QFileInfo(l.to).fileName(), Qt::CaseInsensitive) == 0)
                    aside = toFolder + u'/' + QFile::decodeName(moved);
            if (kept && !removed)
                taken.keep(l.place, l.st, l.digest);
            if (removed)
                add(aside.isEmpty() ? What::Moved : What::Replaced, Why::None, l.from, l.to, aside);
            else if (kept && copied)
                add(What::Copied, l.secondName ? Why::SecondName : Why::WithItsGroup, l.from, l.to, aside);
            else
                add(kept ? What::Stays : What::NotKept, kept ? Why::NotRemovable : Why::None, l.from, l.to, aside);
        }
    }

    // Whether the user's file `name` in `dir` (a person finds it at `place`) is one `memory` holds
    // as taken, unchanged since.
    static bool wasTakenFrom(const TakenMemory& memory, int dir, const QByteArray& name, const QByteArray& place)
    {
        const Fd fd(::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !detail::isOwnRegularFile(st) || st.st_size > recordMaxBytes())
            return false;
        const std::optional<QByteArray> bytes = readAllOf(fd.get(), st.st_size);
        return bytes && memory.matches(place, st.st_size, digestOf(*bytes));
    }

    // Nothing is written at the names of a group that was not kept in `to` for the rest of the run,
    // so that no record of this run stands above the one left over.
    static void holdBackGroup(const detail::HeldFolder& to, const std::vector<Leftover>& group)
    {
        if (to.isOpen())
            for (const Leftover& l : group)
                holdBack(to.fd(), QFileInfo(l.to).fileName());
    }

    // Renames each of `names` in `to` beside it as "<name>.older-<its time>"; all or none, and on
    // the disk: where one cannot be made, or the folder cannot be synced, those made take their
    // names again. What cannot be put back stays in `asides`, to be named.
    static bool setAside(const detail::HeldFolder& to, const std::vector<QByteArray>& names, std::vector<std::pair<QByteArray, QByteArray>>& asides)
    {
        for (const QByteArray& name : names) {
            struct stat st {};
            const QByteArray stamp = ::fstatat(to.fd(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                                         ? QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
                                         : QByteArray("0");
            const QByteArray aside = renameFree(to.fd(), name, name + ".older-" + stamp);
            if (aside.isEmpty()) {
                putBack(to, asides);
                return false;
            }
            asides.emplace_back(name, aside);
        }
        if (to.sync())
            return true;
        putBack(to, asides);
        return false;
    }

    // Gives each file set aside its name again; those that cannot take it stay in `asides`.
    static void putBack(const detail::HeldFolder& to, std::vector<std::pair<QByteArray, QByteArray>>& asides)
    {
        std::erase_if(asides, [&](const auto& aside) {
            return ::renameat2(to.fd(), aside.second.constData(), to.fd(), aside.first.constData(), RENAME_NOREPLACE) == 0;
        });
        to.sync();
    }

    // The files set aside in `folder` that kept their new names, for the run log.
    static QString namedAsides(const QString& folder, const std::vector<std::pair<QByteArray, QByteArray>>& asides)
    {
        QStringList named;
        for (const auto& aside : asides)
            named << shownPath(folder + u'/' + QFile::decodeName(aside.second));
        return named.join(QStringLiteral("、"));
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
    bool fromOwn_ = false;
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

namespace detail {
bool heldBackAt(int dir, const QByteArray& name)
{
    struct stat folder {};
    return anyHeldBack() && ::fstat(dir, &folder) == 0 && isHeldBack(folder, QFile::decodeName(name));
}
} // namespace detail

CarryOver carryOverOwnFiles(const QString& dataDir)
{
    // Each start decides anew what is held back.
    {
        const std::lock_guard lock(heldBack().mutex);
        heldBack().names.clear();
    }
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
        carrier.carry(installed, installed, true, true);
        // Back from the own folder they kept records in while the folder was not theirs alone.
        if (const QString records = recordFolderToCarryBack(); !records.isEmpty())
            carrier.carry(records, installed, false, true);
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
