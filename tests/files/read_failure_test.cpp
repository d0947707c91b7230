/*
 * These tests check failure handling in the file readers and in several-file saves. A read-failure
 * hook makes each reader fail at the open or part-way, and each reader must then give nothing; a
 * directory in a file's place must count as a failed read as well. A commit hook refuses one named
 * path, after which saveFiles must leave every file as it was and no temporary behind. Both hooks
 * are process-wide, so the fixture clears them after each test.
 */
#include "files/files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// The ASSERT inside this void helper ends only the helper on failure, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // A missing file gives a marker instead of empty bytes, so it cannot pass for an emptied file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ReadFailureTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Both hooks are reset after every test, so a failure injected here cannot leak into later
    // tests.
    void TearDown() override
    {
        files::setReadFailureHook(nullptr);
        files::setSaveCommitHook(nullptr);
    }
};

// Every reader gives nothing when the read fails, at the open or part-way, also when the
// one-line reader already knows where the file's lines start.
TEST_F(ReadFailureTest, EveryReaderFailsAtTheOpenAndPartWay)
{
    const QString path = dir.filePath(QStringLiteral("t.mxy"));
    writeFile(path, "a\r\nb\r\nc\r\n");
    // Reading before the hook is set makes the one-line reader keep its line starts, so the
    // failure below must win over that kept knowledge.
    ASSERT_EQ(files::readLineAt(path, 2), QStringLiteral("b")); // its line starts are kept now
    ASSERT_EQ(files::lineCount(path), 3);
    for (const files::ReadFailure failure : {files::ReadFailure::AtOpen, files::ReadFailure::PartWay}) {
        QStringList asked;
        files::setReadFailureHook([&](const QString& p) {
            asked << QFileInfo(p).fileName();
            return failure;
        });
        const int f = static_cast<int>(failure);
        EXPECT_EQ(files::readLines(path), std::nullopt) << f;
        EXPECT_EQ(files::readLineAt(path, 2), std::nullopt) << f;
        EXPECT_EQ(files::lineCount(path), std::nullopt) << f;
        EXPECT_EQ(files::readBytes(path), std::nullopt) << f;
        EXPECT_FALSE(files::readTextLines(path)) << f;
        // Each of the five readers consults the hook exactly once per call, including the one-line
        // reader that already knows its line starts.
        EXPECT_EQ(asked, QStringList(5, QStringLiteral("t.mxy"))) << f;
    }
    // A hook answering None must read as if no hook were set, and must bring back the same lines
    // as before the failures.
    files::setReadFailureHook([](const QString&) { return files::ReadFailure::None; });
    EXPECT_EQ(files::readLines(path), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(files::readLineAt(path, 3), QStringLiteral("c"));
    EXPECT_EQ(files::lineCount(path), 3);
}

// A directory in the file's place opens but cannot be read: that is a failed read, not an
// empty file.
TEST_F(ReadFailureTest, ADirectoryInPlaceOfTheFileIsAFailedRead)
{
    const QString path = dir.filePath(QStringLiteral("d.mxy"));
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(files::readLines(path), std::nullopt);
    EXPECT_EQ(files::readLineAt(path, 1), std::nullopt);
    EXPECT_EQ(files::lineCount(path), std::nullopt);
    EXPECT_FALSE(files::readTextLines(path));
}

TEST_F(ReadFailureTest, SeveralFilesAreSavedAllOrNone)
{
    const QString a = dir.filePath(QStringLiteral("a.mxy"));
    const QString b = dir.filePath(QStringLiteral("b.mxy"));
    writeFile(a, "old a\r\n");
    // Mode 0640 is an uncommon mode, so the final check shows that the rewrite kept it.
    ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), 0640), 0);
    for (const QString& failing : {a, b}) {
        QStringList asked;
        files::setSaveCommitHook([&](const QString& p) {
            asked << p;
            return p != failing;
        });
        EXPECT_FALSE(files::saveFiles({{a, files::toGbk(QStringLiteral("新 a\r\n"))}, {b, "new b\r\n"}}));
        EXPECT_EQ(bytesOf(a), "old a\r\n");
        EXPECT_FALSE(QFileInfo::exists(b));
        // When a fails, only one commit is asked for, so saving stops there. When b fails, a was
        // committed first, yet a still holds its old bytes afterwards.
        EXPECT_EQ(asked.size(), failing == a ? 1 : 2);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("a.mxy")})) << "no temporary is left";

    files::setSaveCommitHook(nullptr);
    // The Chinese line is saved as GBK bytes, and a's content is compared as those same bytes.
    ASSERT_TRUE(files::saveFiles({{a, files::toGbk(QStringLiteral("新 a\r\n"))}, {b, "new b\r\n"}}));
    EXPECT_EQ(bytesOf(a), files::toGbk(QStringLiteral("新 a\r\n")));
    EXPECT_EQ(bytesOf(b), "new b\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a rewritten file keeps its mode";
}

} // namespace
