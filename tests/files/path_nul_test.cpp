// A path holding U+0000 never reaches the system, where it would end at the NUL: "qt.conf", U+0000,
// "/x.mxy" would read or rewrite the installation's "qt.conf". Every file service refuses it, on a
// real file system.

#include "support/events.h"
#include "support/http_server.h"
#include "support/text_files.h"

#include "net/download.h"
#include "files/files.h"
#include "forms/picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

// Each writer is tried against every path below. After each attempt, the writer must report
// failure, leave qt.conf with its exact bytes and leave the root's listing unchanged, so the
// failing writer is named by its label.
TEST(PathNul, APathHoldingNulWritesNothing)
{
    tsupport::TempInstall install;
    // The server really serves a body for /f.rar, so a refused download comes from the path and
    // not from a missing source.
    testsupport::LoopbackHttpServer server;
    server.route(QStringLiteral("/f.rar"), 200, "served\r\n");
    const QString existing = install.writeBytes(QStringLiteral("qt.conf"), "[Paths]\r\n");
    // Hidden entries are listed too, so a dot-file or temporary left behind by a refused write
    // counts as a change.
    const QStringList before = QDir(install.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QString nul(QChar(u'\0'));
    // Each entry reduces its writer's result to a bool, where true means it wrote. A group save
    // counts as written for any outcome other than NotSaved.
    const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> writes = {
        {"saveText", [](const QString& p) { return files::saveText(p, QStringLiteral("text\r\n")); }},
        {"saveBytes", [](const QString& p) { return files::saveBytes(p, "bytes\r\n"); }},
        {"saveFiles", [](const QString& p) { return files::saveFiles({{p, "files\r\n"}}); }},
        {"saveGroup, removed", [](const QString& p) { return files::saveGroup({{p, std::nullopt}}) != files::GroupSave::NotSaved; }},
        {"saveGroup of two", [&install](const QString& p) {
             // Only the second member of this group holds a NUL. Since the root's listing must
             // stay unchanged, other.mxy must not appear either, so one refused member keeps its
             // valid neighbour from being written.
             const std::vector<files::GroupFile> group{{install.path(QStringLiteral("other.mxy")), QByteArray("other\r\n")}, {p, std::nullopt}};
             return files::saveGroup(group) != files::GroupSave::NotSaved;
         }},
        {"appendText", [](const QString& p) { return files::appendText(p, QStringLiteral("log\r\n")); }},
        {"FileRewrite", [](const QString& p) {
             files::FileRewrite r(p);
             // The && chain stops at the first false, so a refused open returns false without
             // write or commit being called.
             return r.open() && r.write("rewrite\r\n") > 0 && r.commit();
         }},
        {"downloadToFile", [&server](const QString& p) {
             return static_cast<bool>(net::downloadToFile(QUrl(server.baseUrl() + QStringLiteral("/f.rar")), p, 1 << 20));
         }},
    };
    // The three paths differ in what they would reach if cut at the NUL: qt.conf taken as a
    // folder, a new folder named fresh, and qt.conf itself.
    for (const QString& path : {existing + nul + QStringLiteral("/x.mxy"), install.path(QStringLiteral("fresh")) + nul + QStringLiteral("/x.mxy"),
                                existing + nul}) {
        for (const auto& [what, write] : writes) {
            EXPECT_FALSE(write(path)) << what;
            EXPECT_EQ(tsupport::fileBytes(existing), "[Paths]\r\n") << what;
            EXPECT_EQ(QDir(install.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before) << what;
        }
    }
}

TEST(PathNul, APathHoldingNulReadsNothing)
{
    tsupport::TempInstall install;
    // One text file and one 4 by 3 picture give the plain readers and the picture loaders
    // something real to reach if the NUL were dropped.
    const QString text = install.writeLines(QStringLiteral("data/288891.mxy"), {QStringLiteral("01")});
    const QString face = install.writePicture(QStringLiteral("data/l20051.mxy"), {4, 3});
    const QString nul(QChar(u'\0'));
    // Both tails end the real path at the NUL: one alone, one followed by a path below it.
    for (const QString& tail : {nul, nul + QStringLiteral("/x.mxy")}) {
        EXPECT_EQ(files::readBytes(text + tail), std::nullopt);
        EXPECT_EQ(files::readLines(text + tail), std::nullopt);
        EXPECT_EQ(files::readLineAt(text + tail, 1), std::nullopt);
        EXPECT_EQ(files::lineCount(text + tail), std::nullopt);
        EXPECT_EQ(files::fileVersion(text + tail), std::nullopt);
        vb::Error err;
        EXPECT_FALSE(vb::LoadPicture(face + tail, &err));
        // The picture loaders report a NUL path with the same error number as a missing file.
        EXPECT_EQ(err.number, vb::errFileNotFound);
        EXPECT_FALSE(vb::CheckPicture(face + tail, &err));
        EXPECT_EQ(err.number, vb::errFileNotFound);
    }
}
