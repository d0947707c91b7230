#pragma once
// Reading and writing the installation's text files in tests, as the program keeps them: GBK
// with CR LF line ends.

#include "files/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace tsupport {

// Writes lines as a GBK text file with CR LF ends, making its folder.
inline void writeLines(const QString& path, const QStringList& lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(files::saveText(path, lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// Writes bytes to a file as spelled (no lookup of the case), making its folder.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Dates a file `seconds` back from now, as though it was last written then.
inline void setAge(const QString& path, qint64 seconds)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

// How an installation copied from another system may spell its names.
enum class Spelling { Lower, Upper, Mixed };

// "ksdata/288893.mxy" as it is, as "KSDATA/288893.MXY" or as "KsDaTa/288893.MxY": in mixed case
// each name starts with a capital letter and every other letter of it follows.
inline QString spelled(const QString& path, Spelling spelling)
{
    QString out = path;
    int letters = 0;
    for (QChar& c : out) {
        if (c == u'/')
            letters = 0;
        else if (c.isLetter() && spelling != Spelling::Lower)
            c = spelling == Spelling::Upper || letters++ % 2 == 0 ? c.toUpper() : c.toLower();
    }
    return out;
}

// The file's bytes; none when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tsupport
