// The one whole-file rewrite, the names it makes beside a target, the system calls every save
// shares, and the saves over it.

#include "files/carry_over.h"
#include "files/files.h"
#include "files/saves.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using namespace detail;

namespace {

std::function<bool(const QString&)>& commitHook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

std::function<void(const QString&)>& nameHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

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

// Makes a name `target` + `mark` + id by `make`, which fails with EEXIST while the name is taken:
// whoever else may write in the folder can take any name they can see or guess, so each id is
// fresh and another is tried while one is taken.
template<typename Make>
bool makeBeside(const QByteArray& target, const char* mark, QByteArray& name, Make make)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + mark + newId();
        if (make(name)) {
            if (const auto& hook = nameHook())
                hook(QFile::decodeName(name));
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

int createBeside(int dir, const QByteArray& target, const char* mark, QByteArray& name)
{
    int fd = -1;
    makeBeside(target, mark, name, [&](const QByteArray& n) {
        fd = ::openat(dir, n.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    return fd;
}

bool linkBeside(int dir, const QByteArray& target, QByteArray& name)
{
    return makeBeside(target, OldMark, name, [&](const QByteArray& n) { return ::linkat(dir, target.constData(), dir, n.constData(), 0) == 0; });
}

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

} // namespace detail

bool holdsSaveMark(const QString& name)
{
    for (const char* mark : {NewMark, OldMark, GroupMark})
        if (name.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return true;
    return false;
}

void setSaveCommitHook(std::function<bool(const QString& path)> hook) { commitHook() = std::move(hook); }

void setSaveNameHook(std::function<void(const QString& name)> hook) { nameHook() = std::move(hook); }

// The target's own name is kept: a symbolic link there is replaced by the rename, not followed.
FileRewrite::FileRewrite(const QString& target, unsigned maxMode) : maxMode_(maxMode)
{
    if (!target.isEmpty() && !pathHoldsNul(target))
        target_ = QFile::encodeName(QFileInfo(target).absoluteFilePath());
}

FileRewrite::FileRewrite(std::shared_ptr<const HeldFolder> folder, const QByteArray& target, const QByteArray& name, unsigned maxMode,
                         bool replaceOwnReadOnly)
    : target_(target), folder_(std::move(folder)), name_(name), maxMode_(maxMode), replaceOwnReadOnly_(replaceOwnReadOnly)
{
}

FileRewrite::~FileRewrite() { cancelWriting(); }

bool FileRewrite::open(bool makeFolders)
{
    if (target_.isEmpty() || fd_ >= 0 || !temp_.isEmpty())
        return false;
    placeRefused_ = false;
    written_ = {};
    if (!folder_) {
        auto [folder, name] = splitPath(target_);
        HoldFailure why = HoldFailure::None;
        auto held = std::make_shared<HeldFolder>(holdFolder(folder, makeFolders, &why, &made_));
        placeRefused_ = why == HoldFailure::Refused;
        if (!held->isOpen())
            return false;
        folder_ = std::move(held);
        name_ = std::move(name);
    }
    // A record the start could not bring here from where it was left: nothing of this run stands
    // above it.
    if (judgeSaveTarget(folder_->fd(), name_, replaceOwnReadOnly_) != SaveTarget::Replaceable || heldBackAt(folder_->fd(), name_)) {
        removeMadeFolders(made_);
        return false;
    }
    fd_ = createBeside(folder_->fd(), name_, NewMark, temp_);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        cancelWriting();
        return false;
    }
    written_ = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
    failed_ = false;
    return true;
}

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

void FileRewrite::cancelWriting()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    // Only the file written goes: another put at its name is not the program's to remove.
    if (!temp_.isEmpty() && sameFile(folder_->fd(), temp_, written_.device, written_.inode))
        ::unlinkat(folder_->fd(), temp_.constData(), 0);
    temp_.clear();
    removeMadeFolders(made_);
}

bool FileRewrite::complete()
{
    if (fd_ < 0 || failed_)
        return false;
    // Private while it was written; its own mode just before it takes the target's place.
    struct stat old {};
    const bool replaces = ::fstatat(folder_->fd(), name_.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (::fchmod(fd_, writtenMode(folder_->fd(), replaces ? &old : nullptr, maxMode_)) != 0 || ::fsync(fd_) != 0) {
        failed_ = true;
        return false;
    }
    // Some file systems report a failed write only when the file is closed.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        failed_ = true;
        return false;
    }
    if (const auto& hook = commitHook(); hook && !hook(QFile::decodeName(target_)))
        return false;
    return true;
}

bool FileRewrite::replaceTarget()
{
    if (temp_.isEmpty())
        return false;
    const int dir = folder_->fd();
    // Whoever may write in the folder may have renamed a file of theirs over the temporary: that
    // one is neither renamed into place nor read as the program's.
    if (!sameFile(dir, temp_, written_.device, written_.inode)) {
        temp_.clear();
        return false;
    }
    if (::renameat(dir, temp_.constData(), dir, name_.constData()) != 0)
        return false;
    const QByteArray moved = std::exchange(temp_, QByteArray());
    if (sameFile(dir, name_, written_.device, written_.inode))
        return true;
    // Swapped between the look and the rename: what was renamed goes back out of the target's
    // place, and the write failed.
    ::renameat(dir, name_.constData(), dir, moved.constData());
    return false;
}

bool FileRewrite::commit()
{
    const bool done = complete() && replaceTarget();
    // The folders made now hold the file.
    if (done)
        made_.clear();
    cancelWriting();
    return done;
}

bool saveText(const QString& path, const QString& text) { return saveBytes(path, toGbk(text)); }

bool saveBytes(const QString& path, const QByteArray& bytes) { return saveFiles({{path, bytes}}); }

bool saveFiles(const QList<std::pair<QString, QByteArray>>& files)
{
    std::vector<GroupFile> group;
    for (const auto& [path, bytes] : files)
        group.push_back({path, bytes});
    return saveGroup(group) == GroupSave::Saved;
}

} // namespace files
