#pragma once
// Downloads to a file, and the start of another program.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace net {

// Stores what an http or https address serves in the file `target`, returning once the transfer
// has ended. The transfer runs on a thread of its own; meanwhile the caller's windows go on
// being drawn and answering the window manager, while the program's timers wait and what the
// window system queues stays queued: no tick is handled inside the call, and no click or key
// where the caller holds the candidate's input (the form toolkit's InputHold). A close from the window system
// is handled (its window's unload runs, and a question it asks takes its answer), so a caller
// looks again at its window when the call returns. Redirects are followed only where they are no
// less safe, certificates are verified. The body goes into a temporary file beside the target,
// which replaces the target only when a 200 answer came whole and as stored (no content coding
// is asked for or taken): its length announced as one plain decimal number and met exactly, or
// an HTTP/2 stream that ended normally; a body that ends only when the server closes the
// connection, and a chunked one, may have been cut and fail. The transfer also fails when its
// body grows past `maxBytes`, when it receives no data for the idle time-out, when after the
// grace time its average rate since the request falls below the minimum rate, when `accept` (if
// given) refuses the body's first bytes (DownloadHeadBytes of them, all of a shorter body), and
// when it has taken `maxMs` milliseconds (if above 0). A failed transfer removes its temporary
// and leaves the target as it was. The result tells whether the target now holds the body, and
// if not, why. The target is written as every rewrite writes (FileRewrite): its folder held from
// the start of the transfer to the rename, judged on its way below the installation, where the
// folders missing are made.
constexpr int DownloadHeadBytes = 64 * 1024;

struct Download {
    enum End {
        Stored,     // the target holds the body
        NotAsked,   // not an http or https address, or no target to write
        NotWritten, // the file could not be written or put in place
        RefusedPlace, // a folder or link on the target's way is another user's: not written into
        Status,     // an answer other than 200, or a body in a content coding
        Cut,        // a body whose end cannot be told from a cut, or that was cut
        TooLarge,   // past maxBytes, announced or received
        Idle,       // nothing received for the idle time-out
        TooSlow,    // below the minimum rate once the grace time had passed
        OutOfTime,  // past maxMs
        Refused,    // `accept` refused the first bytes
        Failed,     // the connection failed (no answer, refused, a certificate refused, ...)
    };
    Download(End e = NotAsked, int httpStatus = 0, QString more = {}) : end(e), status(httpStatus), detail(std::move(more)) {}
    End end;
    int status; // the answer's HTTP status, when one came
    QString detail; // the bound passed, the network's own words, or what kept the file from being written
    explicit operator bool() const { return end == Stored; }
    // The end in a few words for a log: "HTTP status 404", "stalled (nothing for 30000 ms)", ...
    QString describe() const;
};
Download downloadToFile(const QUrl& url, const QString& target, qint64 maxBytes,
                        const std::function<bool(const QByteArray& head)>& accept = {}, qint64 maxMs = 0);

// The same transfer into `body` (emptied first), held in memory alone: what was received is what
// the caller gets, with no file between that another could put something else in.
Download downloadToMemory(const QUrl& url, QByteArray& body, qint64 maxBytes);

// The idle time-out of a download in milliseconds: the environment variable
// TALVESK_DOWNLOAD_IDLE_MS, 30000 when unset, unless a test has set its own.
int downloadIdleTimeoutMs();
// Tests: an idle time-out of their own (0: back to the default).
void setDownloadIdleTimeoutMs(int ms);

// The least average rate of a download in bytes a second, judged once the grace time in
// milliseconds has passed since the request: the environment variables
// TALVESK_DOWNLOAD_MIN_RATE (16384 when unset) and TALVESK_DOWNLOAD_GRACE_MS (10000 when
// unset), unless a test has set its own.
struct DownloadRate {
    int graceMs = 0;
    int minBytesPerSecond = 0;
};
DownloadRate downloadMinimumRate();
// Tests: a grace time and a minimum rate of their own (0, 0: back to the defaults).
void setDownloadMinimumRate(int graceMs, int minBytesPerSecond);

// Runs `work` on a thread of its own and returns once it has ended; meanwhile the windows are
// drawn and answer the window system as while a transfer is awaited, and the program's timers
// wait.
void runWhileDrawn(const std::function<void()>& work);

// Starts the program file at `path` without arguments and without waiting for it. False when
// it could not be started (a missing file above all).
bool startProgram(const QString& path);
// Tests: a starter of their own in place of the operating system's (empty: the real one).
void setProgramStarter(std::function<bool(const QString& path)> starter);

} // namespace net
