// Lookups without regard to case, and the updater's planning, in folders of many files.
//
// LookupOtherCase against LookupExact: one name of a folder of 4 000 files, asked in another
// case than the file's against as spelled, once the folder has been listed (goal: within a few
// times the exact one).
// PlanRun: the update run's plan of a list of 1 000, 10 000 and 40 000 entries whose files are
// all missing, with 20 and 4 000 files in the data folder (goal: time linear in the entries and
// flat in the size of the folder).
// PlanMegabyteList: the plan of a list of 1 MiB, some 35 000 short entries of new files in new
// folders or in the folders there, just after the list's copy was written into the record folder
// (goal: well under a second). PlanDeepEntry: the plan of one entry of 2 000 and 10 000 nested
// folders (goal: refused at once, flat in the depth).
//
// The folders stand as an installation's do, last changed long before the lookups.

#include "files/files.h"
#include "update/update_run.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace {

// An installation whose data folder holds `files` files "L2NNNNN.MXY", with its record and picture
// folders, made once for each size.
QString installationWith(int files)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    auto& dir = made[files];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString data = dir->filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        for (int i = 0; i < files; ++i) {
            QFile f(data + QStringLiteral("/L2%1.MXY").arg(i, 5, 10, QLatin1Char('0')));
            f.open(QIODevice::WriteOnly);
        }
        QDir().mkpath(dir->filePath(QStringLiteral("ksdata")));
        QDir().mkpath(dir->filePath(QStringLiteral("examdata")));
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
        for (const char* folder : {"data", "ksdata", "examdata", "."})
            ::utimensat(AT_FDCWD, QFile::encodeName(dir->filePath(QString::fromLatin1(folder))).constData(), times, 0);
    }
    return dir->path();
}

void LookupExact(benchmark::State& state)
{
    const QString path = installationWith(4000) + QStringLiteral("/data/L201234.MXY");
    for (auto _ : state)
        benchmark::DoNotOptimize(files::resolvePath(path));
}
BENCHMARK(LookupExact)->Unit(benchmark::kMicrosecond);

void LookupOtherCase(benchmark::State& state)
{
    const QString path = installationWith(4000) + QStringLiteral("/data/l201234.mxy");
    if (files::resolvePath(path) == path)
        state.SkipWithError("not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(files::resolvePath(path));
}
BENCHMARK(LookupOtherCase)->Unit(benchmark::kMicrosecond);

void PlanRun(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const update::RunPlace place{installationWith(static_cast<int>(state.range(1))), QStringLiteral("data"), QStringLiteral("http://127.0.0.1:81"),
                                 QStringLiteral("Excel"), QStringLiteral("talvesk.exe"), false};
    QStringList lines{QStringLiteral("201601021530")};
    for (int i = 0; i < entries; ++i)
        lines << QStringLiteral("D201601021530m%1.mxy").arg(i, 6, 10, QLatin1Char('0'));
    for (auto _ : state)
        benchmark::DoNotOptimize(update::planRun(lines, place));
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(PlanRun)
    ->ArgNames({"entries", "files"})
    ->ArgsProduct({{1000, 10000, 40000}, {20, 4000}})
    ->Unit(benchmark::kMillisecond);

// The run's place in an installation as the program finds it: names looked up below it alone.
update::RunPlace placeOf(const QString& appPath)
{
    files::setLookupRoot(appPath);
    return {appPath, QStringLiteral("data"), QStringLiteral("http://127.0.0.1:81"), QStringLiteral("Excel"), QStringLiteral("talvesk.exe"), false};
}

void PlanMegabyteList(benchmark::State& state)
{
    QStringList lines{QStringLiteral("201601021530")};
    qsizetype bytes = 0;
    // New files in new folders, or in the folders there.
    const bool inNewFolders = state.range(0) != 0;
    for (int i = 0; bytes < 1024 * 1024; ++i) {
        const QString folder = inNewFolders ? QStringLiteral("sub%1\\").arg(i % 7) : QString();
        lines << QStringLiteral("%1201601021530").arg(QChar(u"DKE"[i % 3])) + folder + QStringLiteral("m%1.mxy").arg(i, 6, 10, QLatin1Char('0'));
        bytes += lines.back().size() + 2;
    }
    const update::RunPlace place = placeOf(installationWith(20));
    for (auto _ : state) {
        // The run has just written the list's copy into the record folder, as it does before the
        // question.
        state.PauseTiming();
        QFile copy(place.appPath + QStringLiteral("/ksdata/288895.mxy"));
        copy.remove();
        copy.open(QIODevice::WriteOnly);
        copy.close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(update::planRun(lines, place));
    }
    state.counters["entries"] = double(lines.size() - 1);
}
BENCHMARK(PlanMegabyteList)->ArgName("inNewFolders")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void PlanDeepEntry(benchmark::State& state)
{
    QStringList parts(static_cast<qsizetype>(state.range(0)), QStringLiteral("a"));
    parts << QStringLiteral("x.mxy");
    const QStringList lines{QStringLiteral("201601021530"), QStringLiteral("E201601021530") + parts.join(u'\\')};
    const update::RunPlace place = placeOf(installationWith(20));
    for (auto _ : state)
        benchmark::DoNotOptimize(update::planRun(lines, place));
}
BENCHMARK(PlanDeepEntry)->ArgName("levels")->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
