/*
 * A loopback HTTP server for tests that runs on a thread of its own. Each connection reads one
 * request head, records its request line and picks an answer by path: the route's answers in turn,
 * or else the default. A Sender then writes the head and body, either whole, in trickles,
 * endlessly or cut short. An answer can be held forever, for a delay or until releaseHeld. held_
 * counts held answers, so the manual clock's I/O gate can set them apart from requests still being
 * worked. The routes, the default, the recorded lines and the held count are shared with the test
 * thread under mutex_.
 */
#include "support/http_server.h"

#include "platform/clock.h"
#include "net/http.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

namespace testsupport {
namespace {

QByteArray reasonOf(int status)
{
    // Any status not listed gets the placeholder reason "Status".
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

QByteArray headOf(const HttpAnswer& a)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonOf(a.status) + "\r\n";
    head += "Content-Type: application/octet-stream\r\n";
    switch (a.framing) {
    case HttpAnswer::Framing::Length:
        // An endless body announces a length of 10^12 bytes, so the client never sees it complete.
        head += "Content-Length: " + (a.endless ? QByteArray("1000000000000") : QByteArray::number(a.body.size())) + "\r\n";
        break;
    case HttpAnswer::Framing::Chunked: head += "Transfer-Encoding: chunked\r\n"; break;
    case HttpAnswer::Framing::Close: break;
    }
    // Extra headers follow the framing header, so a test can add a second Content-Length. Every
    // answer closes its connection.
    return head + a.extraHeaders + "Connection: close\r\n\r\n";
}

// Sends the answer's body chunk by chunk on the server's thread: at once, a chunk every while,
// or without end while the client reads. The state lives as long as the socket.
class Sender : public QObject {
public:
    // The Sender is parented to the socket and goes when the socket is deleted.
    Sender(QTcpSocket* socket, const HttpAnswer& a) : QObject(socket), socket_(socket), a_(a)
    {
        // An endless answer with no body gets 64 KiB of filler to repeat.
        if (a_.endless && a_.body.isEmpty())
            a_.body = QByteArray(64 * 1024, 'e');
        socket_->write(headOf(a_));
        if (a_.trickleMs > 0) {
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this] { sendChunk(std::max(1, a_.trickleBytes)); });
            timer->start(a_.trickleMs);
        } else if (a_.endless) {
            connect(socket_, &QTcpSocket::bytesWritten, this, [this] { pump(); });
            pump();
        } else {
            sendChunk(a_.body.size());
        }
    }

private:
    // Keeps a little queued, no more: an endless body must not fill the server's memory.
    void pump()
    {
        // Refills only while under 256 KiB are queued, driven by bytesWritten.
        while (!done_ && socket_->bytesToWrite() < 256 * 1024)
            sendChunk(a_.body.size());
    }
    void sendChunk(qint64 size)
    {
        if (done_)
            return;
        QByteArray chunk;
        // For a 10-byte body with sent_ at 8 and a size of 5: a finite body yields bytes 8 and 9
        // and stops, while an endless one wraps on to bytes 0 to 2.
        while (chunk.size() < size && (a_.endless || sent_ + chunk.size() < a_.body.size())) {
            const qint64 at = (sent_ + chunk.size()) % std::max<qsizetype>(1, a_.body.size());
            chunk += a_.body.mid(at, size - chunk.size());
            // With an empty body, mid returns nothing, so the loop would never end.
            if (a_.body.isEmpty())
                break;
        }
        // A chunk cut short still announces its whole size, as when a connection breaks.
        const QByteArray chunkHead = QByteArray::number(chunk.size(), 16) + "\r\n";
        // With cutAfter 1000 and a 4000-byte chunk from 0, 1000 bytes go out, the chunk head still
        // says fa0, and the socket then closes.
        const bool cut = a_.cutAfter >= 0 && sent_ + chunk.size() >= a_.cutAfter;
        if (cut)
            chunk.truncate(a_.cutAfter - sent_);
        sent_ += chunk.size();
        // An empty chunk is written only when cut: its head alone, never a premature terminator.
        if (a_.framing == HttpAnswer::Framing::Chunked && (!chunk.isEmpty() || cut))
            socket_->write(chunkHead + chunk + (cut ? QByteArray() : QByteArray("\r\n")));
        else if (!chunk.isEmpty())
            socket_->write(chunk);
        const bool whole = !a_.endless && sent_ >= a_.body.size();
        if (cut || whole) {
            done_ = true;
            // The terminating zero chunk is written only for a chunked body sent whole.
            if (whole && !cut && a_.framing == HttpAnswer::Framing::Chunked)
                socket_->write("0\r\n\r\n");
            socket_->disconnectFromHost();
        }
    }

    QTcpSocket* socket_;
    HttpAnswer a_;
    qint64 sent_ = 0;
    bool done_ = false;
};

void sendAnswer(QTcpSocket* socket, const HttpAnswer& a) { new Sender(socket, a); }

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    // Keeps a system proxy from intercepting requests to 127.0.0.1.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    thread_.start();
    auto* context = new QObject;
    context->moveToThread(&thread_);
    // The server is created on thread_, and the call blocks, so port_ is set before the
    // constructor returns. The context object exists only to run this on that thread.
    QMetaObject::invokeMethod(
        context,
        [this, context] {
            server_ = new QTcpServer;
            // Port 0 lets the system pick a free port.
            server_->listen(QHostAddress::LocalHost, 0);
            port_ = server_->serverPort();
            QObject::connect(server_, &QTcpServer::newConnection, server_, [this] { onConnection(); });
            delete context;
        },
        Qt::BlockingQueuedConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Once the thread has ended, its objects may go from here.
    thread_.quit();
    // The thread must have stopped before the server and its child sockets are deleted.
    thread_.wait();
    delete server_;
}

