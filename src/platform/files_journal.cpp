// The journal of a group of files and the putting back of a group from it.

#include "platform/files_saves.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::detail {

QByteArray journalText(const std::vector<JournalEntry>& entries)
{
    QByteArray text = QByteArray(JournalHead) + '\n';
    for (const JournalEntry& e : entries)
        text += e.name.toPercentEncoding() + ' ' + (e.kept ? "old" : "none") + ' ' + (e.newId.isEmpty() ? QByteArray("remove") : e.newId) + '\n';
    return text + JournalEnd + '\n';
}

std::optional<Journal> parseJournal(QByteArray text)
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
        if (f.size() != 3)
            return std::nullopt;
        JournalEntry e{QByteArray::fromPercentEncoding(f[0]), f[1] == "old", f[2] == "remove" ? QByteArray() : f[2]};
        const bool plainName = !e.name.isEmpty() && e.name != "." && e.name != ".." && !e.name.contains('/') && !e.name.contains('\0') && e.name.isValidUtf8();
        const bool id = e.newId.isEmpty() || (e.newId.size() == IdLength && std::all_of(e.newId.begin(), e.newId.end(), isIdChar));
        if (!plainName || !id || (f[1] != "old" && f[1] != "none"))
            return std::nullopt;
        journal.entries.push_back(std::move(e));
    }
    return journal;
}

bool journalCutShort(const QByteArray& text)
{
    const QByteArray head = QByteArray(JournalHead) + '\n';
    return text.size() < head.size() ? head.startsWith(text) : text.startsWith(head);
}

QList<QByteArray> rollBack(const HeldFolder& folder, const QByteArray& id, const std::vector<JournalEntry>& entries)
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
        bool back = true;
        if (it->kept) {
            const QByteArray kept = target + OldMark + id;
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

} // namespace platform::detail
