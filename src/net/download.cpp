#include "net/download.h"

#include "platform/clock.h"
#include "files/files.h"
#include "net/http.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <optional>

#include <cerrno>
#include <cstring>

namespace net {
namespace {

constexpr int DefaultIdleTimeoutMs = 30000;
constexpr int DefaultGraceMs = 10000;
constexpr int DefaultMinBytesPerSecond = 16 * 1024;
// What one read takes from the reply: large enough that a fast transfer costs few calls.
constexpr qint64 ReadChunkBytes = 256 * 1024;

int& idleOverride()
{
    static int ms = 0;
    return ms;
}

DownloadRate& rateOverride()
{
    static DownloadRate rate;
    return rate;
}

// A positive whole number from the environment, or the fallback.
int positiveSetting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

std::function<bool(const QString&)>& programStarter()
{
    static std::function<bool(const QString&)> s;
    return s;
}

// One transfer with what bounds it.
struct Limits {
    int idleMs = 0;
    DownloadRate rate;
    qint64 maxBytes = 0;
    qint64 maxMs = 0;
    const std::function<bool(const QByteArray&)>* accept = nullptr;
};

// The body's length as the answer announced it, when that is one plain decimal number. Qt's
// parser reads the first of several lengths, and reads a negative or malformed one as none, so
// that it takes the body up to the close; a sign, spaces, another base or a second length count
// as no length here.
std::optional<qint64> announcedLength(const QNetworkReply& reply)
{
    // Several headers of one name come joined by ", ".
    const QByteArray raw = reply.rawHeader("Content-Length");
    if (raw.isEmpty() || raw.size() > 18)
        return std::nullopt;
    for (const char c : raw)
        if (c < '0' || c > '9')
            return std::nullopt;
    return raw.toLongLong();
}

// True when the answer's body is known to have come whole once the reply finished without an
// error: an HTTP/2 stream ends only when the server says so, and an HTTP/1 body must be exactly
// as long as it announced. An HTTP/1 body without a length ends where the connection closes,
// which is also where a cut connection ends it; and a chunked one, cut in the middle of a chunk,
// was taken as whole in one run of four (Qt 6.4), so it counts as cut too: the servers of static
// files send a length when no compression is asked for.
bool hasKnownEnd(const QNetworkReply& reply, qint64 received)
{
    if (reply.attribute(QNetworkRequest::Http2WasUsedAttribute).toBool())
        return true;
    return announcedLength(reply) == received && !reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

// The body as the server stores it: no content coding (nothing to inflate without bound, and a
// length that counts the bytes stored).
bool isIdentityCoded(const QNetworkReply& reply)
{
    const QByteArray coding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return coding.isEmpty() || coding == "identity";
}

// Where a transfer's body goes: a file's rewrite (its folders made below the installation), or
// memory.
class Sink {
public:
    explicit Sink(const QString& target) : file_(std::in_place, target), target_(target) {}
    explicit Sink(QByteArray& memory) : memory_(&memory) { memory_->clear(); }
    std::optional<Download> open()
    {
        errno = 0;
        if (!file_ || file_->open(true))
            return std::nullopt;
        if (file_->placeRefused())
            return Download{Download::RefusedPlace, 0, files::anothersOnWay(target_).value_or(QString())};
        return notWritten(errno);
    }
    // A write that failed, with why for the log: what stands in its way for good, or else the
    // system's words for the failure (none given: it could not be put in place).
    Download notWritten(int error) const
    {
        const QString fallback = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("not put in place");
        return {Download::NotWritten, 0, files::lastingWriteObstacle(target_).value_or(fallback)};
    }
    bool write(const QByteArray& chunk)
    {
        if (file_)
            return file_->write(chunk) == chunk.size();
        memory_->append(chunk);
        return true;
    }
    bool commit() { return !file_ || file_->commit(); }
    void cancel()
    {
        if (file_)
            file_->cancelWriting();
        else
            memory_->clear();
    }

private:
    std::optional<files::FileRewrite> file_;
    QString target_;
    QByteArray* memory_ = nullptr;
};

// The transfer, on the thread that calls it (a thread of its own, with its own manager).
Download transfer(const QUrl& url, Sink& file, const Limits& limits)
{
    if (auto refused = file.open())
        return *refused;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(limits.idleMs);
    request.setRawHeader("Accept-Encoding", "identity");
    QElapsedTimer elapsed;
    elapsed.start();
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // Bounded chunks from the manager's own thread: unbounded ones grow as large as the socket
    // delivers, and each is fresh memory to fault in.
    reply->setReadBufferSize(ReadChunkBytes);
    // Why the transfer was ended here, the first reason found.
    std::optional<Download> refused;
    bool judged = false;
    qint64 received = 0;
    QByteArray head;
    bool headSeen = false;
    const auto refuse = [&](Download::End end, const QString& detail = {}) {
        if (!refused)
            refused = Download{end, 0, detail};
        reply->abort();
    };
    const auto status = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // The first bytes go to `accept` once there are enough of them (or the body has ended).
    const auto judgeHead = [&] {
        headSeen = true;
        if (limits.accept && *limits.accept && !(*limits.accept)(head))
            refuse(Download::Refused);
    };
    const auto take = [&] {
        if (refused || !reply->isOpen() || status() == 0) // no answer yet, or none at all
            return;
        // The answer is judged by its head before any of its body is kept: another status
        // than 200 (an error page, a part of the file, no content) or a body announced longer
        // than it may be.
        if (!judged) {
            judged = true;
            const std::optional<qint64> length = announcedLength(*reply);
            if (status() != 200 || !isIdentityCoded(*reply)) {
                refuse(Download::Status);
                return;
            }
            if (length && *length > limits.maxBytes) {
                refuse(Download::TooLarge, QStringLiteral("%1 bytes announced").arg(*length));
                return;
            }
        }
        // A chunk as large as the read buffer, as most are, is handed over as the manager's
        // thread read it, without a copy.
        for (QByteArray chunk; !(chunk = reply->read(ReadChunkBytes)).isEmpty();) {
            const qint64 n = chunk.size();
            received += n;
            if (received > limits.maxBytes) {
                refuse(Download::TooLarge, QStringLiteral("over %1 bytes").arg(limits.maxBytes));
                return;
            }
            if (!headSeen) {
                head.append(chunk.left(DownloadHeadBytes - head.size()));
                if (head.size() == DownloadHeadBytes) {
                    judgeHead();
                    if (refused)
                        return;
                }
            }
            if (!file.write(chunk)) {
                const Download why = file.notWritten(errno);
                refuse(why.end, why.detail);
                return;
            }
        }
    };
    // A trickle keeps the idle time-out from ever running out: the average since the request
    // must reach the minimum rate once the grace time has passed. And no transfer outlasts the
    // time its caller gave it.
    QTimer rateCheck;
    const qint64 checkMs = std::min<qint64>(limits.rate.graceMs, limits.maxMs > 0 ? limits.maxMs : limits.rate.graceMs) / 4;
    rateCheck.setInterval(static_cast<int>(std::clamp<qint64>(checkMs, 10, 250)));
    QObject::connect(&rateCheck, &QTimer::timeout, [&] {
        const qint64 ms = elapsed.elapsed();
        if (limits.maxMs > 0 && ms >= limits.maxMs)
            refuse(Download::OutOfTime, QStringLiteral("%1 ms").arg(ms));
        else if (ms >= limits.rate.graceMs && received * 1000 < qint64(limits.rate.minBytesPerSecond) * ms)
            refuse(Download::TooSlow, QStringLiteral("%1 bytes in %2 ms").arg(received).arg(ms));
    });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) {
        rateCheck.start();
        loop.exec();
    }
    take();
    // A body shorter than the head is judged once it has ended; an answer other than 200 is
    // refused by its status alone, whatever its body.
    if (!refused && !headSeen && status() == 200)
        judgeHead();
    // A cut body, a time-out, an error page and a refusal all leave the temporary to be removed.
    const auto failed = [&]() -> std::optional<Download> {
        if (refused)
            return refused;
        const QNetworkReply::NetworkError error = reply->error();
        if ((status() != 0 && status() != 200) || (error == QNetworkReply::NoError && !isIdentityCoded(*reply)))
            return Download{Download::Status};
        // The transfer time-out ends a reply as a cancel does.
        if (error == QNetworkReply::OperationCanceledError)
            return Download{Download::Idle, 0, QStringLiteral("nothing for %1 ms").arg(limits.idleMs)};
        if (error == QNetworkReply::RemoteHostClosedError && status() == 200)
            return Download{Download::Cut};
        if (error != QNetworkReply::NoError)
            return Download{Download::Failed, 0, reply->errorString()};
        if (!hasKnownEnd(*reply, received))
            return Download{Download::Cut};
        return std::nullopt;
    }();
    Download result = failed ? *failed : file.commit() ? Download{Download::Stored} : file.notWritten(0);
    if (failed)
        file.cancel();
    result.status = status();
    return result;
}

} // namespace

// The windows go on while the work runs: they are drawn, moved and answered to the window manager
// (its ping above all, so that it never offers to kill the program). What the window system
// queues stays queued and the program's timers wait (TimerHold); what is handed straight to a
// window is the caller's to hold back (the form toolkit's InputHold). The caller goes on only once
// the work has ended.
void runWhileDrawn(const std::function<void()>& work)
{
    const std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        const platform::TimerHold timers;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Also when the loop was ended from outside (the program quitting): the work uses its
    // caller's data until it has ended.
    thread->wait();
}

int downloadIdleTimeoutMs()
{
    if (idleOverride() > 0)
        return idleOverride();
    return positiveSetting("TALVESK_DOWNLOAD_IDLE_MS", DefaultIdleTimeoutMs);
}

void setDownloadIdleTimeoutMs(int ms) { idleOverride() = ms > 0 ? ms : 0; }

DownloadRate downloadMinimumRate()
{
    if (rateOverride().graceMs > 0)
        return rateOverride();
    return {positiveSetting("TALVESK_DOWNLOAD_GRACE_MS", DefaultGraceMs), positiveSetting("TALVESK_DOWNLOAD_MIN_RATE", DefaultMinBytesPerSecond)};
}

void setDownloadMinimumRate(int graceMs, int minBytesPerSecond)
{
    rateOverride() = graceMs > 0 && minBytesPerSecond > 0 ? DownloadRate{graceMs, minBytesPerSecond} : DownloadRate{};
}

QString Download::describe() const
{
    const auto with = [this](const QString& what) { return detail.isEmpty() ? what : what + QStringLiteral(" (") + detail + u')'; };
    switch (end) {
    case Stored: return QStringLiteral("stored");
    case NotAsked: return QStringLiteral("not an address to fetch");
    case NotWritten: return with(QStringLiteral("could not be written"));
    case RefusedPlace: return detail.isEmpty() ? QStringLiteral("a folder or link on its way is another user's") : detail;
    case Status: return status == 200 ? QStringLiteral("HTTP status 200 in a content coding") : QStringLiteral("HTTP status %1").arg(status);
    case Cut: return QStringLiteral("cut short or of unknown length");
    case TooLarge: return with(QStringLiteral("too large"));
    case Idle: return with(QStringLiteral("stalled"));
    case TooSlow: return with(QStringLiteral("too slow"));
    case OutOfTime: return with(QStringLiteral("out of time"));
    case Refused: return QStringLiteral("refused by its first bytes");
    case Failed: return with(QStringLiteral("no answer"));
    }
    return {};
}

namespace {

Download download(const QUrl& url, Sink& sink, qint64 maxBytes, const std::function<bool(const QByteArray& head)>& accept, qint64 maxMs)
{
    if (auto fake = fakeAnswer(url)) {
        const auto end = [&]() -> Download {
            if (fake->status != 200)
                return Download::Status;
            if (!fake->whole)
                return Download::Cut;
            if (fake->body.size() > maxBytes)
                return Download::TooLarge;
            if (accept && !accept(fake->body.left(DownloadHeadBytes)))
                return Download::Refused;
            if (auto refused = sink.open())
                return *refused;
            const bool written = sink.write(fake->body);
            const int error = written ? 0 : errno;
            if (!written || !sink.commit()) {
                sink.cancel();
                return sink.notWritten(error);
            }
            return Download{Download::Stored};
        }();
        return {end.end, fake->status, end.detail};
    }
    Download result;
    const Limits limits{downloadIdleTimeoutMs(), downloadMinimumRate(), maxBytes, maxMs, &accept};
    runWhileDrawn([&] { result = transfer(url, sink, limits); });
    return result;
}

} // namespace

Download downloadToFile(const QUrl& url, const QString& target, qint64 maxBytes, const std::function<bool(const QByteArray& head)>& accept, qint64 maxMs)
{
    if (!isHttpUrl(url) || target.isEmpty() || files::pathHoldsNul(target))
        return {Download::NotAsked};
    Sink file(target);
    return download(url, file, maxBytes, accept, maxMs);
}

Download downloadToMemory(const QUrl& url, QByteArray& body, qint64 maxBytes)
{
    body.clear();
    if (!isHttpUrl(url))
        return {Download::NotAsked};
    Sink memory(body);
    return download(url, memory, maxBytes, {}, 0);
}

bool startProgram(const QString& path)
{
    if (files::pathHoldsNul(path))
        return false;
    if (programStarter())
        return programStarter()(path);
    if (!QFileInfo(path).isFile())
        return false;
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

void setProgramStarter(std::function<bool(const QString&)> starter) { programStarter() = std::move(starter); }

} // namespace net
