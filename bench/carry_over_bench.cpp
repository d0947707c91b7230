// The start's carry-over among many files other users left in a lab's record folder.
//
// A lab's ksdata/ that was open to everyone holds 10 000 files of 400 other candidates: a file at
// each of the 108 names records are saved under, and run logs ("YYYYMMDDHHMMSS.txt") for the rest;
// the system lists 60 000 accounts.
// - CandidateStart: a candidate's start, their records kept in their own folder (the folder still
//   open), against the same start in an empty ksdata/ (goal: within 4 x).
// - OwnersFirstStart: the folder's owner's first start after closing it (root in place: every
//   other user's file at a record's name set aside), against the same start in an empty ksdata/
//   (goal: within 10 x).
// Each iteration is a start as a program started anew: where the user's files lie decided again,
// and the names of the accounts looked up again. The same two, as whole starts on a copy of the
// sample installation (CandidateWholeStart, OwnersWholeFirstStart): the splash's load, with the
// carry-over and all it does before the cover, and the cover's load and show (the splash's
// 100 ms tick not waited for).
//
// The account database: the system's lookups (getpwuid_r, and the listing setpwent, getpwent,
// endpwent) are answered, while a benchmark here runs, from a list of 60 000 accounts in the
// format of /etc/passwd, read line by line from its start for each lookup as the system's own
// files database does; at any other time by the system. Needs root (the files are given to other
// users, the start runs as a candidate).

#include "cover/frm_fengmian.h"
#include "files/carry_over.h"
#include "files/files.h"
#include "files/own_judge.h"
#include "files/own_place.h"
#include "files/value_store.h"
#include "forms/forms.h"
#include "session_state/session_state.h"
#include "startup/frm_start.h"
#include "startup/error_report.h"
#include "startup/start_values.h"
#include "support/as_user.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Accounts = 60000;
constexpr uid_t FirstAccount = 100000;
constexpr int Owners = 400;
constexpr uid_t Candidate = FirstAccount + Accounts - 1; // the last account listed

std::atomic<bool> fakeAccounts{false};

// The account list, one line an account: root first, the candidate last.
const QByteArray& accountList()
{
    static const QByteArray list = [] {
        QByteArray text = "root:x:0:0:root:/root:/bin/bash\n";
        text.reserve(Accounts * 48);
        for (int i = 0; i < Accounts; ++i) {
            const QByteArray n = QByteArray::number(FirstAccount + uid_t(i));
            text += "user" + n + ":x:" + n + ':' + n + "::/home/user" + n + ":/bin/sh\n";
        }
        return text;
    }();
    return list;
}

FILE* openList() { return ::fmemopen(const_cast<char*>(accountList().constData()), size_t(accountList().size()), "r"); }

FILE*& listing()
{
    static FILE* file = nullptr;
    return file;
}

template<typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// The system's account lookups, answered from the list above while a benchmark here runs.
extern "C" {

int getpwuid_r(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** found)
{
    if (!fakeAccounts)
        return real<int (*)(uid_t, passwd*, char*, size_t, passwd**)>("getpwuid_r")(uid, entry, buffer, size, found);
    *found = nullptr;
    FILE* file = openList();
    if (!file)
        return errno;
    int status = 0;
    passwd* read = nullptr;
    while ((status = ::fgetpwent_r(file, entry, buffer, size, &read)) == 0)
        if (read->pw_uid == uid) {
            *found = read;
            break;
        }
    ::fclose(file);
    return status == ENOENT ? 0 : status;
}

void setpwent()
{
    if (!fakeAccounts)
        return real<void (*)()>("setpwent")();
    if (listing())
        ::fclose(listing());
    listing() = openList();
}

passwd* getpwent()
{
    if (!fakeAccounts)
        return real<passwd* (*)()>("getpwent")();
    static passwd entry;
    static char buffer[1024];
    passwd* read = nullptr;
    if (!listing())
        setpwent();
    const int status = listing() ? ::fgetpwent_r(listing(), &entry, buffer, sizeof buffer, &read) : ENOENT;
    errno = status == ENOENT ? 0 : status;
    return status == 0 ? read : nullptr;
}

void endpwent()
{
    if (!fakeAccounts)
        return real<void (*)()>("endpwent")();
    if (listing())
        ::fclose(listing());
    listing() = nullptr;
}

} // extern "C"

namespace {

// A root installation with a record folder of `count` files of other users; with `sample`, a copy
// of the sample installation.
class Lab {
public:
    explicit Lab(int count, bool sample = false) : count_(count)
    {
        for (const char* folder : {"ksdata", "excel", "examdata"})
            QDir().mkpath(dir_.filePath(QString::fromLatin1(folder)));
        if (sample) {
            const QDir from(QStringLiteral(TALVESK_SAMPLE_DIR));
            for (const QString& folder : {QStringLiteral("data"), QStringLiteral("examdata")}) {
                QDir().mkpath(dir_.filePath(folder));
                for (const QString& f : QDir(from.filePath(folder)).entryList(QDir::Files))
                    QFile::copy(from.filePath(folder + u'/' + f), dir_.filePath(folder + u'/' + f));
            }
            for (const QString& f : from.entryList({QStringLiteral("*.CUR"), QStringLiteral("sMenu.sys"), QStringLiteral("ver.txt")}, QDir::Files))
                QFile::copy(from.filePath(f), dir_.filePath(f));
        }
        tsupport::installAsRoot(dir_.path());
        ::chmod(QFile::encodeName(homes_.path()).constData(), 0755);
        fill();
    }

