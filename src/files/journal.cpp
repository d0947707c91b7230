// The journal of a group of files and the putting back of a group from it.

#include "files/saves.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files::detail {

PlacedFile placedFile(const struct stat& st)
{
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

namespace {

bool isId(const QByteArray& text) { return text.size() == IdLength && std::all_of(text.begin(), text.end(), isIdChar); }

std::optional<PlacedFile> parsePlaced(const QByteArray& text)
{
    const QList<QByteArray> f = text.split(':');
    bool ok[3] = {};
    PlacedFile placed;
    if (f.size() == 3)
        placed = {f[0].toULongLong(&ok[0]), f[1].toULongLong(&ok[1]), f[2].toLongLong(&ok[2])};
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    return placed;
}

// What stands at the name of a journal's file: what its group left there (nothing, the file it
// put there, its old file not yet replaced), a later file of the running user's (a later save's,
// after a group left unfinished), or anything else (another user's). A journal of an earlier
// version knows only the first.
enum class AtName { Group, Later, Other };
AtName atName(int dir, const JournalEntry& e, const QByteArray& kept)
{
    struct stat st {};
    if (!e.identified || ::fstatat(dir, e.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return AtName::Group;
    if ((!e.newId.isEmpty() && placedFile(st) == e.placed) || (!kept.isEmpty() && sameFile(dir, kept, st.st_dev, st.st_ino)))
        return AtName::Group;
    return isOwnRegularFile(st) ? AtName::Later : AtName::Other;
}

} // namespace

// A line a file: its name, its old copy's id or "none", its temporary's id or "remove", and
// what the group puts at the name ("-" for a removal). Earlier versions wrote "old" for an old
// copy named by the journal's own id, and nothing of what was put in place.
QByteArray journalText(const std::vector<JournalEntry>& entries)
{
    QByteArray text = QByteArray(JournalHead) + '\n';
    for (const JournalEntry& e : entries) {
        const PlacedFile& p = e.placed;
        const QByteArray placed = e.newId.isEmpty() ? QByteArray("-") : QByteArray::number(p.device) + ':' + QByteArray::number(p.inode) + ':' + QByteArray::number(p.modifiedNs);
        text += e.name.toPercentEncoding() + ' ' + (e.keptId.isEmpty() ? QByteArray("none") : e.keptId) + ' ' + (e.newId.isEmpty() ? QByteArray("remove") : e.newId) + ' ' + placed + '\n';
    }
    return text + JournalEnd + '\n';
}

std::optional<Journal> parseJournal(QByteArray text, const QByteArray& id)
{
    Journal journal;
    if (text.endsWith(QByteArray(JournalEnd) + '\n' + JournalDone)) {
        journal.done = true;
        text.chop(static_cast<qsizetype>(std::strlen(JournalDone)));
    }
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3 || lines.first() != JournalHead || lines.at(lines.size() - 2) != JournalEnd || !lines.last().isEmpty())
        return std::nullopt;
    for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
        const QList<QByteArray> f = lines.at(i).split(' ');
        if (f.size() != 3 && f.size() != 4)
            return std::nullopt;
        JournalEntry e{QByteArray::fromPercentEncoding(f[0]), f[1] == "old" ? id : f[1] == "none" ? QByteArray() : f[1], f[2] == "remove" ? QByteArray() : f[2], false, {}};
        const bool plainName = !e.name.isEmpty() && e.name != "." && e.name != ".." && !e.name.contains('/') && !e.name.contains('\0') && e.name.isValidUtf8();
        if (!plainName || !(e.newId.isEmpty() || isId(e.newId)) || !(e.keptId.isEmpty() || isId(e.keptId)))
            return std::nullopt;
        if (f.size() == 4) {
            e.identified = true;
            const std::optional<PlacedFile> placed = parsePlaced(f[3]);
            if (e.newId.isEmpty() ? f[3] != "-" : !placed)
                return std::nullopt;
            e.placed = placed.value_or(PlacedFile{});
        }
        journal.entries.push_back(std::move(e));
    }
    return journal;
}

bool journalCutShort(const QByteArray& text)
{
    const QByteArray head = QByteArray(JournalHead) + '\n';
    return text.size() < head.size() ? head.startsWith(text) : text.startsWith(head);
}

QList<QByteArray> rollBack(const HeldFolder& folder, const std::vector<JournalEntry>& entries)
{
    const int dir = folder.fd();
    QList<QByteArray> failed;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const QByteArray& target = it->name;
        // A temporary goes only while it is the running user's: another user may have put a file
        // of theirs at its name.
        const QByteArray temp = target + NewMark + it->newId;
        if (!it->newId.isEmpty() && isOwnRegularFile(dir, temp))
            ::unlinkat(dir, temp.constData(), 0);
        const QByteArray kept = it->keptId.isEmpty() ? QByteArray() : target + OldMark + it->keptId;
        // A later save's file is not the group's to undo, and its old copy is of no more use.
        // Another file where the group kept none stays too: there is nothing to put back. Where
        // it kept one, that one is all there is of the file, and is put back.
        const AtName at = atName(dir, *it, kept);
        if (at == AtName::Later || (at == AtName::Other && kept.isEmpty())) {
            if (!kept.isEmpty() && isOwnRegularFile(dir, kept))
                ::unlinkat(dir, kept.constData(), 0);
            continue;
        }
        bool back = true;
        if (!kept.isEmpty()) {
            if (exists(dir, kept)) {
                // A second name of the file still in place: the rename leaves both names.
                back = ::renameat(dir, kept.constData(), dir, target.constData()) == 0 && (!exists(dir, kept) || ::unlinkat(dir, kept.constData(), 0) == 0);
            } else {
                // Not yet moved aside where the file system has no second names: still in place.
                back = exists(dir, target);
            }
        } else if (::unlinkat(dir, target.constData(), 0) != 0 && errno != ENOENT) {
            back = false;
        }
        if (!back)
            failed << folder.path() + '/' + target;
    }
    return failed;
}

} // namespace files::detail
