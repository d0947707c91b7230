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

namespace {
// The first `n` lines of the installation's own text file at `path`; nothing when it cannot be read
// or is another user's (`anothers` then set).
std::optional<QStringList> installedLines(const QString& path, qsizetype n, bool* anothers, files::AlsoMadeBy also = files::AlsoMadeBy::Nobody)
{
    const files::WholeFile whole = files::readInstallationFile(files::resolvePath(path), files::TextFileMaxBytes, anothers, also);
    if (whole.status != files::ReadStatus::Read)
        return std::nullopt;
    return files::TextLines(whole.bytes).lines(0, n);
}
} // namespace

std::optional<QStringList> readAnnouncement(qsizetype n, bool* anothers)
{
    return installedLines(announcementFile(), n, anothers, files::AlsoMadeBy::FirstFolderOwner);
}

QString bankVersionFile() { return dataFile(QStringLiteral("288895")); }

std::optional<QString> readBankVersion(bool* anothers)
{
    const std::optional<QStringList> lines = installedLines(bankVersionFile(), 1, anothers);
    return lines ? std::optional<QString>(lines->value(0)) : std::nullopt;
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
