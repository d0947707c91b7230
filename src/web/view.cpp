#include "web/view.h"

#include "platform/clock.h"
#include "platform/desktop.h"
#include "files/files.h"
#include "forms/hosted.h"
#include "web/page.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vb {

using detail::CheckedFiles;
using detail::HostedArea;
using detail::PageFile;

namespace {

QByteArray digestOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

} // namespace

namespace detail {

// Qt's browser, with the pictures and style sheets of a page taken from the browser's reach
// alone and within the page's budget.
class PageBrowser : public HostedArea<QTextBrowser> {
public:
    using HostedArea::HostedArea;

    // Shows a page of `folder` (markup of this size, or plain text), with its budget afresh: the
    // window and the process that lays the page out beforehand show it the same way. The process
    // looks each name up and reads its file; the window is given the files its check read, and
    // neither looks a name up nor reads a file itself.
    void showPage(const QString& folder, const QString& root, web::MarkupSize size, const QString& text, bool rich,
                  std::optional<CheckedFiles> checked = std::nullopt)
    {
        folder_ = folder;
        root_ = root;
        size_ = std::move(size);
        bytesLeft_ = web::webPageLimits.resourceBytes;
        pixelsLeft_ = web::webPageLimits.resourcePixels;
        styleSheets_.clear();
        read_.clear();
        // Kept while the page is on show: the engine asks for a picture once it draws it.
        checked_ = std::move(checked);
        // The engine asks for a picture by its address resolved against the page's folder.
        const QUrl base = QUrl::fromLocalFile(folder + QLatin1Char('/'));
        pictureUses_.clear();
        for (auto it = size_.pictures.cbegin(); it != size_.pictures.cend(); ++it) {
            web::PictureUse& use = pictureUses_[base.resolved(QUrl(it.key()))];
            use.sized = (use.uses == 0 || use.sized) && it->sized;
            use.uses += it->uses;
            use.width = std::max(use.width, it->width);
            use.height = std::max(use.height, it->height);
        }
        // Resources set aside for the page before go with it.
        document()->clear();
        document()->setBaseUrl(base);
        if (rich)
            setHtml(text);
        else
            setPlainText(text);
    }

    // Lays the whole page out at the browser's width and decodes every picture it names: all the
    // work the engine does for the page on a window, save drawing it beyond its first screen.
    void layOutWhole()
    {
        document()->documentLayout()->documentSize();
        for (auto it = pictureUses_.cbegin(); it != pictureUses_.cend(); ++it)
            document()->resource(QTextDocument::ImageResource, it.key());
        grab();
    }

    // The files the page's layout has asked for so far, one for each time it asked (the engine
    // may ask for a name again, as another kind of resource).
    const QList<PageFile>& read() const { return read_; }

