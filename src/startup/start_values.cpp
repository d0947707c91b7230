#include "startup/start_values.h"

#include "platform/files.h"
#include "platform/value_store.h"
#include "platform/vb_units.h"
#include "session/record_files.h"
#include "session_state/codes.h"
#include "session_state/session_state.h"
#include "startup/error_report.h"

#include <QDir>
#include <QFileInfo>

double scaleFactor(double twipsPerPixel) { return twipsPerPixel / 15.0; }

void setScaleFromScreen()
{
    S().ScaleX = scaleFactor(vb::twipsPerPixelX());
    S().ScaleY = scaleFactor(vb::twipsPerPixelY());
}

QString runLogPathFor(const QString& appPath, const QDateTime& startTime)
{
    return appPath + QStringLiteral("/ksdata/") + startTime.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".txt");
}

void setStartSessionValues()
{
    auto& s = S();
    s.SetIndex = 0;
    s.DemoRunning = 0;
    s.CandidateName = codes::trimSpaces(s.sysInfo[8]);
}

bool recoverInterruptedSaves(const QString& appPath, const QString& dataDir)
{
    // The value store saves as the records do; the updater writes below the data, record and
    // picture folders as well.
    const QStringList folders{appPath, QFileInfo(platform::ValueStore::filePath()).absolutePath()};
    const QStringList trees{dataDir, appPath + QStringLiteral("/ksdata"), appPath + QStringLiteral("/examdata")};
    const QStringList notRestored = platform::recoverSaves(folders, trees);
    for (const QString& path : notRestored)
        reportFailure(QStringLiteral("startload"), runerr::PathFileAccess, runerr::text(runerr::PathFileAccess) + QStringLiteral(", not put back: ") + path);
    return !notRestored.isEmpty();
}

bool recordsCanBeKept(const QString& appPath)
{
    const QString folder = platform::resolvePath(QDir::cleanPath(records::recordDir(appPath)));
    const QFileInfo found(folder);
    return platform::fileCanBeMadeIn(found.exists() || found.isSymLink() ? folder : appPath);
}
