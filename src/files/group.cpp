// The save of several files as one group, all or none, also across a crash.

#include "files/files.h"
#include "files/saves.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using namespace detail;

namespace {

std::function<void(const QString&)>& groupRenameHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

} // namespace

void setGroupRenameHook(std::function<void(const QString& path)> hook) { groupRenameHook() = std::move(hook); }

// The save of one group: its members' new files, their old files kept, its journal. Every name
// is made, renamed and removed in the group's one folder, held from the first look to the last
// rename.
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
            m.name = splitPath(m.target).second;
            m.bytes = f.bytes;
            m.maxMode = f.maxMode;
            m.replaceOwnReadOnly = f.replaceOwnReadOnly;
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
        // The journal names the group's files by their names in its folder: a group's files lie
        // in one folder.
        const QByteArray folder = splitPath(members_.front().target).first;
        for (const Member& m : members_)
            if (m.target.isEmpty() || splitPath(m.target).first != folder)
                return GroupSave::NotSaved;
        folder_ = std::make_shared<HeldFolder>(holdFolder(folder, false));
        if (!folder_->isOpen())
            return GroupSave::NotSaved;
        const int dir = folder_->fd();
        for (Member& m : members_) {
            // A folder (or another kind of file) in a target's place is neither replaced nor kept.
            struct stat st {};
            if (::fstatat(dir, m.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
                return GroupSave::NotSaved;
            if (!m.bytes)
                continue;
            m.rewrite.reset(new FileRewrite(folder_, m.target, m.name, m.maxMode, m.replaceOwnReadOnly));
            if (!m.rewrite->open() || m.rewrite->write(*m.bytes) != m.bytes->size() || !m.rewrite->complete())
                return GroupSave::NotSaved;
        }
        if (members_.size() == 1)
            return replace(members_.front()) ? GroupSave::Saved : GroupSave::NotSaved;
        if (!begin())
            return GroupSave::NotSaved;
        for (Member& m : members_) {
            if (const auto& hook = groupRenameHook())
                hook(QFile::decodeName(m.target));
            if ((m.movedAside && ::renameat(dir, m.name.constData(), dir, m.kept.constData()) != 0) || !replace(m))
                return undo();
        }
        // The group is whole: its journal says so before the old files go, so that a crash
        // meanwhile has the next start remove the rest of them instead of putting them back.
        // Where that cannot be said, the journal goes first and the old files after it.
        folder_->sync();
        const bool marked = markDone();
        if (!marked) {
            ::unlinkat(dir, journal_.constData(), 0);
            folder_->sync();
        }
        for (const Member& m : members_)
            if (!m.kept.isEmpty())
                ::unlinkat(dir, m.kept.constData(), 0);
        if (marked) {
            folder_->sync();
            ::unlinkat(dir, journal_.constData(), 0);
        }
        return GroupSave::Saved;
    }

private:
    struct Member {
        QByteArray target; // the path, for the hooks
        QByteArray name;   // its name in the group's folder
        std::optional<QByteArray> bytes;
        unsigned maxMode = 0777;
        bool replaceOwnReadOnly = false;
        std::unique_ptr<FileRewrite> rewrite;
        QByteArray kept;         // the name of its old file's copy, when one is kept
        bool movedAside = false; // kept by a rename just before the file's own (no second names)
    };

    bool replace(Member& m)
    {
        if (m.rewrite)
            return m.rewrite->replaceTarget();
        return ::unlinkat(folder_->fd(), m.name.constData(), 0) == 0 || errno == ENOENT;
    }

    // Keeps each old file under a second name and writes the journal that names them, synced to
    // disk with the names, before any file is replaced.
    bool begin()
    {
        const int dir = folder_->fd();
        journalFd_ = createBeside(dir, members_.front().name, GroupMark, journal_);
        if (journalFd_ < 0)
            return false;
        std::vector<JournalEntry> entries;
        for (Member& m : members_) {
            if (exists(dir, m.name) && !linkBeside(dir, m.name, m.kept)) {
                // Every name tried was taken: none of them is the group's to remove.
                if (errno == EEXIST) {
                    m.kept.clear();
                    return abandon();
                }
                m.movedAside = true;
            }
            JournalEntry e{m.name, m.kept.right(IdLength), QByteArray(), true, {}};
            if (m.rewrite) {
                // What the group puts at the name, so that undoing it never touches a later file.
                struct stat st {};
                const auto& written = m.rewrite->written_;
                if (::fstatat(dir, m.rewrite->temp_.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || quint64(st.st_dev) != written.device || quint64(st.st_ino) != written.inode)
                    return abandon();
                e.newId = m.rewrite->temp_.right(IdLength);
                e.placed = placedFile(st);
            }
            entries.push_back(std::move(e));
        }
        const QByteArray text = journalText(entries);
        const bool written = writeAll(journalFd_, text.constData(), text.size()) && ::fsync(journalFd_) == 0;
        const int fd = journalFd_;
        journalFd_ = -1;
        if (::close(fd) != 0 || !written || !folder_->sync())
            return abandon();
        entries_ = std::move(entries);
        return true;
    }

    // Whoever may write in the folder may have put something else in the journal's place since it
    // was written: a pipe there must not hold the save, nor take the mark.
    bool markDone()
    {
        const int fd = openToAppend(folder_->fd(), journal_);
        if (fd < 0)
            return false;
        const bool written = writeAll(fd, JournalDone, static_cast<qsizetype>(std::strlen(JournalDone))) && ::fsync(fd) == 0;
        return ::close(fd) == 0 && written;
    }

    // Before any rename: the kept names and the journal go, the files are as they were.
    bool abandon()
    {
        for (const Member& m : members_)
            if (!m.kept.isEmpty() && !m.movedAside)
                ::unlinkat(folder_->fd(), m.kept.constData(), 0);
        ::unlinkat(folder_->fd(), journal_.constData(), 0);
        return false;
    }

    GroupSave undo()
    {
        if (!rollBack(*folder_, entries_).isEmpty())
            return GroupSave::Unfinished;
        folder_->sync();
        ::unlinkat(folder_->fd(), journal_.constData(), 0);
        return GroupSave::NotSaved;
    }

    std::vector<Member> members_;
    std::shared_ptr<HeldFolder> folder_;
    QByteArray journal_; // its name in the folder
    int journalFd_ = -1;
    std::vector<JournalEntry> entries_;
};

GroupSave saveGroup(const std::vector<GroupFile>& files) { return FileGroup(files).save(); }

} // namespace files
