// The one whole-file rewrite, the names it makes beside a target, the system calls every save
// shares, and the saves over it.

#include "platform/files.h"
#include "platform/files_saves.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

using namespace detail;

namespace {

// Holds the hook that complete() calls once the temporary is synced and closed. An empty function
// means no check is made; a false answer stops the commit before the rename.
std::function<bool(const QString&)>& commitHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

// Each of the IdLength characters is drawn from the ten digits and lowercase letters, the same set
// isIdChar accepts, so splitMarked recognizes every name made here.
QByteArray newId()
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray id(IdLength, '0');
    for (char& c : id)
        c = digits[QRandomGenerator::global()->bounded(36)];
    return id;
}

} // namespace

namespace detail {

bool isIdChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// For "a.txt.talvesk-new-abcd1234" (26 bytes), at = 26 - 8 - 13 = 5, the mark matches there, and
// the result is target "a.txt" with id "abcd1234". at < 1 turns away a name that is only mark and
// id, with no target before them.
std::optional<std::pair<QByteArray, QByteArray>> splitMarked(const QByteArray& name, const char* mark)
{
    const qsizetype markLength = static_cast<qsizetype>(std::strlen(mark));
    const qsizetype at = name.size() - IdLength - markLength;
    if (at < 1 || name.mid(at, markLength) != mark)
        return std::nullopt;
    const QByteArray id = name.right(IdLength);
    // The program names files from text, whose names on disk are UTF-8: a name that is not was
    // never made by it.
    if (!std::all_of(id.begin(), id.end(), isIdChar) || !name.isValidUtf8())
        return std::nullopt;
    return std::pair{name.left(at), id};
}

// Up to 100 fresh ids are tried. O_EXCL makes an open fail with EEXIST rather than reuse a name
// already there, and any other error is returned at once as -1. `name` holds the last name tried,
// even when none could be made.
int createBeside(const QByteArray& target, const char* mark, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + mark + newId();
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. An interrupted
// call is retried, and a zero return counts as failure so the loop cannot spin.
bool writeAll(int fd, const char* d, qsizetype left)
{
    while (left > 0) {
        const ssize_t n = ::write(fd, d, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        d += n;
        left -= n;
    }
    return true;
}

// lstat does not follow a symbolic link, so a dangling link also counts as a name in use.
bool exists(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

bool syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace detail

// The match ignores case and may fall anywhere in the name, so any name holding a mark counts,
// even one not made by splitMarked's rules.
bool holdsSaveMark(const QString& name)
{
    for (const char* mark : {NewMark, OldMark, GroupMark})
        if (name.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return true;
    return false;
}

void setSaveCommitHook(std::function<bool(const QString& path)> hook) { commitHook() = std::move(hook); }

// The target's own name is kept: a symbolic link there is replaced by the rename, not followed.
FileRewrite::FileRewrite(const QString& target)
{
    if (!target.isEmpty() && !pathHoldsNul(target))
        target_ = QFile::encodeName(target);
}

FileRewrite::~FileRewrite() { cancelWriting(); }

bool FileRewrite::open()
{
    // Refuses a second open while a temporary is live, and a target the constructor left empty
    // because it was empty or held a NUL.
    if (target_.isEmpty() || fd_ >= 0 || !temp_.isEmpty())
        return false;
    // A read-only file is the candidate's (or the installer's) choice: it is kept, whoever runs
    // the program; a rename alone would replace it.
    struct stat st {};
    // A regular target with no write bits, or one this process may not write, is refused. A
    // missing target, or one that is not a regular file, goes on.
    if (::lstat(target_.constData(), &st) == 0 && S_ISREG(st.st_mode) && ((st.st_mode & 0222) == 0 || ::access(target_.constData(), W_OK) != 0))
        return false;
    fd_ = createBeside(target_, NewMark, temp_);
    if (fd_ < 0) {
        temp_.clear();
        return false;
    }
    // The flag is reset here so the object can be opened again after a cancel.
    failed_ = false;
    return true;
}

// After one failed write, every later write returns -1 and complete() refuses, so a partly written
// file never replaces the target.
qint64 FileRewrite::write(QByteArrayView bytes)
{
    if (fd_ < 0 || failed_)
        return -1;
    if (!writeAll(fd_, bytes.data(), bytes.size())) {
        failed_ = true;
        return -1;
    }
    return bytes.size();
}

// Runs from the destructor and after every commit. It does nothing a second time, and once
// replaceTarget has cleared temp_ nothing is unlinked.
void FileRewrite::cancelWriting()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
    temp_.clear();
}

bool FileRewrite::complete()
{
    if (fd_ < 0 || failed_)
        return false;
    struct stat old {}, now {};
    // The temporary got the mode a plain create gives. When the target is a regular file whose
    // bits differ, including setuid, setgid and sticky (07777), they are copied onto the temporary
    // before the sync, so the rename keeps them.
    const bool keepMode = ::lstat(target_.constData(), &old) == 0 && S_ISREG(old.st_mode) && ::fstat(fd_, &now) == 0 &&
                          (old.st_mode & 07777) != (now.st_mode & 07777);
    if ((keepMode && ::fchmod(fd_, old.st_mode & 07777) != 0) || ::fsync(fd_) != 0) {
        failed_ = true;
        return false;
    }
    // Some file systems report a failed write only when the file is closed.
    const int fd = fd_;
    // fd_ is cleared before close, so a failed close is not closed a second time by cancelWriting.
    fd_ = -1;
    if (::close(fd) != 0) {
        failed_ = true;
        return false;
    }
    // A refusing hook leaves the target untouched, and commit() then removes the temporary.
    if (const auto& hook = commitHook(); hook && !hook(QFile::decodeName(target_)))
        return false;
    return true;
}

bool FileRewrite::replaceTarget()
{
    if (temp_.isEmpty() || ::rename(temp_.constData(), target_.constData()) != 0)
        return false;
    temp_.clear();
    return true;
}

bool FileRewrite::commit()
{
    // The rename runs only after complete() succeeds. cancelWriting then unlinks the temporary
    // whenever the rename did not happen.
    const bool done = complete() && replaceTarget();
    cancelWriting();
    return done;
}

bool saveText(const QString& path, const QString& text) { return saveBytes(path, toGbk(text)); }

bool saveBytes(const QString& path, const QByteArray& bytes) { return saveFiles({{path, bytes}}); }

// Each pair becomes one member of a single group, and only GroupSave::Saved counts as success.
bool saveFiles(const QList<std::pair<QString, QByteArray>>& files)
{
    std::vector<GroupFile> group;
    for (const auto& [path, bytes] : files)
        group.push_back({path, bytes});
    return saveGroup(group) == GroupSave::Saved;
}

// The empty file is closed and left in place, and its name is returned. An empty string comes back
// when the target is empty, holds a NUL, or no free name could be made.
QString temporaryBeside(const QString& target)
{
    QByteArray name;
    const int fd = target.isEmpty() || pathHoldsNul(target) ? -1 : createBeside(QFile::encodeName(resolvePathForWrite(target)), NewMark, name);
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(name);
}

} // namespace platform