    // Called each time the browser comes on show.
    std::function<void()> shown;

protected:
    void showEvent(QShowEvent* e) override
    {
        HostedArea::showEvent(e);
        if (shown)
            shown();
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        // A refusal is an empty value: with a null one the document would load the name itself,
        // and so would the engine with a null picture.
        const bool picture = type == QTextDocument::ImageResource;
        const QVariant refused = picture ? QVariant(blank()) : QVariant(QString());
        if (!picture && type != QTextDocument::StyleSheetResource)
            return refused;
        // The document keeps what it loaded by address alone, whatever kind asked: a picture
        // asked for where a style sheet was loaded would find text, which the engine takes for
        // no picture and loads by name itself, anywhere and at any size. The address is
        // therefore no picture at all.
        if (!picture)
            document()->addResource(QTextDocument::ImageResource, name, blank());
        // The window knows the file by the path the address spells, as the process told it.
        const std::optional<QString> spelled = web::referencedPath(name, folder_);
        if (!spelled)
            return refused;
        std::optional<QString> path;
        if (checked_) {
            if (const auto found = checked_->paths.constFind(*spelled); found != checked_->paths.cend())
                path = *found;
        } else {
            path = web::fileAt(*spelled, root_);
            // Every name asked for is told, also one that names no file now: a file put there
            // later is another page.
            read_.append({*spelled, path, {}});
        }
        // A style sheet is read once, however many times and by whatever spelling it is imported.
        if (!path || (!picture && (styleSheets_.contains(*path) || styleSheets_.size() >= web::webPageStyleSheets)))
            return refused;
        QByteArray bytes;
        if (checked_) {
            bytes = checked_->bytes.value(*path);
        } else {
            files::WholeFile file = files::readWholeFile(*path, bytesLeft_);
            if (file.status != files::ReadStatus::Read)
                return refused;
            bytes = std::move(file.bytes);
            read_.back().digest = digestOf(bytes);
        }
        if (bytes.size() > bytesLeft_)
            return refused;
        bytesLeft_ -= bytes.size();
        if (!picture) {
            styleSheets_.insert(*path);
            const QString css = QString::fromUtf8(bytes);
            const qint64 rules = size_.rules + web::styleRules(css);
            if (rules * std::max<qint64>(size_.elements, 1) > web::webPageLimits.styleWork)
                return refused;
            size_.rules = rules;
            return css;
        }
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.isEmpty())
            return refused;
        // The engine draws a picture at every use: it is given once, as the pixmap it draws, no
        // larger than the page ever shows it, and the budget pays for every use.
        const web::PictureUse use = pictureUses_.value(name, web::PictureUse{1, false, 0, 0});
        QSize drawn = size;
        if (use.sized) {
            const qreal ratio = devicePixelRatioF();
            drawn = size.boundedTo(QSize(std::max(1, int(std::ceil(use.width * ratio))), std::max(1, int(std::ceil(use.height * ratio)))));
        }
        const qint64 pixels = std::max(qint64(size.width()) * size.height(), qint64(drawn.width()) * drawn.height() * std::max<qint64>(use.uses, 1));
        if (pixels > pixelsLeft_)
            return refused;
        pixelsLeft_ -= pixels;
        if (drawn != size)
            reader.setScaledSize(drawn);
        const QImage image = reader.read();
        if (image.isNull())
            return refused;
        return QPixmap::fromImage(image);
    }

private:
    // What stands for a picture refused: nothing to see.
    static QPixmap blank()
    {
        QPixmap nothing(1, 1);
        nothing.fill(Qt::transparent);
        return nothing;
    }

    QString folder_, root_;
    web::MarkupSize size_;
    QHash<QUrl, web::PictureUse> pictureUses_;
    QSet<QString> styleSheets_;
    QList<PageFile> read_;
    std::optional<CheckedFiles> checked_; // on the window
    qsizetype bytesLeft_ = 0;
    qint64 pixelsLeft_ = 0;
};

} // namespace detail