QString LoopbackHttpServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

void LoopbackHttpServer::answer(int status, const QByteArray& body)
{
    QMutexLocker lock(&mutex_);
    default_ = HttpAnswer{status, body};
}

void LoopbackHttpServer::neverAnswer()
{
    QMutexLocker lock(&mutex_);
    default_ = HttpAnswer::stall();
}

void LoopbackHttpServer::route(const QString& path, std::vector<HttpAnswer> answers)
{
    QMutexLocker lock(&mutex_);
    routes_[path] = std::move(answers);
    // A new route starts again from its first answer.
    served_[path] = 0;
}

void LoopbackHttpServer::clearRoutes()
{
    QMutexLocker lock(&mutex_);
    routes_.clear();
    served_.clear();
}

QStringList LoopbackHttpServer::requestLines() const
{
    QMutexLocker lock(&mutex_);
    return lines_;
}

QStringList LoopbackHttpServer::targets() const
{
    QStringList out;
    for (const QString& line : requestLines())
        out << line.section(u' ', 1, 1);
    return out;
}

int LoopbackHttpServer::heldRequests() const
{
    QMutexLocker lock(&mutex_);
    return held_;
}

void LoopbackHttpServer::releaseHeld()
{
    // Runs on the server's thread, which owns waiting_. waiting_ is emptied before the sends run.
    QMetaObject::invokeMethod(server_, [this] {
        for (const auto& send : std::exchange(waiting_, {}))
            send();
    });
}

void LoopbackHttpServer::onRequest(std::function<void(const QString& target)> hook) { requestHook_ = std::move(hook); }

// The query is ignored. Answers are taken in order and the last repeats: with two answers,
// requests get the first, then the second, then the second again.
HttpAnswer LoopbackHttpServer::answerFor(const QString& target)
{
    // Called with the mutex held.
    const QString path = target.section(u'?', 0, 0);
    const auto it = routes_.find(path);
    if (it == routes_.end() || it->second.empty())
        return default_;
    std::size_t& n = served_[path];
    const HttpAnswer a = it->second[std::min(n, it->second.size() - 1)];
    ++n;
    return a;
}

void LoopbackHttpServer::onConnection()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // Parented to the server, so any socket left open is deleted with it.
        socket->setParent(server_);
        auto buffer = std::make_shared<QByteArray>();
        auto holding = std::make_shared<bool>(false);
        // Drops this connection's hold at most once, whether its answer is sent or the client
        // closes first.
        auto release = [this, holding] {
            if (!*holding)
                return;
            *holding = false;
            QMutexLocker lock(&mutex_);
            --held_;
        };
        // A client that closes while held releases the hold, so heldRequests falls back to zero.
        connect(socket, &QTcpSocket::disconnected, socket, [socket, release] {
            release();
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer, holding, release] {
            buffer->append(socket->readAll());
            // One request per connection: the head ends with an empty line (a GET has no body).
            const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
            // Waits for more input until the head is complete.
            if (headEnd < 0)
                return;
            const QString line = QString::fromLatin1(buffer->left(buffer->indexOf("\r\n")));
            buffer->clear();
            HttpAnswer a;
            {
                QMutexLocker lock(&mutex_);
                lines_ << line;
                a = answerFor(line.section(u' ', 1, 1));
                // The hold is counted under the same lock as the recorded line, so no reader sees
                // the request without its hold.
                if (a.never || a.delayMs > 0 || a.untilReleased) {
                    *holding = true;
                    ++held_;
                }
            }
            // Queued to the thread this object belongs to, so the hook runs there rather than on
            // the server's thread.
            QMetaObject::invokeMethod(
                this,
                [this, target = line.section(u' ', 1, 1)] {
                    if (requestHook_)
                        requestHook_(target);
                },
                Qt::QueuedConnection);
            // Never answered: the socket stays open and held until the client closes it.
            if (a.never)
                return;
            // A delayed or released send may run after the socket is gone.
            QPointer<QTcpSocket> alive(socket);
            auto send = [alive, a, release] {
                if (!alive)
                    return;
                release();
                sendAnswer(alive, a);
            };
            if (a.untilReleased)
                waiting_.push_back(send);
            else if (a.delayMs > 0)
                QTimer::singleShot(a.delayMs, socket, send);
            else
                send();
        });
    }
}

bool waitForIo(const std::function<bool()>& done, int capMs)
{
    const QDeadlineTimer deadline(capMs);
    // The condition is checked once more after the deadline, so a late success still counts.
    while (!done() && !deadline.hasExpired()) {
        // Wakes on any event (socket input above all); the short timer bounds each wait.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

namespace {

// The hold whose gate the clock asks: one made while another lives takes over, and the older
// one's end must not take the newer one's gate away.
const ClockHoldWhileServing* currentHold = nullptr;

} // namespace

ClockHoldWhileServing::ClockHoldWhileServing(const LoopbackHttpServer& server)
{
    currentHold = this;
    // I/O counts as pending only while more gets run than the server holds, so a held request does
    // not block the manual clock. The server must outlive the hold.
    platform::Clock::setManualIoGate([&server] { return net::HttpGet::running() > server.heldRequests(); });
}

ClockHoldWhileServing::~ClockHoldWhileServing()
{
    // An older hold ending after a newer one leaves the newer gate in place.
    if (currentHold != this)
        return;
    currentHold = nullptr;
    platform::Clock::setManualIoGate({});
}

} // namespace testsupport
