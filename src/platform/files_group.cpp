// The save of several files as one group, all or none, also across a crash.

#include "platform/files.h"
#include "platform/files_saves.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace detail;

namespace {

std::function<void(const QString&)>& groupRenameHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

} // namespace

void setGroupRenameHook(std::function<void(const QString& path)> hook) { groupRenameHook() = std::move(hook); }

// The save of one group: its members' new files, their old files kept, its journal.
class FileGroup {
public:
    explicit FileGroup(const std::vector<GroupFile>& files)
    {
        for (const GroupFile& f : files) {
            Member m;
            // An empty target fails the save before anything is touched.
            // The installation's own spelling of its folders and files is kept.
            if (!f.path.isEmpty() && !pathHoldsNul(f.path))
                m.target = QFile::encodeName(QFileInfo(resolvePathForWrite(f.path)).absoluteFilePath());
            m.bytes = f.bytes;
            members_.push_back(std::move(m));
        }
    }

    ~FileGroup()
    {
        if (journalFd_ >= 0)
            ::close(journalFd_);
    }

    GroupSave save()
    {
        if (members_.empty())
            return GroupSave::Saved;
        for (Member& m : members_) {
            // A folder (or another kind of file) in a target's place is neither replaced nor kept.
            struct stat st {};
            if (m.target.isEmpty() || (::lstat(m.target.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)))
                return GroupSave::NotSaved;
            if (!m.bytes)
                continue;
            m.rewrite = std::make_unique<FileRewrite>(QFile::decodeName(m.target));
            if (!m.rewrite->open() || m.rewrite->write(*m.bytes) != m.bytes->size() || !m.rewrite->complete())
                return GroupSave::NotSaved;
        }
        if (members_.size() == 1)
            return replace(members_.front()) ? GroupSave::Saved : GroupSave::NotSaved;
        // The journal names the group's files by their names in its folder: a group's files lie
        // in one folder.
        folder_ = folderOf(members_.front().target);
        for (const Member& m : members_)
            if (folderOf(m.target) != folder_)
                return GroupSave::NotSaved;
        if (!begin())
            return GroupSave::NotSaved;
        for (Member& m : members_) {
            if (const auto& hook = groupRenameHook())
                hook(QFile::decodeName(m.target));
            if ((m.movedAside && ::rename(m.target.constData(), keptName(m).constData()) != 0) || !replace(m))
                return undo();
        }
        // The group is whole: its journal says so before the old files go, so that a crash
        // meanwhile has the next start remove the rest of them instead of putting them back.
        // Where that cannot be said, the journal goes first and the old files after it.
        syncFolder(folder_);
        const bool marked = markDone();
        if (!marked) {
            ::unlink(journal_.constData());
            syncFolder(folder_);
        }
        for (const Member& m : members_)
            if (m.kept)
                ::unlink(keptName(m).constData());
        if (marked) {
            syncFolder(folder_);
            ::unlink(journal_.constData());
        }
        return GroupSave::Saved;
    }

private:
    struct Member {
        QByteArray target;
        std::optional<QByteArray> bytes;
        std::unique_ptr<FileRewrite> rewrite;
        bool kept = false;
        bool movedAside = false; // kept by a rename just before the file's own (no second names)
    };

    QByteArray keptName(const Member& m) const { return m.target + OldMark + id_; }

    bool replace(Member& m)
    {
        if (m.rewrite)
            return m.rewrite->replaceTarget();
        return ::unlink(m.target.constData()) == 0 || errno == ENOENT;
    }

    // Keeps each old file under a second name and writes the journal that names them, synced to
    // disk with the names, before any file is replaced.
    bool begin()
    {
        journalFd_ = createBeside(members_.front().target, GroupMark, journal_);
        if (journalFd_ < 0)
            return false;
        id_ = journal_.right(IdLength);
        std::vector<JournalEntry> entries;
        for (Member& m : members_) {
            if (exists(m.target)) {
                if (::link(m.target.constData(), keptName(m).constData()) != 0) {
                    if (errno == EEXIST)
                        return abandon();
                    m.movedAside = true;
                }
                m.kept = true;
            }
            entries.push_back({m.target.mid(folder_.size() + 1), m.kept, m.rewrite ? m.rewrite->temp_.right(IdLength) : QByteArray()});
        }
        const QByteArray text = journalText(entries);
        const bool written = writeAll(journalFd_, text.constData(), text.size()) && ::fsync(journalFd_) == 0;
        const int fd = journalFd_;
        journalFd_ = -1;
        if (::close(fd) != 0 || !written || !syncFolder(folder_))
            return abandon();
        entries_ = std::move(entries);
        return true;
    }

    // Whoever may write in the folder may have put something else in the journal's place since it
    // was written: a pipe there must not hold the save, nor take the mark.
    bool markDone()
    {
        const int fd = openToAppend(journal_);
        if (fd < 0)
            return false;
        const bool written = writeAll(fd, JournalDone, static_cast<qsizetype>(std::strlen(JournalDone))) && ::fsync(fd) == 0;
        return ::close(fd) == 0 && written;
    }

    // Before any rename: the kept names and the journal go, the files are as they were.
    bool abandon()
    {
        for (const Member& m : members_)
            if (m.kept && !m.movedAside)
                ::unlink(keptName(m).constData());
        ::unlink(journal_.constData());
        return false;
    }

    GroupSave undo()
    {
        if (!rollBack(folder_, id_, entries_).isEmpty())
            return GroupSave::Unfinished;
        syncFolder(folder_);
        ::unlink(journal_.constData());
        return GroupSave::NotSaved;
    }

    std::vector<Member> members_;
    QByteArray folder_;
    QByteArray journal_;
    QByteArray id_;
    int journalFd_ = -1;
    std::vector<JournalEntry> entries_;
};

GroupSave saveGroup(const std::vector<GroupFile>& files) { return FileGroup(files).save(); }

} // namespace platform
