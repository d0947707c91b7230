// The one read of a whole file, the readers of text files over it, and the index of a file's
// lines kept per version.

#include "files/files.h"
#include "files/saves.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

using detail::Fd;

namespace {

// Opening a converter costs more than a line's conversion: each thread keeps one of each.
platform::GbkDecoder& threadDecoder()
{
    thread_local platform::GbkDecoder dec;
    return dec;
}

} // namespace

QByteArray toGbk(const QString& text)
{
    thread_local platform::GbkEncoder enc;
    return enc.encode(text);
}

QString fromGbk(const QByteArray& bytes)
{
    return threadDecoder().decode(bytes);
}
namespace {

// The one line rule of every reader: CR LF, a lone CR and a lone LF each end a line; a line end
// at the end of the file makes no further, empty line. Lines are found in the raw bytes: CR and
// LF never occur inside a GBK character.

// Where the line after the one starting at `start` starts (`n` past the last line). The line end
// is looked for in windows that double, so that a long line is searched at memchr's speed and a
// file of one kind of line end never has the other looked for to its end at every line.
qint64 nextLineStart(const char* d, qint64 start, qint64 n)
{
    for (qint64 from = start, window = 64; from < n; from += window, window *= 2) {
        const auto len = static_cast<std::size_t>(std::min(window, n - from));
        const char* lf = static_cast<const char*>(std::memchr(d + from, '\n', len));
        const char* cr = static_cast<const char*>(std::memchr(d + from, '\r', lf ? static_cast<std::size_t>(lf - (d + from)) : len));
        if (cr)
            return cr + 1 < d + n && cr[1] == '\n' ? cr + 2 - d : cr + 1 - d;
        if (lf)
            return lf + 1 - d;
    }
    return n;
}

// The bytes of a line without its line end; `end` is where the next line starts.
qint64 contentEnd(const char* d, qint64 start, qint64 end)
{
    if (end > start && d[end - 1] == '\n') {
        --end;
        if (end > start && d[end - 1] == '\r')
            --end;
    } else if (end > start && d[end - 1] == '\r') {
        --end;
    }
    return end;
}

LineMarks markLines(const char* d, qint64 n)
{
    LineMarks m;
    m.size = n;
    // As many marks as there can be: the pages of those there are not cost nothing, and the
    // marks are never copied as a growing vector would copy them.
    m.marks.reserve(static_cast<std::size_t>(n / LineMarks::Stride + 1));
    for (qint64 start = 0; start < n; start = nextLineStart(d, start, n)) {
        if (m.count % LineMarks::Stride == 0)
            m.marks.push_back(start);
        ++m.count;
    }
    return m;
}

// The mark of line i, and the line it marks.
std::size_t markOf(qint64 i) { return static_cast<std::size_t>(i / LineMarks::Stride); }
qint64 markBefore(qint64 i) { return i - i % LineMarks::Stride; }

// The start of line i, found from a line known to start at `from` (line `fromLine`, not after i).
qint64 startFrom(const char* d, const LineMarks& m, qint64 fromLine, qint64 from, qint64 i)
{
    for (; fromLine < i; ++fromLine)
        from = nextLineStart(d, from, m.size);
    return from;
}

// The start of line i, found from its mark.
qint64 lineStart(const char* d, const LineMarks& m, qint64 i) { return startFrom(d, m, markBefore(i), m.marks[markOf(i)], i); }

// The line starting at `start`, decoded without its line end. Making a decoder costs more than
// decoding a line: a file's lines share one, each line decoded on its own (a character cut short
// at a line's end does not run into the next line).
QString decodedLine(platform::GbkDecoder& dec, const char* d, qint64 start, qint64 n)
{
    return dec.decode(QByteArrayView(d + start, contentEnd(d, start, nextLineStart(d, start, n)) - start));
}

} // namespace