    QString root() const { return dir_.path(); }
    QString ksdata() const { return dir_.filePath(QStringLiteral("ksdata")); }
    QString home(uid_t uid) const { return tsupport::makeHome(homes_.path(), uid, uid); }

    // Empties the record folder and puts the other users' files in it again.
    void fill() const
    {
        QDir(ksdata()).removeRecursively();
        QDir().mkpath(ksdata());
        QStringList names;
        for (int n = 182400; n <= 182499; ++n)
            names << QStringLiteral("%1.mxy").arg(n);
        for (const char* n : {"288893", "288862", "288872", "288863", "288873", "288892", "288891", "288890"})
            names << QLatin1String(n) + QStringLiteral(".mxy");
        for (int i = 0; names.size() < count_; ++i)
            names << QStringLiteral("202603%1.txt").arg(i, 8, 10, QLatin1Char('0'));
        names = names.mid(0, count_);
        for (int i = 0; i < names.size(); ++i) {
            const int fd = ::open(QFile::encodeName(ksdata() + u'/' + names[i]).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            (void)!::write(fd, "0101\r\n", 6);
            // The owners spread over the account list, as a lab's candidates are.
            const uid_t owner = FirstAccount + uid_t((i % Owners) * (Accounts / Owners));
            (void)!::fchown(fd, owner, owner);
            ::close(fd);
        }
    }
    void folderMode(mode_t mode) const { ::chmod(QFile::encodeName(ksdata()).constData(), mode); }

private:
    QTemporaryDir dir_;
    QTemporaryDir homes_;
    int count_;
};

// A start's carry-over as `uid`'s program started anew, its run log's entries held and dropped.
void startAs(const Lab& lab, uid_t uid)
{
    const tsupport::AsUser user(uid, uid, lab.home(uid));
    files::setLookupRoot({});
    files::ownPlace(QStringLiteral("/"));
    files::setLookupRoot(lab.root());
    files::detail::setAccountListHook({});
    S().RunLogPath.clear();
    holdRunLogEntries();
    QString box;
    benchmark::DoNotOptimize(carryOverOwnRecords(S().DataDir, &box));
    startRunLog({});
}

// The whole start of `uid`'s program started anew, as far as the cover shown; then closed.
void wholeStartAs(const Lab& lab, uid_t uid)
{
    const tsupport::AsUser user(uid, uid, lab.home(uid));
    files::setLookupRoot({});
    files::ownPlace(QStringLiteral("/"));
    files::setLookupRoot(lab.root());
    files::detail::setAccountListHook({});
    files::ValueStore::setFilePathOverride(lab.home(uid) + QStringLiteral("/registry.ini"));
    S().RunLogPath.clear();
    S().AppPath = lab.root();
    benchmark::DoNotOptimize(&frmStart());
    frmFengmian().Show();
    vb::Forms::unloadAll();
    S().RunLogPath.clear();
    files::ValueStore::setFilePathOverride({});
}

void CandidateWholeStart(benchmark::State& state)
{
    if (!tsupport::AsUser::possible()) {
        state.SkipWithError("needs root");
        return;
    }
    const Lab lab(int(state.range(0)), true);
    lab.folderMode(01777);
    fakeAccounts = true;
    for (auto _ : state)
        wholeStartAs(lab, Candidate);
    fakeAccounts = false;
    files::setLookupRoot({});
}
BENCHMARK(CandidateWholeStart)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CandidateWholeStart)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void OwnersWholeFirstStart(benchmark::State& state)
{
    if (!tsupport::AsUser::possible()) {
        state.SkipWithError("needs root");
        return;
    }
    const Lab lab(int(state.range(0)), true);
    fakeAccounts = true;
    for (auto _ : state) {
        state.PauseTiming();
        lab.fill();
        lab.folderMode(0755);
        state.ResumeTiming();
        wholeStartAs(lab, 0);
    }
    fakeAccounts = false;
    files::setLookupRoot({});
}
BENCHMARK(OwnersWholeFirstStart)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(OwnersWholeFirstStart)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void setUpSession(const Lab& lab)
{
    S().AppPath = lab.root();
    S().DataDir = lab.root() + QStringLiteral("/excel/");
}

void CandidateStart(benchmark::State& state)
{
    if (!tsupport::AsUser::possible()) {
        state.SkipWithError("needs root");
        return;
    }
    const Lab lab(int(state.range(0)));
    lab.folderMode(01777);
    setUpSession(lab);
    fakeAccounts = true;
    for (auto _ : state)
        startAs(lab, Candidate);
    fakeAccounts = false;
    files::setLookupRoot({});
}
BENCHMARK(CandidateStart)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(CandidateStart)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void OwnersFirstStart(benchmark::State& state)
{
    if (!tsupport::AsUser::possible()) {
        state.SkipWithError("needs root");
        return;
    }
    const Lab lab(int(state.range(0)));
    setUpSession(lab);
    fakeAccounts = true;
    for (auto _ : state) {
        state.PauseTiming();
        lab.fill();
        lab.folderMode(0755); // closed: root's alone
        state.ResumeTiming();
        startAs(lab, 0);
    }
    fakeAccounts = false;
    files::setLookupRoot({});
}
BENCHMARK(OwnersFirstStart)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(OwnersFirstStart)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
