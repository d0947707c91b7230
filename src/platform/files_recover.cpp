// The start's recovery of the saves cut off: groups put back from their journals, leftovers removed.

#include "platform/files.h"
#include "platform/files_saves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

using namespace detail;

namespace {

bool isRegularFile(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether `st` is of a regular file of the user the program runs as. Whoever else may write in a
// shared folder can plant files under the names of the program's leftovers there: only the
// running user's are acted on. Another user's are that user's to recover, at that user's start.
bool isOwnRegularFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

bool isOwnRegularFile(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && isOwnRegularFile(st);
}

QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> out;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                out << QByteArray(e->d_name);
        ::closedir(d);
    }
    return out;
}

// The groups left in `folder`: each put back from its old copies (or, one that had ended, rid
// of them), then the folder's leftovers removed. Only what a save of the program could have left
// goes: a temporary, a journal in the program's form, and an old copy of a group whose journal
// was here, each of the running user's own; the files a journal names are put back whoever owns
// them. The files that could not be put back are added to `notRestored`.
void recoverFolder(const QByteArray& folder, QStringList& notRestored)
{
    QSet<QByteArray> ended; // the ids of the groups whose journal was here and is dealt with
    for (const QByteArray& name : namesIn(folder)) {
        const auto group = splitMarked(name, GroupMark);
        const QByteArray journal = folder + '/' + name;
        struct stat st {};
        if (!group || ::lstat(journal.constData(), &st) != 0 || !isOwnRegularFile(st))
            continue;
        const WholeFile text = readWholeFile(QFile::decodeName(journal), MaxJournalBytes);
        // Another file put in its place since the look is not the journal looked at.
        if (text.version && (text.version->device != quint64(st.st_dev) || text.version->inode != quint64(st.st_ino)))
            continue;
        // A journal that cannot be read now (a disk error, no permission) may name a group cut
        // off between its renames: it stays with its old copies, and is told, for the next start.
        if (text.status == ReadStatus::NotOpened || text.status == ReadStatus::Failed) {
            notRestored << QFile::decodeName(journal);
            continue;
        }
        const std::optional<Journal> parsed = text.status == ReadStatus::Read ? parseJournal(text.bytes) : std::nullopt;
        if (!parsed) {
            // A journal cut short was being written: no file of its group had been replaced.
            // Anything else under such a name is none of ours.
            if (text.status != ReadStatus::Read || !journalCutShort(text.bytes))
                continue;
        } else if (parsed->done) {
            bool gone = true;
            for (const JournalEntry& e : parsed->entries) {
                const QByteArray kept = folder + '/' + e.name + OldMark + group->second;
                if (e.kept && isRegularFile(kept) && ::unlink(kept.constData()) != 0)
                    gone = false;
            }
            // The old copies that stay are removed by a later start.
            if (!gone)
                continue;
        } else if (const QList<QByteArray> failed = rollBack(folder, group->second, parsed->entries); !failed.isEmpty()) {
            for (const QByteArray& target : failed)
                notRestored << QFile::decodeName(target);
            continue;
        }
        syncFolder(folder);
        ::unlink(journal.constData());
        ended.insert(group->second);
    }
    for (const QByteArray& name : namesIn(folder)) {
        const auto old = splitMarked(name, OldMark);
        const QByteArray path = folder + '/' + name;
        if ((splitMarked(name, NewMark) || (old && ended.contains(old->second))) && isOwnRegularFile(path))
            ::unlink(path.constData());
    }
}

// The download temporaries left below `folder`, in every folder under it that is no link, at
// most MaxDepth down and MaxFolders in all: the program writes nothing deeper.
void removeTemporariesBelow(const QByteArray& folder, QSet<std::pair<quint64, quint64>>& seen)
{
    struct stat top {};
    if (::stat(folder.constData(), &top) != 0 || seen.contains({top.st_dev, top.st_ino}))
        return;
    seen.insert({top.st_dev, top.st_ino});
    constexpr int MaxDepth = 8;
    constexpr int MaxFolders = 4096;
    std::vector<std::pair<QByteArray, int>> pending{{folder, 0}};
    int listed = 0;
    while (!pending.empty() && listed < MaxFolders) {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        ++listed;
        for (const QByteArray& name : namesIn(current)) {
            const QByteArray path = current + '/' + name;
            struct stat st {};
            if (::lstat(path.constData(), &st) != 0)
                continue;
            if (isOwnRegularFile(st) && splitMarked(name, NewMark))
                ::unlink(path.constData());
            else if (S_ISDIR(st.st_mode) && depth < MaxDepth && !seen.contains({st.st_dev, st.st_ino})) {
                seen.insert({st.st_dev, st.st_ino});
                pending.push_back({path, depth + 1});
            }
        }
    }
}

} // namespace

QStringList recoverSaves(const QStringList& folders, const QStringList& trees)
{
    QStringList notRestored;
    // A folder named twice (in two spellings, or through a link) is dealt with once.
    QSet<std::pair<quint64, quint64>> seen;
    QList<QByteArray> walk;
    const QStringList all = folders + trees;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].isEmpty() || pathHoldsNul(all[i]))
            continue;
        const QByteArray folder = QFile::encodeName(QDir::cleanPath(QFileInfo(resolvePath(all[i])).absoluteFilePath()));
        struct stat st {};
        if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || seen.contains({st.st_dev, st.st_ino}))
            continue;
        seen.insert({st.st_dev, st.st_ino});
        recoverFolder(folder, notRestored);
        if (i >= folders.size())
            walk << folder;
    }
    QSet<std::pair<quint64, quint64>> walked;
    for (const QByteArray& folder : walk)
        removeTemporariesBelow(folder, walked);
    return notRestored;
}

} // namespace platform
