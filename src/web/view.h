#pragma once
// The help-page engine: what a page may be and where its links lead (page.h), and the help pane
// that shows it. The pane is a control of the form toolkit, so this folder stands on the toolkit,
// the files layer, the clock and the desktop (a web address opens there); nothing below it
// includes it.
//
// The help pane: a browser of local pages, each laid out once off the window before it is shown.

#include "platform/clock.h"
#include "forms/controls.h"
#include "web/page.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QProcess;

namespace vb {

namespace detail {
class PageBrowser;

// A file the layout of a page asked for: the path that the address the engine asked for spells
// (web::referencedPath: what decides the file, and reads back the same from the process's
// report whatever the address held), the file in the browser's reach that it named (none when
// it named none) and the digest of the bytes the layout read of it (empty when it read none: a
// style sheet read before under another name, or a file past the page's budget).
struct PageFile {
    QString name;
    std::optional<QString> path;
    QByteArray digest;
};

// What the window lays out of a page's files: for each name whose file holds the bytes its
// check laid out, the path the check found, and those bytes. Any other name is nothing.
struct CheckedFiles {
    QHash<QString, QString> paths;    // by name
    QHash<QString, QByteArray> bytes; // by path
};
} // namespace detail

// A browser of local pages: shows an HTML (or text) file, bounded by web::webPageLimits. The
// folder of the page its owner opened is the browser's reach: links to pages in or below it are
// followed in the pane, and pictures and style sheets are loaded from it alone. Links to web
// pages and mail addresses go to the desktop; every other link is refused, the pane unchanged.
//
// Before a page is first shown it is laid out, whole, in a process of its own (this program
// started again with a hidden argument), and refused when that runs past its time or cannot be
// done. A page asked for while the pane is hidden is laid out once the pane is seen. The window
// lays out only the bytes that process laid out: each file its layout read (style sheets and
// pictures, however named) is read once more by the window, at the path the process found it,
// and used only when its bytes are the same. A page laid out in time is shown again at once
// while its bytes, the bytes of every file its layout read and the pane are the same, each name
// still finds the file it found and the few names that found no file still find none; otherwise
// it is laid out off the window again.
class WebView : public Control {
    Q_OBJECT
public:
    explicit WebView(vb::Container* container);
    // Shows the file at `path` (looked up without regard to case). False when it cannot be read or
    // is past the limits: the pane then shows the notice set for that case, or nothing. A page
    // whose layout off the window goes on past a moment shows once that is done (checking()).
    bool Navigate(const QString& path);
    // The page on show, or asked for last when it could not be shown.
    QString LocationURL() const { return location_; }
    QString documentText() const;
    // The notices in place of a page that cannot be read, one past the limits (or not laid out in
    // time off the window), and one that could not be laid out off the window at all (the program
    // could not be started again, or was not ready in time), which says nothing of the page.
    void setNotices(const QString& unreadable, const QString& pastLimits, const QString& notChecked);
    // Whether the page asked for last is being laid out off the window now.
    bool checking() const { return checker_ != nullptr; }

    // Raised after a link in the page has brought another page into the pane.
    std::function<void()> LinkFollowed;

    bool isWindowed() const override { return true; }
    Control* clone() const override;

    // main() hands its arguments here first. Nothing when they are not those of a process laying
    // a page out, otherwise the process's exit code.
    static std::optional<int> runLayoutProcess(int argc, char** argv);
    // Tests: the command started in place of this program to lay a page out (the arguments
    // follow it), and what is done after each few milliseconds of real time the view waits for
    // it on the manual clock (which otherwise stands still while it waits).
    static void setLayoutProcessHooks(QStringList command, std::function<void()> whileWaiting);

private:
    // A page read and measured, waiting to be laid out off the window.
    struct Page {
        QString folder, text;
        bool rich = false;
        web::MarkupSize size;
        QByteArray key; // of its verdict; the files its layout read are kept with the verdict
        QString anchor; // the place a link named in it, gone to once it is shown
    };
    // How laying a page out in a process of its own went; NotRun when the process could not be
    // started or got no further than starting, before it had the page.
    enum class LayoutRun { InTime, PastItsTime, NotRun };

    bool show(const QString& path);
    QByteArray verdictKey(const Page& page) const;
    void startCheck();
    // Waits a moment for the check on hand; it goes on with the window after that.
    void waitForCheck();
    // Takes in what the process has said or done; ends the check once that decides it.
    void heard();
    void due(int ms);
    void expire();
    void endCheck();
    void settle(LayoutRun run);
    // The program that could not be started last: how many times, and when it may be tried again.
    struct Unstartable {
        QString program;
        int starts = 0;
        std::int64_t notBefore = 0;
    };
    static Unstartable& unstartable();
    // The pages laid out off the window in time, by their verdicts' keys, with the files each
    // layout read: the same page in a pane of the same size is shown again at once, whichever
    // pane it was, while those files hold the bytes that were laid out.
    static QHash<QByteArray, QList<detail::PageFile>>& checkedInTime();
    // The files of a page whose check read them, read once more at the paths it found them, each
    // kept when its bytes are the ones laid out. Whole when every one of them is; for a page
    // shown again, only when besides each name still stands for the file it found, and each name
    // that found no file still finds none.
    struct Confirmed {
        detail::CheckedFiles files;
        bool whole = true;
    };
    Confirmed confirm(const QList<detail::PageFile>& read, bool again) const;
    void follow(const QUrl& link);

    detail::PageBrowser* browser_;
    QString location_, root_;
    QString unreadableNotice_, pastLimitsNotice_, notCheckedNotice_;
    std::optional<Page> waiting_;
    QProcess* checker_ = nullptr;
    bool ready_ = false;
    bool refused_ = false;
    QByteArray said_;
    QList<detail::PageFile> read_; // what the check on hand has said its layout read
    qsizetype heardLines_ = 0, heardBytes_ = 0; // and how much of its report was taken
    std::int64_t dueAt_ = 0;
    platform::Timer bound_;
};

} // namespace vb
