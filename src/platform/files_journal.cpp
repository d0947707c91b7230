// The journal of a group of files and the putting back of a group from it.

#include "platform/files_saves.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

QList<QByteArray> rollBack(const QByteArray& folder, const QByteArray& id, const std::vector<JournalEntry>& entries)
{
    QList<QByteArray> failed;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const QByteArray target = folder + '/' + it->name;
        if (!it->newId.isEmpty())
            ::unlink(QByteArray(target + NewMark + it->newId).constData());
        bool back = true;
        if (it->kept) {
            const QByteArray kept = target + OldMark + id;
            if (exists(kept)) {
                // A second name of the file still in place: the rename leaves both names.
                back = ::rename(kept.constData(), target.constData()) == 0 && (!exists(kept) || ::unlink(kept.constData()) == 0);
            } else {
                // Not yet moved aside where the file system has no second names: still in place.
                back = exists(target);
            }
        } else if (::unlink(target.constData()) != 0 && errno != ENOENT) {
            back = false;
        }
        if (!back)
            failed << target;
    }
    return failed;
}

} // namespace platform::detail
