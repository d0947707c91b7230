#include "cover/cover_files.h"

#include "files/files.h"
#include "files/installation_file.h"
#include "files/own_place.h"
#include "session_state/session_state.h"

namespace cover {

QString joinPath(const QString& dir, const QString& name)
{
    qsizetype end = dir.size();
    while (end > 0 && (dir[end - 1] == u'/' || dir[end - 1] == u'\\'))
        --end;
    return dir.left(end) + u'/' + name;
}

QString dataFile(const QString& name) { return joinPath(S().DataDir, name + QStringLiteral(".mxy")); }

namespace {
QString installedRecord(const QString& name) { return joinPath(joinPath(S().AppPath, QStringLiteral("ksdata")), name + QStringLiteral(".mxy")); }
} // namespace

QString recordFile(const QString& name) { return files::ownPlace(installedRecord(name)); }

QString announcementFile() { return installedRecord(QStringLiteral("170100")); }

std::optional<QStringList> readAnnouncement(qsizetype n, bool* anothers)
{
    const files::WholeFile whole = files::readInstallationFile(files::resolvePath(announcementFile()), files::TextFileMaxBytes, anothers,
                                                                     files::AlsoMadeBy::FirstFolderOwner);
    if (whole.status != files::ReadStatus::Read)
        return std::nullopt;
    return files::TextLines(whole.bytes).lines(0, n);
}

QString bankVersionFile() { return dataFile(QStringLiteral("288895")); }

std::optional<QString> readBankVersion(bool* anothers)
{
    const files::WholeFile whole = files::readInstallationFile(files::resolvePath(bankVersionFile()), files::TextFileMaxBytes, anothers);
    if (whole.status != files::ReadStatus::Read)
        return std::nullopt;
    return files::TextLines(whole.bytes).lines(0, 1).value(0);
}

QString sessionFile(int number)
{
    // The builder writes some of these numbers (the user's own) and reads the others from the banks.
    return files::placeFor(dataFile(QStringLiteral("2888") + twoDigits(number)), S().DataDir);
}

QString twoDigits(int n)
{
    const QString text = QStringLiteral("00") + QString::number(n);
    return text.right(2);
}

} // namespace cover
