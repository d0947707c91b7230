// A record in the candidate's own folder that cannot be read is named in the run log where a
// person finds it, never by the folder held open for the run.
#include <gtest/gtest.h>

#include "files/files.h"
#include "files/own_place.h"
#include "session/record_files.h"
#include "session_state/session_state.h"
#include "support/as_user.h"
#include "support/events.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

TEST(RecordReadFailure, NamesTheRecordWhereAPersonFindsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make an installation of another user's";
    constexpr uid_t InstallationOwner = 65534;
    const tsupport::TempInstall install;
    const QString installed = install.writeLines(QStringLiteral("ksdata/288893.mxy"), {QStringLiteral("installed")});
    for (const QString& path : {install.root(), install.path(QStringLiteral("ksdata")), installed})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), InstallationOwner, InstallationOwner), 0);
    QTemporaryDir dataHome;
    ASSERT_TRUE(dataHome.isValid());
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    files::setLookupRoot(install.root());
    // Root keeps its records in a folder of its own: the installation is another user's.
    const QString record = files::ownPlace(installed);
    ASSERT_TRUE(record.startsWith(QStringLiteral("/proc/self/fd/"))) << record.toStdString();
    ASSERT_TRUE(files::saveText(record, QStringLiteral("mine\r\n")));
    const QString shown = files::shownPath(record);
    files::setReadFailureHook([&](const QString& p) { return QFileInfo(p) == QFileInfo(record) ? files::ReadFailure::AtOpen : files::ReadFailure::None; });
    // Spelled with a doubled slash, as a folder given with its own slash makes it.
    const QString doubled = QFileInfo(record).path() + QStringLiteral("//") + QFileInfo(record).fileName();
    EXPECT_FALSE(records::readRecordLinesChecked(doubled, 26, QStringLiteral("test")));
    files::setReadFailureHook(nullptr);
    files::setLookupRoot({});
    qputenv("XDG_DATA_HOME", saved);
    EXPECT_TRUE(S().ErrText.endsWith(QStringLiteral("read failed: ") + shown)) << S().ErrText.toStdString();
    EXPECT_FALSE(S().ErrText.contains(QStringLiteral("/proc/"))) << S().ErrText.toStdString();
    EXPECT_FALSE(S().ErrText.contains(QStringLiteral("//"))) << S().ErrText.toStdString();
}

} // namespace