namespace {

// The time a page may take to be laid out and drawn off the window, once the process laying it
// out has said it is ready for it, before the window gives up on it and refuses the page.
constexpr int layoutDeadlineMs = 250;
// The time the process may take to start and get ready. It has not read the page by then, so
// what keeps it from getting ready (a loaded machine) says nothing of the page; as the window
// goes on meanwhile, the bound is wide. A page that could not be checked is not shown.
constexpr int layoutStartMs = 5000;
// How long a click waits for the check before the window goes on: a page of the usual kind is
// checked well within it and comes with the click, a slower one when its check is done.
constexpr int layoutWaitMs = 300;
// The processor time a layout process may take at all, its start included, should nobody end
// it. The window ends it long before; this bound is for a process left behind, and is wide
// enough for a build whose every step is slower (a sanitizer's) on a machine shared by many
// such processes at once, where a virtual machine charges a process for time it waited.
constexpr rlim_t layoutCpuSeconds = 30;
// After a failed start the program is tried again once this long has passed, twice as long
// after each further failure up to 64 times as long, and not at all after the last of the tries.
constexpr std::int64_t layoutRetryMs = 10'000;
constexpr int layoutRetryDoublings = 6;
constexpr int layoutStartTries = 12;
// Before a page is shown again, the names of it that found no file are looked up again to see
// that they still find none: a few, within a moment. A lookup may list a folder, and one that
// changes all the time is listed afresh at each; a page with more such names, or whose lookups
// take longer, is laid out off the window again instead.
constexpr int lookupsAgain = 16;
constexpr std::int64_t lookupsAgainMs = 20;
constexpr char layoutArgument[] = "--lay-out-page";
constexpr char layoutReady[] = "ready\n";
constexpr char laidOut[] = "laid out\n";
// A line of the process telling a file its layout read is never longer: a name from a page
// within the limits, escaped, a path and a digest.
constexpr qsizetype layoutLineBytes = 4 * web::webPageLimits.bytes;
// Nor does the report tell more files (with the few links it names), nor more in all: a page
// whose layout asks for more names (its pictures and style sheets, in the markup and in style
// rules) is past the limits, as one whose layout takes longer is. What is past these is not
// taken further: a process that floods the window with lines would hold it and fill its memory.
constexpr qsizetype layoutFiles = 4 * web::webPageLimits.elements;
constexpr qsizetype layoutReportBytes = 16 * 1024 * 1024;

// A path as one word of a line: its bytes, escaped.
QByteArray wordOf(const QString& path) { return QFile::encodeName(path).toPercentEncoding(); }
QString pathOfWord(const QByteArray& word) { return QFile::decodeName(QByteArray::fromPercentEncoding(word)); }

// A file the layout read, as the process tells it: "file", the path the address asked for
// spells, the path of the file it named and the digest (in hex) of the bytes it read of it, each
// of the last two "-" for none. A link at a file's name that its lookups did not follow is told
// as "link" and its path, for the window's run log.
QByteArray fileLine(const PageFile& f)
{
    return "file " + wordOf(f.name) + ' ' + (f.path ? wordOf(*f.path) : "-") + ' ' + (f.digest.isEmpty() ? QByteArray("-") : f.digest.toHex()) +
           '\n';
}

std::optional<PageFile> fileOfLine(QByteArrayView line)
{
    const QList<QByteArray> words = line.toByteArray().split(' ');
    if (words.size() != 4 || words[0] != "file")
        return std::nullopt;
    PageFile f{pathOfWord(words[1]), std::nullopt, {}};
    if (words[2] != "-")
        f.path = pathOfWord(words[2]);
    if (words[3] == "-")
        return f;
    const bool hex = std::all_of(words[3].cbegin(), words[3].cend(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    f.digest = QByteArray::fromHex(words[3]);
    if (!f.path || !hex || f.digest.size() != QCryptographicHash::hashLength(QCryptographicHash::Sha256))
        return std::nullopt;
    return f;
}

struct LayoutHooks {
    QStringList command;
    std::function<void()> whileWaiting;
};

LayoutHooks& layoutHooks()
{
    static LayoutHooks hooks;
    return hooks;
}

} // namespace

void WebView::setLayoutProcessHooks(QStringList command, std::function<void()> whileWaiting)
{
    layoutHooks() = {std::move(command), std::move(whileWaiting)};
}

std::optional<int> WebView::runLayoutProcess(int argc, char** argv)
{
    if (argc != 9 || qstrcmp(argv[1], layoutArgument) != 0)
        return std::nullopt;
    const rlimit cpu{layoutCpuSeconds, layoutCpuSeconds};
    setrlimit(RLIMIT_CPU, &cpu);
    // Ends with the window that started it, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's scale, so that fonts and pictures come to as many pixels as on its screen.
    qputenv("QT_SCALE_FACTOR", argv[8]);
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    int args = 1;
    QApplication app(args, argv);
    // As in the window: no plugins from the installation folder, which the updater writes.
    QCoreApplication::removeLibraryPath(QCoreApplication::applicationDirPath());
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString root = QString::fromLocal8Bit(argv[3]);
    const bool rich = qstrcmp(argv[7], "html") == 0;
    QStringList refusedLinks;
    files::setRefusedLinkObserver([&refusedLinks](const QString& path) { refusedLinks << path; });
    detail::PageBrowser browser(nullptr);
    QFont font;
    font.fromString(QString::fromUtf8(argv[6]));
    browser.setFont(font);
    browser.resize(QString::fromLatin1(argv[4]).toInt(), QString::fromLatin1(argv[5]).toInt());
    // On show, as on the window: a browser never shown has no width to lay its page out at.
    browser.show();
    std::fputs(layoutReady, stdout);
    std::fflush(stdout);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 1;
    const QString text = QString::fromUtf8(in.readAll());
    const auto size = rich ? web::measureMarkup(text, web::webPageLimits) : std::optional<web::MarkupSize>();
    if (rich && !size)
        return 1;
    browser.showPage(folder, root, size.value_or(web::MarkupSize()), text, rich);
    browser.layOutWhole();
    for (const PageFile& f : browser.read()) {
        const QByteArray line = fileLine(f);
        std::fwrite(line.constData(), 1, line.size(), stdout);
    }
    for (const QString& path : std::as_const(refusedLinks)) {
        const QByteArray line = "link " + wordOf(path) + '\n';
        std::fwrite(line.constData(), 1, line.size(), stdout);
    }
    std::fputs(laidOut, stdout);
    std::fflush(stdout);
    // Nothing of the process is needed any more: no time goes on taking it down.
    ::_exit(0);
}

WebView::WebView(vb::Container* container) : Control(container)
{
    setBackColor(QColor(255, 255, 255));
    auto* w = new detail::PageBrowser(container->containerWidget());
    w->setFocusPolicy(Qt::StrongFocus);
    w->setOpenLinks(false);
    connect(w, &QTextBrowser::anchorClicked, this, &WebView::follow);
    // A page asked for while the pane was hidden is checked once it is seen.
    w->shown = [this] {
        if (waiting_ && !checker_)
            show(location_);
    };
    browser_ = w;
    attach(w, w);
    bound_.onTimer = [this] { expire(); };
}

Control* WebView::clone() const
{
    auto* c = new WebView(Container());
    c->copyBaseFrom(*this);
    c->setNotices(unreadableNotice_, pastLimitsNotice_, notCheckedNotice_);
    c->root_ = root_;
    if (!location_.isEmpty())
        c->show(location_);
    return c;
}

void WebView::setNotices(const QString& unreadable, const QString& pastLimits, const QString& notChecked)
{
    unreadableNotice_ = unreadable;
    pastLimitsNotice_ = pastLimits;
    notCheckedNotice_ = notChecked;
}

bool WebView::Navigate(const QString& path)
{
    const QString real = files::resolvePath(path);
    root_ = QFileInfo(real).absolutePath();
    return show(real);
}

bool WebView::show(const QString& path)
{
    location_ = path;
    // A page asked for before and not yet checked is no longer wanted.
    if (checker_)
        endCheck();
    waiting_.reset();
    refused_ = false;
    const web::PageLimits& limits = web::webPageLimits;
    // New text takes the format at the cursor, which a click on a link has left on the link.
    browser_->setCurrentCharFormat(QTextCharFormat());
    const auto refuse = [this](const QString& notice) {
        browser_->setPlainText(notice);
        return false;
    };
    const files::WholeFile file = files::readWholeFile(path, limits.bytes);
    if (file.status == files::ReadStatus::TooLarge)
        return refuse(pastLimitsNotice_);
    if (file.status != files::ReadStatus::Read)
        return refuse(unreadableNotice_);
    const QByteArray& bytes = file.bytes;
    // Pages name their code page in a meta tag; without one they are UTF-8 when they decode
    // cleanly and GBK otherwise, as the installations' text files are.
    QString text;
    QStringDecoder html = QStringDecoder::decoderForHtml(bytes);
    if (html.isValid() && bytes.contains("charset")) {
        text = html.decode(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = files::fromGbk(bytes);
    }
    const bool rich = Qt::mightBeRichText(text);
    const auto size = rich ? web::measureMarkup(text, limits) : std::optional<web::MarkupSize>();
    if (rich ? !size : !web::textWithinLimits(text, limits))
        return refuse(pastLimitsNotice_);
    Page page{QFileInfo(path).absolutePath(), text, rich, size.value_or(web::MarkupSize()), {}, {}};
    // The limits keep out the pages known to be slow; a page slow in some way they do not know
    // is kept out by laying it out once in a process of its own, which is ended when it runs
    // past its time. Its verdict holds while the page's bytes, the bytes of every file its
    // layout read and the pane are the same.
    page.key = verdictKey(page);
    if (text.isEmpty()) {
        browser_->showPage(page.folder, root_, page.size, page.text, page.rich, CheckedFiles());
        return true;
    }
    if (const auto pass = checkedInTime().constFind(page.key); pass != checkedInTime().cend()) {
        Confirmed confirmed = confirm(*pass, true);
        if (confirmed.whole) {
            browser_->showPage(page.folder, root_, page.size, page.text, page.rich, std::move(confirmed.files));
            return true;
        }
        checkedInTime().remove(page.key);
    }
    // Nothing of the page before while this one waits.
    browser_->setPlainText(QString());
    waiting_ = std::move(page);
    if (!browser_->isVisible())
        return true;
    startCheck();
    waitForCheck();
    return checker_ || !refused_;
}

QByteArray WebView::verdictKey(const Page& page) const
{
    QCryptographicHash key(QCryptographicHash::Sha256);
    const QStringList pane = {page.folder, root_, QString::number(browser_->width()), QString::number(browser_->height()),
                              browser_->font().toString(), QString::number(browser_->devicePixelRatioF()), page.text};
    key.addData(pane.join(QChar(0)).toUtf8());
    return key.result();
}

WebView::Confirmed WebView::confirm(const QList<PageFile>& read, bool again) const
{
    Confirmed confirmed;
    QSet<QString> changed;
    // What each name stood for when the check read it, and how many found no file.
    QHash<QString, std::optional<QString>> stood;
    qsizetype missing = 0;
    // Each file read once, however many names reach it, within the page's budget and inside the
    // reach, as the check read it: what is laid out is what was read here. The path the check
    // told is taken only as the one it found, whole and without a link in it.
    QHash<QString, std::optional<QByteArray>> files;
    const QString reach = QFileInfo(root_).canonicalFilePath() + u'/';
    qint64 bytesLeft = web::webPageLimits.resourceBytes;
    for (const PageFile& f : read) {
        if (const auto was = stood.constFind(f.name); was == stood.cend())
            missing += !stood.insert(f.name, f.path)->has_value();
        else if (*was != f.path)
            changed.insert(f.name); // it stood for another file while the check read it
        if (!f.path || f.digest.isEmpty())
            continue;
        auto bytes = files.constFind(*f.path);
        if (bytes == files.cend()) {
            std::optional<QByteArray> got;
            if (reach.size() > 1 && f.path->startsWith(reach) && QFileInfo(*f.path).canonicalFilePath() == *f.path) {
                files::WholeFile file = files::readWholeFile(*f.path, bytesLeft);
                if (file.status == files::ReadStatus::Read) {
                    bytesLeft -= file.bytes.size();
                    got = std::move(file.bytes);
                }
            }
            bytes = files.insert(*f.path, std::move(got));
        }
        if (*bytes && digestOf(**bytes) == f.digest) {
            confirmed.files.paths.insert(f.name, *f.path);
            confirmed.files.bytes.insert(*f.path, **bytes);
        } else {
            changed.insert(f.name);
        }
    }
    // A name read twice by the check, its file changed in between, is neither of the two.
    for (const QString& name : std::as_const(changed))
        confirmed.files.paths.remove(name);
    confirmed.whole = changed.isEmpty();
    if (!again || !confirmed.whole)
        return confirmed;
    if (missing > lookupsAgain) {
        confirmed.whole = false;
        return confirmed;
    }
    // Shown again, each name stands for the file it stood for: a link at its name replaced by
    // the file itself, or a file put where none was, is another page.
    const std::int64_t lookupsEnd = platform::Clock::nowMs() + lookupsAgainMs;
    for (auto it = stood.cbegin(); it != stood.cend(); ++it) {
        if (web::fileAt(it.key(), root_) != *it || platform::Clock::nowMs() > lookupsEnd) {
            confirmed.whole = false;
            break;
        }
    }
    return confirmed;
}

void WebView::startCheck()
{
    const LayoutHooks& hooks = layoutHooks();
    // The running program itself, whatever its first argument said and even once an update has
    // replaced its file.
    QStringList command = hooks.command.isEmpty() ? QStringList{QStringLiteral("/proc/self/exe")} : hooks.command;
    command << QString::fromLatin1(layoutArgument) << waiting_->folder << root_ << QString::number(browser_->width())
            << QString::number(browser_->height()) << browser_->font().toString() << QString::fromLatin1(waiting_->rich ? "html" : "text")
            << QString::number(browser_->devicePixelRatioF());
    const QString program = command.takeFirst();
    // Each failed start leaves a pipe of the toolkit's open: a program that cannot be run now is
    // not started, and one that could not be started though it could be run (no process to be
    // had for the moment) is tried again only after a while, and only so many times in a run.
    const Unstartable& failed = unstartable();
    const bool resting = failed.program == program && (failed.starts >= layoutStartTries || platform::Clock::nowMs() < failed.notBefore);
    // (The program is named by its path: what is tried here is what would be started.)
    if (resting || ::access(QFile::encodeName(program).constData(), X_OK) != 0) {
        settle(LayoutRun::NotRun);
        return;
    }
    auto* child = new QProcess(this);
    checker_ = child;
    ready_ = false;
    said_.clear();
    read_.clear();
    heardLines_ = 0;
    heardBytes_ = 0;
    child->setStandardErrorFile(QProcess::nullDevice());
    // Heard from the event loop, never inside the process's own signals, as hearing may end it.
    const auto hear = [this, child] {
        if (child == checker_)
            heard();
    };
    connect(child, &QProcess::readyReadStandardOutput, this, hear, Qt::QueuedConnection);
    connect(child, &QProcess::finished, this, hear, Qt::QueuedConnection);
    connect(child, &QProcess::errorOccurred, this, hear, Qt::QueuedConnection);
    due(layoutStartMs);
    child->start(program, command);
}

WebView::Unstartable& WebView::unstartable()
{
    static Unstartable failed;
    return failed;
}

QHash<QByteArray, QList<PageFile>>& WebView::checkedInTime()
{
    static QHash<QByteArray, QList<PageFile>> passes;
    return passes;
}

void WebView::due(int ms)
{
    dueAt_ = platform::Clock::nowMs() + ms;
    bound_.setEnabled(false);
    bound_.setInterval(ms);
    bound_.setEnabled(true);
}

void WebView::waitForCheck()
{
    const LayoutHooks& hooks = layoutHooks();
    const std::int64_t until = platform::Clock::nowMs() + layoutWaitMs;
    while (checker_) {
        QProcess* child = checker_;
        const std::int64_t now = platform::Clock::nowMs();
        if (now >= dueAt_) {
            expire();
            return;
        }
        // On the manual clock the wait takes the real time the check needs, unless a test moves
        // the clock meanwhile.
        const bool manual = platform::Clock::isManual();
        if (!manual && now >= until)
            return;
        const int slice = manual ? 5 : int(std::min(dueAt_, until) - now);
        bool moved = false;
        {
            const QSignalBlocker quiet(child);
            moved = ready_ ? child->waitForFinished(slice) : child->waitForReadyRead(slice);
        }
        heard();
        if (!moved && manual && checker_ && hooks.whileWaiting)
            hooks.whileWaiting();
    }
}

void WebView::heard()
{
    QProcess* child = checker_;
    // Nothing said past its time is taken.
    if (platform::Clock::nowMs() >= dueAt_) {
        expire();
        return;
    }
    said_ += child->readAllStandardOutput();
    if (!ready_ && said_.startsWith(layoutReady)) {
        ready_ = true;
        said_.remove(0, sizeof layoutReady - 1);
        due(layoutDeadlineMs);
        // Should the process end without reading it all, the write fails rather than ending
        // the program: the toolkit ignores SIGPIPE once it writes to a process.
        child->write(waiting_->text.toUtf8());
        child->closeWriteChannel();
    }
    // Then each file its layout read, a line each, and that it has laid the page out. The lines
    // are taken in one pass over what was heard.
    qsizetype at = 0;
    for (qsizetype end = 0; ready_ && !QByteArrayView(said_).sliced(at).startsWith(laidOut) && (end = said_.indexOf('\n', at)) >= 0; at = end + 1) {
        const QByteArrayView line = QByteArrayView(said_).sliced(at, end - at);
        heardBytes_ += line.size() + 1;
        const auto f = fileOfLine(line);
        const bool link = !f && line.startsWith("link ") && !line.sliced(5).contains(' ');
        if ((!f && !link) || ++heardLines_ > layoutFiles || heardBytes_ > layoutReportBytes) {
            settle(LayoutRun::PastItsTime);
            return;
        }
        // A link is judged here again: only one that the window's readers do not follow either
        // is named in its run log.
        if (link)
            files::existsToRead(pathOfWord(line.sliced(5).toByteArray()));
        else
            read_.append(*f);
    }
    said_.remove(0, at);
    // Other lines, longer ones, or more after its last, is no layout process of this program's.
    const qsizetype bound = !ready_ ? qsizetype(sizeof layoutReady - 1) : said_.startsWith(laidOut) ? qsizetype(sizeof laidOut - 1) : layoutLineBytes;
    if (said_.size() > bound) {
        settle(ready_ ? LayoutRun::PastItsTime : LayoutRun::NotRun);
        return;
    }
    if (child->state() != QProcess::NotRunning)
        return;
    if (!ready_) {
        if (child->error() == QProcess::FailedToStart) {
            Unstartable& failed = unstartable();
            if (failed.program != child->program())
                failed = {child->program()};
            ++failed.starts;
            failed.notBefore = platform::Clock::nowMs() + (layoutRetryMs << std::min(failed.starts - 1, layoutRetryDoublings));
        }
        settle(LayoutRun::NotRun);
        return;
    }
    const bool done = child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0 && said_ == laidOut;
    settle(done ? LayoutRun::InTime : LayoutRun::PastItsTime);
}

void WebView::expire()
{
    if (checker_)
        settle(ready_ ? LayoutRun::PastItsTime : LayoutRun::NotRun);
}

void WebView::endCheck()
{
    bound_.setEnabled(false);
    std::unique_ptr<QProcess> child(std::exchange(checker_, nullptr));
    if (!child)
        return;
    child->disconnect(this);
    // Ended and reaped here: not even a zombie is left.
    if (child->state() != QProcess::NotRunning) {
        child->kill();
        child->waitForFinished(-1);
    }
}

void WebView::settle(LayoutRun run)
{
    endCheck();
    Page page = std::move(*waiting_);
    waiting_.reset();
    // A page that was not laid out in time, or could not be laid out off the window at all, is
    // not laid out on it either.
    if (run != LayoutRun::InTime) {
        checkedInTime().remove(page.key);
        refused_ = true;
        browser_->setPlainText(run == LayoutRun::NotRun ? notCheckedNotice_ : pastLimitsNotice_);
        return;
    }
    // A file changed since its check read it is drawn as nothing, and the page is checked again
    // when it is shown next.
    QList<PageFile> read = std::exchange(read_, {});
    Confirmed confirmed = confirm(read, false);
    if (confirmed.whole)
        checkedInTime()[page.key] = std::move(read);
    else
        checkedInTime().remove(page.key);
    browser_->showPage(page.folder, root_, page.size, page.text, page.rich, std::move(confirmed.files));
    if (!page.anchor.isEmpty())
        browser_->scrollToAnchor(page.anchor);
}

void WebView::follow(const QUrl& link)
{
    if (platform::openWebAddress(link.toString(QUrl::FullyEncoded)))
        return;
    if (link.scheme().isEmpty() && link.path().isEmpty()) { // a place in the page itself
        browser_->scrollToAnchor(link.fragment());
        return;
    }
    const auto target = web::fileInside(link, QFileInfo(location_).absolutePath(), root_);
    if (!target)
        return;
    if (show(*target)) {
        // A page still in its check goes to the place once it is shown.
        if (waiting_)
            waiting_->anchor = link.fragment();
        else
            browser_->scrollToAnchor(link.fragment());
    }
    raise(LinkFollowed);
}

QString WebView::documentText() const { return browser_->toPlainText(); }

} // namespace vb