TextLines::TextLines(QByteArray bytes)
    : bytes_(std::move(bytes)), marks_(markLines(bytes_.constData(), bytes_.size()))
{
}

QString TextLines::line(qsizetype i)
{
    const char* d = bytes_.constData();
    // Reading on from the line after the one last asked for skips no line end twice.
    const bool onward = nextLine_ >= markBefore(i) && nextLine_ <= i;
    const qint64 start = onward ? startFrom(d, marks_, nextLine_, nextStart_, i) : lineStart(d, marks_, i);
    nextLine_ = i + 1;
    nextStart_ = nextLineStart(d, start, marks_.size);
    return dec_.decode(QByteArrayView(d + start, contentEnd(d, start, nextStart_) - start));
}

QStringList TextLines::lines(qsizetype from, qsizetype n)
{
    QStringList out;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(size(), from + n); ++i)
        out << line(i);
    return out;
}

QStringList gbkLines(const QByteArray& bytes)
{
    TextLines text(bytes);
    return text.lines(0, text.size());
}

namespace {

FileVersion versionOf(const struct stat& st)
{
    return FileVersion{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
                       static_cast<qint64>(st.st_size),
                       static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       static_cast<qint64>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Where the lines of a file start, for one version of the file: a step is found without
// scanning the file from its start at every step, and any rewrite is read afresh.
struct LineIndex {
    FileVersion version;
    LineMarks lines;
};

// Shared, so that a reader keeps using the index it was given when it is dropped from the kept
// ones, and the kept one is never a second copy.
QHash<QString, std::shared_ptr<const LineIndex>>& lineIndexes()
{
    static QHash<QString, std::shared_ptr<const LineIndex>> indexes;
    return indexes;
}

// The hook is set by a test on the window thread and asked by readers on any thread (the
// pictures decoded ahead).
std::mutex readFailureHookMutex;

std::function<ReadFailure(const QString&)>& readFailureHook()
{
    static std::function<ReadFailure(const QString&)> hook;
    return hook;
}

ReadFailure askReadFailureHook(const QString& real)
{
    std::function<ReadFailure(const QString&)> hook;
    {
        const std::lock_guard lock(readFailureHookMutex);
        hook = readFailureHook();
    }
    return hook ? hook(real) : ReadFailure::None;
}

// A symbolic link at a file's own name is followed only where the kernel's protected-symlinks
// rule would follow it in a sticky folder open to all, whatever the folder: the link is the
// running user's, or the owner's of the folder it stands in. Anyone else who may write in the
// folder (a record folder that a lab's accounts share) could otherwise point a record at any file
// the program may read, and a save would copy those bytes into a record others may read. Such a
// link reads as no file at all. Links among the folders on the way are followed as the system
// follows them.
using detail::MaxLinks;

std::mutex refusedLinksMutex;
QSet<QString> refusedLinksNoted;
// A folder full of such links is told about a bounded number of them.
constexpr qsizetype MaxRefusedLinksNoted = 100;

std::function<void(const QString&)>& refusedLinkObserver()
{
    static std::function<void(const QString&)> observer;
    return observer;
}

void noteRefusedLink(const QString& path)
{
    std::function<void(const QString&)> observer;
    {
        const std::lock_guard lock(refusedLinksMutex);
        if (refusedLinksNoted.contains(path) || refusedLinksNoted.size() >= MaxRefusedLinksNoted)
            return;
        refusedLinksNoted.insert(path);
        observer = refusedLinkObserver();
    }
    if (observer)
        observer(path);
}

enum class Found { Entry, Missing, Refused };

// The entry the file at `native` ends at once the links at its own name that may be followed are
// followed: `dir` (a path descriptor of its folder, or -1 for `native` itself when no link stood
// there) and `name` in it, with the entry's own status in `st`. Missing when nothing is there or a
// link leads nowhere; Refused at a link that may not be followed.
Found findEntry(const QByteArray& native, Fd& dir, QByteArray& name, struct stat& st)
{
    if (::lstat(native.constData(), &st) != 0)
        return Found::Missing;
    if (!S_ISLNK(st.st_mode))
        return Found::Entry;
    auto [folder, own] = detail::splitPath(native);
    dir = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    name = std::move(own);
    for (int links = 0; dir.get() >= 0 && links <= MaxLinks; ++links) {
        if (::fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return Found::Missing;
        if (!S_ISLNK(st.st_mode))
            return Found::Entry;
        QByteArray target;
        switch (detail::readLinkAt(dir.get(), name, target)) {
        case detail::LinkLook::Gone:
            return Found::Missing;
        case detail::LinkLook::NotALink:
            continue; // replaced meanwhile: looked at again
        case detail::LinkLook::Refused:
            return Found::Refused;
        case detail::LinkLook::Followed:
            break;
        }
        auto [to, toName] = detail::splitPath(target);
        dir = ::openat(to.startsWith('/') ? AT_FDCWD : dir.get(), to.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        name = std::move(toName);
    }
    return Found::Missing;
}

// What the readers take for the file at `native`; NotOpened for nothing there and for a link
// that may not be followed (noted once).
ReadStatus lookAt(const QByteArray& native, Fd& dir, QByteArray& name, struct stat& st)
{
    switch (findEntry(native, dir, name, st)) {
    case Found::Missing:
        return ReadStatus::NotOpened;
    case Found::Refused:
        noteRefusedLink(QFile::decodeName(native));
        return ReadStatus::NotOpened;
    case Found::Entry:
        break;
    }
    return S_ISREG(st.st_mode) ? ReadStatus::Read : ReadStatus::NotAFile;
}

// The file opened without waiting as `fd`, its status in `st`, kept only when it is a regular file
// within `maxBytes` (else closed, and -1).
ReadStatus takeOpened(int& fd, qint64 maxBytes, struct stat& st)
{
    ReadStatus status = ReadStatus::Read;
    if (::fstat(fd, &st) != 0)
        status = ReadStatus::NotOpened;
    else if (!S_ISREG(st.st_mode))
        status = ReadStatus::NotAFile;
    else if (st.st_size > maxBytes)
        status = ReadStatus::TooLarge;
    if (status != ReadStatus::Read) {
        ::close(fd);
        fd = -1;
        return status;
    }
    // A regular file's reads never wait; the flag goes all the same, so that they are plain ones.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return status;
}

// Opens the file at `native` for reading when it is a regular file; `fd` and `st` are the open
// file's. Nothing but a regular file is opened at all: the open of a pipe waits for a writer,
// and opening a device can act on it. One put in the file's place between the look and the open
// is refused all the same: the open does not wait, follows no link, and the file opened is looked
// at again.
ReadStatus openRegularFile(const QByteArray& native, qint64 maxBytes, int& fd, struct stat& st)
{
    fd = -1;
    ReadStatus status = ReadStatus::NotOpened;
    // A link put in the file's place after the look is looked at as a link, a bounded number of
    // times.
    for (int looks = 0; fd < 0 && looks < 4; ++looks) {
        Fd dir;
        QByteArray name;
        status = lookAt(native, dir, name, st);
        if (status != ReadStatus::Read)
            return status;
        constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
        fd = dir.get() >= 0 ? ::openat(dir.get(), name.constData(), flags) : ::open(native.constData(), flags);
        if (fd < 0 && errno != ELOOP)
            return ReadStatus::NotOpened;
    }
    return fd < 0 ? ReadStatus::NotOpened : takeOpened(fd, maxBytes, st);
}

// The same for the file `name` in the held folder `dir`, a link there not followed.
ReadStatus openRegularFileAt(int dir, const QByteArray& name, qint64 maxBytes, int& fd, struct stat& st)
{
    fd = -1;
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
        return ReadStatus::NotOpened;
    if (!S_ISREG(st.st_mode))
        return ReadStatus::NotAFile;
    fd = ::openat(dir, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? ReadStatus::NotOpened : takeOpened(fd, maxBytes, st);
}

// One read pass over a file: its open and its reads, within `maxBytes`. A read counts only when
// the system reported no error (and the test hook failed nothing), so a disk error part-way is a
// failed read, never a shorter file.
class ReadPass {
public:
    ReadPass(const QString& real, qint64 maxBytes) : maxBytes_(maxBytes)
    {
        if (real.isEmpty() || pathHoldsNul(real))
            return;
        failure_ = askReadFailureHook(real);
        status_ = failure_ == ReadFailure::AtOpen ? ReadStatus::NotOpened : openRegularFile(QFile::encodeName(real), maxBytes, fd_, st_);
    }
    // The file `name` in the held folder `dir`, which the path `real` named.
    ReadPass(const QString& real, int dir, const QByteArray& name, qint64 maxBytes) : maxBytes_(maxBytes)
    {
        failure_ = askReadFailureHook(real);
        status_ = failure_ == ReadFailure::AtOpen ? ReadStatus::NotOpened : openRegularFileAt(dir, name, maxBytes, fd_, st_);
    }
    ~ReadPass()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReadPass(const ReadPass&) = delete;
    ReadPass& operator=(const ReadPass&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // How the open went, then how the last read went.
    ReadStatus status() const { return status_; }
    // The file's version and permission bits as opened.
    FileVersion version() const { return versionOf(st_); }
    unsigned mode() const { return st_.st_mode & 07777; }
    // The file's status as opened.
    const struct stat& fileStatus() const { return st_; }
    // The file's version as it stands now.
    std::optional<FileVersion> currentVersion() const
    {
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0)
            return std::nullopt;
        return versionOf(st);
    }
    // `n` bytes from `from` (fewer at the end of the file), or to the end when n is negative;
    // nothing when the read fails or the file holds more than the bound.
    std::optional<QByteArray> read(qint64 from, qint64 n = -1)
    {
        if (fd_ < 0 || from < 0)
            return std::nullopt;
        // One byte past the bound tells a file grown past it since it was opened.
        const qint64 limit = n < 0 ? std::max<qint64>(maxBytes_ - from, 0) + 1 : n;
        QByteArray bytes(std::clamp<qint64>(static_cast<qint64>(st_.st_size) - from + 1, 0, limit), Qt::Uninitialized);
        qint64 got = 0;
        while (got < limit) {
            if (got == bytes.size())
                bytes.resize(std::min<qint64>(limit, std::max<qint64>(2 * got, 64 * 1024)));
            const ssize_t r = ::pread(fd_, bytes.data() + got, static_cast<size_t>(bytes.size() - got), from + got);
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                status_ = ReadStatus::Failed;
                return std::nullopt;
            }
            if (r == 0)
                break;
            got += r;
        }
        if (n < 0 && got == limit) {
            status_ = ReadStatus::TooLarge;
            return std::nullopt;
        }
        if (failure_ == ReadFailure::PartWay) {
            status_ = ReadStatus::Failed;
            return std::nullopt;
        }
        bytes.resize(got);
        return bytes;
    }

private:
    qint64 maxBytes_ = 0;
    int fd_ = -1;
    struct stat st_ {};
    ReadFailure failure_ = ReadFailure::None;
    ReadStatus status_ = ReadStatus::NotOpened;
};

// Line i of the indexed file, read with the few lines marked with it and no more; nothing when
// the bytes found there are not those lines (the file changed in a way its version did not
// show), so that the caller reads the file afresh.
std::optional<QString> indexedLine(ReadPass& f, const LineIndex& index, qint64 i)
{
    const LineMarks& m = index.lines;
    const std::size_t mark = markOf(i);
    const qint64 first = m.marks[mark];
    const qint64 from = first > 0 ? first - 1 : 0;
    const qint64 next = mark + 1 < m.marks.size() ? m.marks[mark + 1] : m.size;
    const std::optional<QByteArray> chunk = f.read(from, next - from);
    if (!chunk || chunk->size() != next - from)
        return std::nullopt;
    const char* d = chunk->constData();
    const qint64 lead = first - from;
    if (lead == 1 && d[0] != '\r' && d[0] != '\n')
        return std::nullopt;
    const char* block = d + lead;
    const qint64 n = chunk->size() - lead;
    qint64 lines = 0, start = -1;
    for (qint64 at = 0; at < n; at = nextLineStart(block, at, n), ++lines)
        if (lines == i - markBefore(i))
            start = at;
    if (start < 0 || lines != std::min(LineMarks::Stride, m.count - markBefore(i)))
        return std::nullopt;
    return decodedLine(threadDecoder(), block, start, n);
}

} // namespace

namespace {

// The status of what the readers take the file at `path` for; nothing when that is nothing (a
// link not followed is noted, as by a read).
std::optional<struct stat> entryOf(const QString& path)
{
    Fd dir;
    QByteArray name;
    struct stat st {};
    if (path.isEmpty() || pathHoldsNul(path) || lookAt(QFile::encodeName(path), dir, name, st) == ReadStatus::NotOpened)
        return std::nullopt;
    return st;
}

} // namespace

std::optional<FileVersion> fileVersion(const QString& path)
{
    const std::optional<struct stat> st = entryOf(path);
    return st ? std::optional(versionOf(*st)) : std::nullopt;
}

bool existsToRead(const QString& path) { return entryOf(path).has_value(); }

void setRefusedLinkObserver(std::function<void(const QString& path)> observer)
{
    const std::lock_guard lock(refusedLinksMutex);
    refusedLinkObserver() = std::move(observer);
    refusedLinksNoted.clear();
}

void setReadFailureHook(std::function<ReadFailure(const QString& path)> hook)
{
    const std::lock_guard lock(readFailureHookMutex);
    readFailureHook() = std::move(hook);
}

WholeFile readWholeFile(const QString& path, qint64 maxBytes)
{
    ReadPass f(path, maxBytes);
    WholeFile whole;
    whole.status = f.status();
    if (!f.isOpen())
        return whole;
    whole.version = f.version();
    whole.mode = f.mode();
    std::optional<QByteArray> bytes = f.read(0);
    whole.status = f.status();
    if (bytes)
        whole.bytes = std::move(*bytes);
    return whole;
}

namespace detail {

WholeFile readJudgedFile(const QString& path, qint64 maxBytes, const EntryTrust& trusted, bool* refused)
{
    if (refused)
        *refused = false;
    WholeFile whole;
    if (path.isEmpty() || pathHoldsNul(path))
        return whole;
    QByteArray name;
    HoldFailure why = HoldFailure::None;
    const HeldFolder folder = holdFileFolder(QFile::encodeName(path), trusted, name, &why);
    ReadPass f(path, folder.isOpen() ? folder.fd() : -1, name, maxBytes < 0 ? std::numeric_limits<qint64>::max() : maxBytes);
    whole.status = f.status();
    if (why == HoldFailure::Refused || (f.isOpen() && !trusted(f.fileStatus(), folder.fd()))) {
        if (refused)
            *refused = true;
        whole.status = ReadStatus::NotOpened;
        return whole;
    }
    if (!f.isOpen())
        return whole;
    whole.version = f.version();
    whole.mode = f.mode();
    if (maxBytes < 0)
        return whole;
    std::optional<QByteArray> bytes = f.read(0);
    whole.status = f.status();
    if (bytes)
        whole.bytes = std::move(*bytes);
    return whole;
}

} // namespace detail

std::optional<QByteArray> readBytes(const QString& path)
{
    WholeFile whole = readWholeFile(resolvePath(path), TextFileMaxBytes);
    if (whole.status != ReadStatus::Read)
        return std::nullopt;
    return std::move(whole.bytes);
}

bool holdsBytes(const QString& path, const QByteArray& bytes)
{
    const WholeFile whole = readWholeFile(resolvePath(path), bytes.size());
    return whole.status == ReadStatus::Read && whole.bytes == bytes;
}

std::optional<QStringList> readLines(const QString& path)
{
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return gbkLines(*bytes);
}

std::optional<TextLines> readTextLines(const QString& path)
{
    std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return TextLines(std::move(*bytes));
}

std::optional<QStringList> readFirstLines(const QString& path, qsizetype n)
{
    std::optional<TextLines> lines = readTextLines(path);
    if (!lines)
        return std::nullopt;
    return lines->lines(0, n);
}

namespace {

// Reads the open file whole into `bytes` and indexes its lines; the index is kept for the
// file's version when the file did not change while it was read. Nothing when the read fails.
std::shared_ptr<const LineIndex> indexAfresh(ReadPass& f, const QString& real, const std::optional<FileVersion>& version, QByteArray& bytes)
{
    // The bytes are read, never mapped: a file cut short while it is read is a short read.
    std::optional<QByteArray> read = f.read(0);
    if (!read)
        return nullptr;
    bytes = std::move(*read);
    auto index = std::make_shared<const LineIndex>(LineIndex{version.value_or(FileVersion{}), markLines(bytes.constData(), bytes.size())});
    if (version && f.currentVersion() == version) {
        auto& indexes = lineIndexes();
        if (indexes.size() >= 16)
            indexes.clear();
        indexes.insert(real, index);
    }
    return index;
}

std::shared_ptr<const LineIndex> keptIndex(const QString& real, const std::optional<FileVersion>& version)
{
    if (!version)
        return nullptr;
    const auto& indexes = lineIndexes();
    const auto it = indexes.constFind(real);
    return it != indexes.cend() && (*it)->version == *version ? *it : nullptr;
}

} // namespace

std::optional<QString> readLineAt(const QString& path, int n)
{
    const QString real = path.isEmpty() ? QString() : resolvePath(path);
    ReadPass f(real, TextFileMaxBytes);
    if (!f.isOpen())
        return std::nullopt;
    const auto wanted = [n](qint64 count) { return n < 1 || n > count ? count - 1 : qint64(n) - 1; };
    const std::optional<FileVersion> version = f.version();
    if (const std::shared_ptr<const LineIndex> kept = keptIndex(real, version)) {
        if (kept->lines.count == 0)
            return std::nullopt;
        if (auto line = indexedLine(f, *kept, wanted(kept->lines.count)))
            return line;
    }
    QByteArray bytes;
    const std::shared_ptr<const LineIndex> index = indexAfresh(f, real, version, bytes);
    if (!index || index->lines.count == 0)
        return std::nullopt;
    const LineMarks& m = index->lines;
    return decodedLine(threadDecoder(), bytes.constData(), lineStart(bytes.constData(), m, wanted(m.count)), m.size);
}

std::optional<int> lineCount(const QString& path)
{
    const QString real = path.isEmpty() ? QString() : resolvePath(path);
    ReadPass f(real, TextFileMaxBytes);
    if (!f.isOpen())
        return std::nullopt;
    const std::optional<FileVersion> version = f.version();
    if (const std::shared_ptr<const LineIndex> kept = keptIndex(real, version)) {
        // Counting a kept index reads nothing; the hook still fails it as it would a read.
        if (!f.read(0, 0))
            return std::nullopt;
        return static_cast<int>(kept->lines.count);
    }
    QByteArray bytes;
    const std::shared_ptr<const LineIndex> index = indexAfresh(f, real, version, bytes);
    if (!index)
        return std::nullopt;
    return static_cast<int>(index->lines.count);
}

} // namespace files
