#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "session/record_files.h"
#include "web/view.h"

int main(int argc, char** argv)
{
    // The web view lays pages out in this program started again.
    if (const auto laidOut = vb::WebView::runLayoutProcess(argc, argv))
        return *laidOut;
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    records::handDownOwnFileNames();
    // What a user keeps of their own for an installation (and what the programs the tests start
    // keep) goes below a home of the run's, never into the home of whoever runs the tests.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    ::testing::InitGoogleTest(&argc, argv);
    // Every test runs on the manual clock: time moves only when a test advances it.
    platform::Clock::useManual(true);
    return RUN_ALL_TESTS();
}
