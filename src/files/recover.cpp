// The start's recovery of the saves cut off: groups put back from their journals, leftovers removed.

#include "files/files.h"
#include "files/saves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

using namespace detail;

namespace {

bool isRegularFile(int dir, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// Whether `name` in `dir` is a second name of the file at `target`: an old copy that keeps
// nothing the file at its target's name does not. A group whose journal was cut short had made
// such copies, each under a fresh name its journal had not yet named.
bool secondNameOf(int dir, const QByteArray& name, const QByteArray& target)
{
    struct stat st {};
    return ::fstatat(dir, target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && sameFile(dir, name, st.st_dev, st.st_ino);
}

// The groups left in the held folder: each put back from its old copies (or, one that had ended,
// rid of them), then the folder's leftovers removed. Only what a save of the program could have
// left goes: a temporary, a journal in the program's form, and an old copy of a group whose
// journal was here, each of the running user's own; the files a journal names are put back
// whoever owns them. The files that could not be put back are added to `notRestored`.
void recoverFolder(const HeldFolder& folder, QStringList& notRestored)
{
    const int dir = folder.fd();
    QSet<QByteArray> ended; // the ids of the groups whose journal was here and is dealt with
    bool cutShort = false;  // whether one of them had not begun its renames
    for (const QByteArray& name : namesIn(dir)) {
        const auto group = splitMarked(name, GroupMark);
        const QByteArray journal = folder.path() + '/' + name;
        struct stat st {};
        if (!group || ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !isOwnRegularFile(st))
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
        const std::optional<Journal> parsed = text.status == ReadStatus::Read ? parseJournal(text.bytes, group->second) : std::nullopt;
        if (!parsed) {
            // A journal cut short was being written: no file of its group had been replaced.
            // Anything else under such a name is none of ours.
            if (text.status != ReadStatus::Read || !journalCutShort(text.bytes))
                continue;
            cutShort = true;
        } else if (parsed->done) {
            bool gone = true;
            for (const JournalEntry& e : parsed->entries) {
                const QByteArray kept = e.name + OldMark + e.keptId;
                if (!e.keptId.isEmpty() && isRegularFile(dir, kept) && ::unlinkat(dir, kept.constData(), 0) != 0)
                    gone = false;
            }
            // The old copies that stay are removed by a later start.
            if (!gone)
                continue;
        } else if (const QList<QByteArray> failed = rollBack(folder, parsed->entries); !failed.isEmpty()) {
            for (const QByteArray& target : failed)
                notRestored << QFile::decodeName(target);
            continue;
        }
        folder.sync();
        ::unlinkat(dir, name.constData(), 0);
        ended.insert(group->second);
    }
    for (const QByteArray& name : namesIn(dir)) {
        const auto old = splitMarked(name, OldMark);
        if ((splitMarked(name, NewMark) || (old && (ended.contains(old->second) || (cutShort && secondNameOf(dir, name, old->first))))) && isOwnRegularFile(dir, name))
            ::unlinkat(dir, name.constData(), 0);
    }
}

// The download temporaries left in the folder `dir` and below it, in every folder under it that
// is no link, at most MaxDepth down and MaxFolders in all: the program writes nothing deeper.
// Each folder is entered through the one above it, never by its path again.
void removeTemporariesBelow(int dir, int depth, int& listed, QSet<std::pair<quint64, quint64>>& seen)
{
    constexpr int MaxDepth = 8;
    constexpr int MaxFolders = 4096;
    if (++listed > MaxFolders)
        return;
    for (const QByteArray& name : namesIn(dir)) {
        struct stat st {};
        if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (isOwnRegularFile(st) && splitMarked(name, NewMark)) {
            ::unlinkat(dir, name.constData(), 0);
        } else if (S_ISDIR(st.st_mode) && depth < MaxDepth && !seen.contains({st.st_dev, st.st_ino})) {
            seen.insert({st.st_dev, st.st_ino});
            const Fd sub(::openat(dir, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (sub.get() >= 0)
                removeTemporariesBelow(sub.get(), depth + 1, listed, seen);
        }
    }
}

} // namespace

QStringList recoverSaves(const QStringList& folders, const QStringList& trees)
{
    QStringList notRestored;
    // A folder named twice (in two spellings, or through a link) is dealt with once.
    QSet<std::pair<quint64, quint64>> seen;
    std::vector<HeldFolder> walk;
    const QStringList all = folders + trees;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].isEmpty() || pathHoldsNul(all[i]))
            continue;
        HeldFolder folder = holdFolder(QFile::encodeName(QDir::cleanPath(QFileInfo(resolvePath(all[i])).absoluteFilePath())), false);
        struct stat st {};
        if (!folder.isOpen() || ::fstat(folder.fd(), &st) != 0 || seen.contains({st.st_dev, st.st_ino}))
            continue;
        seen.insert({st.st_dev, st.st_ino});
        recoverFolder(folder, notRestored);
        if (i >= folders.size())
            walk.push_back(std::move(folder));
    }
    QSet<std::pair<quint64, quint64>> walked;
    for (const HeldFolder& folder : walk) {
        int listed = 0;
        struct stat st {};
        if (::fstat(folder.fd(), &st) != 0 || walked.contains({st.st_dev, st.st_ino}))
            continue;
        walked.insert({st.st_dev, st.st_ino});
        removeTemporariesBelow(folder.fd(), 0, listed, walked);
    }
    return notRestored;
}

} // namespace files
