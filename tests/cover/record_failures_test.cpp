// What keeps the candidate's records when files fail. A record file that exists but cannot be
// read is never rewritten, and neither is any file whose new text would be computed from it,
// whichever path rewrites it (every kind of session end, the score report, the cover build,
// clearing a list, generating and deleting a random paper); the run log names the file whose
// read failed. A list and its flags are written both or neither. Generating or deleting a random
// paper changes every record or none. A session whose files cannot be written does not start.
// And every writer keeps to the installation's own spelling of its folders and files.
#include "cover_fixture.h"
#include "support/session_questions.h"

#include "controls/frm_qvmsgbox.h"
#include "cover/list_practice.h"
#include "cover/frm_fengmian.h"
#include "forms/forms.h"
#include "files/installation_file.h"
#include "forms/msgbox.h"
#include "session/frm_chengji.h"
#include "session/frm_logon.h"
#include "session/frm_tm.h"
#include "simwindow/frm_main.h"
#include "session/record_files.h"
#include "support/events.h"

#include "startup/error_report.h"
#include "startup/start_values.h"
#include "support/as_user.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace covertest;
using vb::Forms;

namespace {

class RecordsTest : public InstallationTest {
protected:
    void SetUp() override
    {
        InstallationTest::SetUp();
        writePapersAndUnits();

        writeLines(record(QStringLiteral("288893")), {QStringLiteral("TTTTFFFFFFFFFFF"), QStringLiteral("TTFFFFFFFFFFFFF"),
                                                      QStringLiteral("FFFFFFFFFFFFFFF")});
        writeLines(record(QStringLiteral("288862")), {QStringLiteral("0101010201030104")});
        writeLines(record(QStringLiteral("288872")), {QStringLiteral("TTFT")});
        writeLines(record(QStringLiteral("288863")), {QStringLiteral("0202020302040205")});
        writeLines(record(QStringLiteral("288873")), {QStringLiteral("TFTF")});
        writeLines(record(QStringLiteral("182402")), {QStringLiteral("01010102")});
        QStringList history;
        for (int k = 1; k <= 90; ++k)
            history << QStringLiteral("h%1").arg(k);
        writeLines(record(QStringLiteral("288892")), history);
        writeLines(record(QStringLiteral("288891")), {paper(1, 1), paper(1, 2), paper(1, 3)});
        for (int slot : {20, 21, 22})
            writeLines(record(QStringLiteral("1824%1").arg(slot)), {QStringLiteral("01%1").arg(slot - 19, 2, 10, QChar('0'))});

        messages.clear();
        vb::setModalResponder([this](vb::Form& f) {
            if (auto* box = qobject_cast<FrmQVMSGBOX*>(&f)) {
                messages << box->LblTitle->Caption() + u'|' + box->LblPrompt->Caption().trimmed();
                S().MsgBoxResult = 1;
            }
            vb::Unload(f);
        });
        vb::setMsgBoxResponder([this](const QString& prompt, int, const QString&) {
            messages << prompt;
            return vb::vbOK;
        });
    }
    void TearDown() override
    {
        files::setReadFailureHook(nullptr);
        files::setSaveCommitHook(nullptr);
        Forms::unloadAll();
        vb::setModalResponder({});
        vb::setMsgBoxResponder({});
        InstallationTest::TearDown();
    }
    // Every record file with its bytes (the run log left out), one a line.
    std::string recordFiles() const
    {
        std::string out;
        const QDir dir(QFileInfo(record(QStringLiteral("x"))).absolutePath());
        for (const QString& name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (name != QStringLiteral("run.txt"))
                out += name.toStdString() + ": " + fileBytes(dir.filePath(name)).toPercentEncoding().toStdString() + "\n";
        return out;
    }
    QStringList messages;
};

void sessionEnd() { records::writeSessionEnd(S()); }

// Fixed paper 3 handed in: question 1 marked and wrong, the others right.
void handIn()
{
    SessionState& s = S();
    s.SessionKind = 0;
    s.SetIndex = 2;
    s.PaperNo = 2;
    s.QuestionCount = 40;
    s.ExamStartTime = QStringLiteral("2026-12-10 09:00:00");
    for (int i = 1; i <= 40; ++i) {
        s.QuestionId[static_cast<std::size_t>(i)] = 2 * 100 + (i - 1) % 15 + 1;
        s.QuestionState[static_cast<std::size_t>(i)] = i == 1 ? 2 : 5;
    }
    frmChengji().Show();
}

FrmFengmian& coverPage()
{
    FrmFengmian& f = frmFengmian();
    f.Show();
    return f;
}

// 随机组卷 through the papers panel.
void generatePaper()
{
    FrmFengmian& f = coverPage();
    f.ClickBotn_Click(17);
    f.ClickBotn_Click(30);
    f.ClickBotn_Click(21);
}

// The papers panel's deletion of the first random paper; `counted` as the panel's build counted them.
void removeFirstPaper(std::optional<int> counted = std::nullopt)
{
    FrmFengmian& f = coverPage();
    f.ClickBotn_Click(17);
    f.ClickBotn_Click(31);
    if (counted)
        f.RandomPaperCount = *counted;
    f.LblShiJuanDel_Click(20);
}

struct Row {
    const char* unreadable;            // the record file whose read fails
    const char* path;                  // what rewrites it
    std::function<void()> run;
    std::vector<const char*> kept;     // the files that keep their version
};

const QString Fav = QStringLiteral("288862"), FavFlags = QStringLiteral("288872"), Wrong = QStringLiteral("288863"),
              WrongFlags = QStringLiteral("288873"), Units = QStringLiteral("288893"), History = QStringLiteral("288892"),
              Papers = QStringLiteral("288891");

std::vector<Row> rows()
{
    const auto unitPractice = [] {
        S().SetIndex = 0;
        tsupport::setSessionQuestions(20, {{1, 4}, {2, 6}, {3, 0}});
        sessionEnd();
    };
    const auto notLearned = [] {
        S().PaperNo = 1;
        tsupport::setSessionQuestions(6, {{103, 4}, {105, 2}});
        sessionEnd();
    };
    const auto favouritesAll = [] {
        tsupport::setSessionQuestions(9, {{101, 4}, {102, 0}, {103, 6}, {104, 2}});
        sessionEnd();
    };
    const auto wrongNotReviewed = [] {
        tsupport::setSessionQuestions(13, {{202, 4}, {204, 0}});
        sessionEnd();
    };
    const auto paperReview = [] {
        S().PaperNo = 2;
        tsupport::setSessionQuestions(2, {{101, 4}, {102, 0}});
        records::pruneReviewedPaper(S().AppPath, 2, records::sessionQuestions(S()));
    };
    const auto build = [] { coverPage(); };
    const auto clearFavourites = [] { coverPage().ClickBotn_Click(23); };
    const auto clearWrong = [] { coverPage().ClickBotn_Click(25); };
    const auto generate = [] { generatePaper(); };
    // As the build counted them from a list that could still be read.
    const auto remove = [] { removeFirstPaper(3); };
    const std::vector<const char*> randomRecords = {"288891", "288892", "182420", "182421", "182422", "182423"};
    return {
        {"288893", "unit practice end", unitPractice, {"288893"}},
        {"288893", "not-yet-learned end", notLearned, {"288893"}},
        {"288862", "unit practice end", unitPractice, {"288862", "288872"}},
        {"288872", "unit practice end", unitPractice, {"288862", "288872"}},
        {"288862", "favourites end", favouritesAll, {"288862", "288872"}},
        {"288872", "favourites end", favouritesAll, {"288862", "288872"}},
        {"288863", "wrong-list end", wrongNotReviewed, {"288873"}},
        {"288873", "wrong-list end", wrongNotReviewed, {"288873"}},
        {"182402", "paper review end", paperReview, {"182402"}},
        {"288862", "score report", handIn, {"288862", "288872"}},
        {"288872", "score report", handIn, {"288862", "288872"}},
        {"288863", "score report", handIn, {"288863", "288873"}},
        {"288873", "score report", handIn, {"288863", "288873"}},
        {"288892", "score report", handIn, {"288892"}},
        {"288893", "cover build", build, {"288893"}},
        {"288872", "cover build", build, {"288872"}},
        {"288862", "clearing", clearFavourites, {"288862", "288872"}},
        {"288872", "clearing", clearFavourites, {"288862", "288872"}},
        {"288863", "clearing", clearWrong, {"288863", "288873"}},
        {"288873", "clearing", clearWrong, {"288863", "288873"}},
        {"288891", "generation", generate, randomRecords},
        {"288892", "generation", generate, randomRecords},
        {"182421", "generation", generate, randomRecords},
        {"288891", "deletion", remove, randomRecords},
        {"288892", "deletion", remove, randomRecords},
        {"182421", "deletion", remove, randomRecords},
    };
}

} // namespace

TEST_F(RecordsTest, AnUnreadableRecordAndWhatFollowsFromItKeepTheirBytes)
{
    // A read fails at the open or part-way; a record larger than any the program writes (its
    // own lines, then line feeds past the bound) is not read at all.
    const struct {
        const char* how;
        std::optional<files::ReadFailure> failure;
    } ways[] = {{"at the open", files::ReadFailure::AtOpen}, {"part-way", files::ReadFailure::PartWay}, {"too large", std::nullopt}};
    for (const Row& row : rows()) {
        for (const auto& way : ways) {
            TearDown();
            QDir(record(QString()).section(u'/', 0, -2)).removeRecursively();
            SetUp();
            const QString name = QString::fromLatin1(row.unreadable);
            const QString target = QFileInfo(record(name)).absoluteFilePath();
            if (!way.failure) {
                QFile f(target);
                ASSERT_TRUE(f.open(QIODevice::Append));
                ASSERT_TRUE(f.write(QByteArray(records::RecordMaxBytes + 1 - f.size(), '\n')) > 0);
            }
            std::map<QString, std::optional<files::FileVersion>> before;
            for (const char* k : row.kept)
                before[k] = files::fileVersion(record(QString::fromLatin1(k)));
            files::setReadFailureHook([&](const QString& p) {
                return QFileInfo(p).absoluteFilePath() == target ? way.failure.value_or(files::ReadFailure::None) : files::ReadFailure::None;
            });
            row.run();
            files::setReadFailureHook(nullptr);
            const std::string what = std::string(row.unreadable) + " unreadable " + way.how + ", " + row.path;
            for (const auto& [k, version] : before)
                EXPECT_EQ(files::fileVersion(record(k)), version) << what << ": " << k.toStdString() << " rewritten";
            EXPECT_TRUE(log().contains(QStringLiteral("read failed: ") + QDir::cleanPath(record(name))))
                << what << ": the log does not name the failed read\n" << log().toStdString();
        }
    }
}

// A link another user planted at a record's name (a record folder that a lab's accounts share)
// reads as no record, whatever then writes that record: the candidate's own record takes its
// place, no file of the installation ever holds a byte of the file it pointed at, and that file
// stays as it was. The run log names the link and whose it is.
TEST_F(RecordsTest, ALinkAnotherUserPlantedAtARecordsNameReadsAsNoRecord)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    const QByteArray privateText = "private line one\r\nprivate line two\r\nprivate line three\r\n";
    for (const Row& row : rows()) {
        TearDown();
        QDir(record(QString()).section(u'/', 0, -2)).removeRecursively();
        SetUp();
        const QString secret = QFileInfo(record(QString())).absolutePath() + QStringLiteral("/../secret.txt");
        tsupport::writeBytes(secret, privateText);
        ::chmod(QFile::encodeName(secret).constData(), 0600);
        const QString planted = record(QString::fromLatin1(row.unreadable));
        const QByteArray link = QFile::encodeName(planted);
        QFile::remove(planted);
        ASSERT_EQ(::symlink(QFile::encodeName(secret).constData(), link.constData()), 0);
        ASSERT_EQ(::lchown(link.constData(), 65534, 65534), 0);
        files::setRefusedLinkObserver(noteLinkNotFollowed);
        row.run();
        files::setRefusedLinkObserver({});
        const std::string what = std::string(row.unreadable) + " planted, " + row.path;
        QDirIterator files(QFileInfo(secret).absolutePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (QFileInfo(path) != QFileInfo(secret)) {
                EXPECT_FALSE(fileBytes(path).contains("private")) << what << ": in " << path.toStdString();
            }
        }
        EXPECT_EQ(fileBytes(secret), privateText) << what;
        // The progress read through it is no record yet: its units are not learned, and the
        // cover's fitting saves the candidate's own in the link's place.
        if (QString::fromLatin1(row.unreadable) == Units && std::string(row.path) == "cover build") {
            EXPECT_TRUE(QFileInfo(planted).isFile() && !QFileInfo(planted).isSymLink());
            EXPECT_TRUE(fileBytes(planted).startsWith("FFFFFFFFFFFFFFF\r\n")) << fileBytes(planted).toStdString();
            // The log is in GBK: its ASCII is what is looked for.
            const QString logged = log();
            const qsizetype at = logged.indexOf(QDir::cleanPath(planted));
            EXPECT_TRUE(at >= 0 && logged.indexOf(QStringLiteral("%1(65534)").arg(files::accountName(65534)), at) > at)
                << "the log does not name the link and whose it is\n" << logged.toStdString();
        }
    }
}

// With either save of a list and its flags failing, both keep their old bytes: flags never shift
// onto other entries.
TEST_F(RecordsTest, AListAndItsFlagsAreWrittenBothOrNeither)
{
    const struct {
        const char* path;
        std::function<void()> run;
        std::vector<std::pair<const char*, const char*>> pairs; // list and flags it writes
    } cases[] = {
        // 0002 is marked and joins; 0101 is unmarked and leaves with its flag.
        {"unit practice end", [] { S().SetIndex = 0; tsupport::setSessionQuestions(20, {{1, 4}, {2, 6}, {101, 0}}); sessionEnd(); }, {{"288862", "288872"}}},
        {"score report", handIn, {{"288862", "288872"}, {"288863", "288873"}}},
        {"clearing favourites", [] { coverPage().ClickBotn_Click(23); }, {{"288862", "288872"}}},
        {"clearing wrong questions", [] { coverPage().ClickBotn_Click(25); }, {{"288863", "288873"}}},
    };
    for (const auto& c : cases) {
        for (const auto& [list, flags] : c.pairs) {
            for (const char* failing : {list, flags}) {
                TearDown();
                QDir(QFileInfo(record(QStringLiteral("x"))).absolutePath()).removeRecursively();
                SetUp();
                const QByteArray listBefore = fileBytes(record(QString::fromLatin1(list)));
                const QByteArray flagsBefore = fileBytes(record(QString::fromLatin1(flags)));
                const QString failingName = QString::fromLatin1(failing) + QStringLiteral(".mxy");
                files::setSaveCommitHook([&](const QString& p) { return QFileInfo(p).fileName() != failingName; });
                c.run();
                files::setSaveCommitHook(nullptr);
                const std::string what = std::string(c.path) + ", the save of " + failing + " failing";
                EXPECT_EQ(fileBytes(record(QString::fromLatin1(list))), listBefore) << what;
                EXPECT_EQ(fileBytes(record(QString::fromLatin1(flags))), flagsBefore) << what;
            }
        }
    }
    // The same paths with nothing failing change the lists, so the rows above test something.
    TearDown();
    SetUp();
    S().SetIndex = 0;
    tsupport::setSessionQuestions(20, {{1, 4}, {2, 6}, {101, 0}});
    sessionEnd();
    EXPECT_EQ(fileBytes(record(Fav)), "0102010301040002\r\n");
    EXPECT_EQ(fileBytes(record(FavFlags)), "TFTF\r\n");
}

// Generation and deletion with one record write failing, whichever: every record file as it
// was, none created, the candidate told, no exam started. The new paper's session is written
// before any record moves.
TEST_F(RecordsTest, RandomPapersMoveAllOrNothing)
{
    // The cover is built first: its build fits the progress file.
    const auto generate = [] {
        frmFengmian().ClickBotn_Click(30);
        frmFengmian().ClickBotn_Click(21);
    };
    const auto remove = [] {
        frmFengmian().ClickBotn_Click(31);
        frmFengmian().LblShiJuanDel_Click(20);
    };
    const struct {
        const char* path;
        std::function<void()> run;
        int recordWrites;
        QString notice;
    } cases[] = {
        {"generation", generate, 6, QStringLiteral("随机组卷|记录文件无法写入，没有生成随机试卷，记录没有改变。")},
        {"deletion", remove, 4, QStringLiteral("删除试卷|记录文件无法写入，试卷没有删除，记录没有改变。")},
    };
    for (const auto& c : cases) {
        for (int failing = 1; failing <= c.recordWrites; ++failing) {
            TearDown();
            QDir(QFileInfo(record(QStringLiteral("x"))).absolutePath()).removeRecursively();
            SetUp();
            coverPage().ClickBotn_Click(17);
            const std::string before = recordFiles();
            QStringList saves;
            int recordSaves = 0;
            files::setSaveCommitHook([&](const QString& p) {
                saves << QFileInfo(p).fileName();
                return !(p.contains(QStringLiteral("/ksdata/")) && ++recordSaves == failing);
            });
            c.run();
            files::setSaveCommitHook(nullptr);
            const std::string what = std::string(c.path) + ", record write " + std::to_string(failing) + " failing";
            EXPECT_EQ(recordFiles(), before) << what << "; saves: " << saves.join(u' ').toStdString();
            EXPECT_EQ(messages.value(messages.size() - 1), c.notice) << what; // after the deletion's confirmation
            EXPECT_FALSE(Forms::isLoaded<FrmLogon>()) << what;
            EXPECT_TRUE(Forms::isLoaded<FrmFengmian>()) << what;
            if (std::string(c.path) == "generation") {
                EXPECT_EQ(saves.mid(0, 2), (QStringList{QStringLiteral("288819.mxy"), QStringLiteral("288869.mxy")})) << what;
            }
        }
    }

    // A generation whose session cannot be written moves nothing and starts nothing.
    TearDown();
    SetUp();
    coverPage().ClickBotn_Click(17);
    const std::string before = recordFiles();
    files::setSaveCommitHook([](const QString& p) { return !p.endsWith(QStringLiteral("288869.mxy")); });
    generate();
    EXPECT_EQ(recordFiles(), before);
    EXPECT_FALSE(Forms::isLoaded<FrmLogon>());
    EXPECT_EQ(messages.size(), 1);
}

// A launch whose session files cannot be written, by a failing save or a folder in place of the
// question file (which the save refuses even as root), or read back, is no launch: a message
// that names the session for what it is, the cover stays, no session window comes and no record
// changes.
TEST_F(RecordsTest, ASessionWhoseFilesFailDoesNotStart)
{
    const QString practiceUnwritten = QStringLiteral("本次练习的题目文件无法写入，请检查磁盘空间和文件夹权限后再试。");
    const QString examUnwritten = QStringLiteral("本次考试的题目文件无法写入，请检查磁盘空间和文件夹权限后再试。");
    const QString examUnread = QStringLiteral("本次考试的题目文件无法读取，请重新安装题库后再试。");
    const QString practiceUnread = QStringLiteral("本次练习的题目文件无法读取，请重新安装题库后再试。");
    const auto failingSave = [](const char* name) {
        return [name] { files::setSaveCommitHook([name](const QString& p) { return !p.endsWith(QString::fromLatin1(name)); }); };
    };
    const auto failingRead = [this](const char* name) {
        return [this, name] {
            const QString target = QFileInfo(data(QString::fromLatin1(name))).absoluteFilePath();
            files::setReadFailureHook([target](const QString& p) {
                return QFileInfo(p).absoluteFilePath() == target ? files::ReadFailure::AtOpen : files::ReadFailure::None;
            });
        };
    };
    const struct {
        const char* what;
        std::function<void()> fail;
        std::function<void()> start;
        QString message;
    } cases[] = {
        {"favourites practice, the step file's save failing", failingSave("288819.mxy"), [] { frmFengmian().ClickBotn_Click(22); },
         practiceUnwritten},
        {"fixed paper 2, a folder in place of its question file", [this] { QDir().mkpath(data(QStringLiteral("288851"))); },
         [] { frmFengmian().ClickBotn_Click(71); }, examUnwritten},
        {"a paper's wrong questions, the question file's save failing", failingSave("288869.mxy"),
         [] { frmFengmian().LblShiJuanCCC_Click(2); }, practiceUnwritten},
        {"a new random paper, its question file's save failing", failingSave("288869.mxy"), generatePaper, examUnwritten},
        {"fixed paper 2, its question file unreadable", failingRead("288851"), [] { frmFengmian().ClickBotn_Click(71); }, examUnread},
        {"favourites practice, its question file unreadable", failingRead("288869"), [] { frmFengmian().ClickBotn_Click(22); },
         practiceUnread},
    };
    for (const auto& c : cases) {
        TearDown();
        QDir(QFileInfo(record(QStringLiteral("x"))).absolutePath()).removeRecursively();
        QDir(data(QStringLiteral("288851"))).removeRecursively(); // put there by an earlier case
        SetUp();
        coverPage();
        const std::string before = recordFiles();
        c.fail();
        c.start();
        files::setSaveCommitHook(nullptr);
        files::setReadFailureHook(nullptr);
        EXPECT_EQ(messages, QStringList{c.message}) << c.what;
        EXPECT_TRUE(Forms::isLoaded<FrmFengmian>()) << c.what;
        EXPECT_FALSE(Forms::isLoaded<FrmLogon>()) << c.what;
        EXPECT_FALSE(Forms::isLoaded<FrmTm>()) << c.what;
        EXPECT_EQ(recordFiles(), before) << c.what;
    }
}

// A session's files are built anew for every session: one of the user's own left read-only (as
// an earlier version left them) is replaced by the next build as any other, also for a user
// other than root, whom the modes bind; another user's read-only file there is kept, and the
// session does not start.
TEST_F(RecordsTest, AReadOnlySessionFileOfTheUsersOwnIsReplacedByTheNextBuild)
{
    constexpr uid_t Owner = 65534, Other = 65533;
    const QString examUnwritten = QStringLiteral("本次考试的题目文件无法写入，请检查磁盘空间和文件夹权限后再试。");
    const struct {
        const char* what;
        uid_t runs;                     // who runs the program, and owns the installation
        std::vector<const char*> files; // left 0444
        uid_t filesOwner;
        bool starts;
    } cases[] = {
        {"root, the question file", 0, {"288851"}, 0, true},
        {"root, both files", 0, {"288801", "288851"}, 0, true},
        {"the owner, the question file", Owner, {"288851"}, Owner, true},
        {"the owner, both files", Owner, {"288801", "288851"}, Owner, true},
        {"the owner, another user's question file", Owner, {"288851"}, Other, false},
    };
    QTemporaryDir homes;
    ASSERT_TRUE(homes.isValid());
    for (const auto& c : cases) {
        if (c.runs != 0 && !tsupport::AsUser::possible())
            GTEST_SKIP() << "only root can run the program as another user";
        TearDown();
        QDir(QFileInfo(record(QStringLiteral("x"))).absolutePath()).removeRecursively();
        SetUp();
        for (const char* name : {"288801", "288851"})
            QFile::remove(data(QString::fromLatin1(name)));
        for (const char* name : c.files) {
            writeLines(data(QString::fromLatin1(name)), {QStringLiteral("an earlier session")});
            ASSERT_EQ(::chmod(QFile::encodeName(data(QString::fromLatin1(name))).constData(), 0444), 0);
        }
        QDirIterator it(app.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        std::vector<QByteArray> all{QFile::encodeName(app.path())};
        while (it.hasNext())
            all.push_back(QFile::encodeName(it.next()));
        for (const QByteArray& path : all)
            ASSERT_EQ(::lchown(path.constData(), c.runs, c.runs), 0);
        for (const char* name : c.files)
            ASSERT_EQ(::lchown(QFile::encodeName(data(QString::fromLatin1(name))).constData(), c.filesOwner, c.filesOwner), 0);
        std::optional<tsupport::AsUser> user;
        if (c.runs != 0) {
            user.emplace(c.runs, c.runs, tsupport::makeHome(homes.path(), c.runs, c.runs));
            ASSERT_TRUE(user->ok()) << c.what;
        }
        coverPage().ClickBotn_Click(71); // fixed paper 2
        user.reset();
        if (c.starts) {
            EXPECT_EQ(messages, QStringList()) << c.what;
            EXPECT_TRUE(Forms::isLoaded<FrmLogon>()) << c.what;
            for (const char* name : c.files) {
                EXPECT_NE(fileBytes(data(QString::fromLatin1(name))), QByteArray("an earlier session\r\n")) << c.what << ": " << name;
                struct stat st {};
                ASSERT_EQ(::stat(QFile::encodeName(data(QString::fromLatin1(name))).constData(), &st), 0);
                EXPECT_EQ(st.st_uid, c.runs) << c.what << ": " << name;
            }
        } else {
            EXPECT_EQ(messages, QStringList{examUnwritten}) << c.what;
            EXPECT_FALSE(Forms::isLoaded<FrmLogon>()) << c.what;
            for (const char* name : c.files)
                EXPECT_EQ(fileBytes(data(QString::fromLatin1(name))), QByteArray("an earlier session\r\n")) << c.what << ": " << name;
        }
    }
}

// The score report's records change as one group: whichever of them cannot be saved, none
// changes (no best score beside another exam's wrong questions), and the run log says so.
TEST_F(RecordsTest, TheScoreReportsRecordsAreSavedAllOrNone)
{
    for (const char* failing : {"288862", "288872", "182402", "288863", "288873", "288892"}) {
        TearDown();
        QDir(QFileInfo(record(QStringLiteral("x"))).absolutePath()).removeRecursively();
        SetUp();
        const std::string before = recordFiles();
        const QString name = QString::fromLatin1(failing) + QStringLiteral(".mxy");
        files::setSaveCommitHook([&](const QString& p) { return !p.endsWith(name); });
        handIn();
        files::setSaveCommitHook(nullptr);
        EXPECT_EQ(recordFiles(), before) << failing;
        EXPECT_TRUE(log().contains(QStringLiteral("Path/File access error ") + record(QString::fromLatin1(failing)))) << failing;
    }
}

// The score report's review of the wrong questions, its session's save failing: the report stays
// with the exam's session as it was, so its paper review and its end still belong to the exam.
TEST_F(RecordsTest, AReviewThatCannotBeWrittenLeavesTheReport)
{
    handIn();
    const std::string before = recordFiles();
    const SessionState exam = S();
    files::setSaveCommitHook([](const QString& p) { return !p.endsWith(QStringLiteral("288819.mxy")); });
    tsupport::click(*frmChengji().Command3);
    files::setSaveCommitHook(nullptr);
    EXPECT_EQ(messages, QStringList{QStringLiteral("错题复习|题目文件无法写入，请检查磁盘空间和文件夹权限后再试。")});
    EXPECT_TRUE(Forms::isLoaded<FrmChengji>());
    EXPECT_FALSE(Forms::isLoaded<FrmMain>());
    EXPECT_EQ(recordFiles(), before);
    EXPECT_EQ(S().SessionKind, exam.SessionKind);
    EXPECT_EQ(S().QuestionCount, exam.QuestionCount);
    EXPECT_EQ(S().QuestionId, exam.QuestionId);
}

// A progress file that cannot be read is left as it is, and the units still show their questions,
// all not yet learned, so that practice goes on.
TEST_F(RecordsTest, AnUnreadableProgressFileShowsItsUnitsNotLearned)
{
    files::setReadFailureHook([](const QString& p) {
        return p.endsWith(QStringLiteral("288893.mxy")) ? files::ReadFailure::PartWay : files::ReadFailure::None;
    });
    coverPage();
    files::setReadFailureHook(nullptr);
    EXPECT_EQ(S().UnitTable[0][1], QStringLiteral("15"));
    EXPECT_EQ(S().UnitTable[0][2], QStringLiteral("15"));
    EXPECT_EQ(fileBytes(record(Units)), "TTTTFFFFFFFFFFF\r\nTTFFFFFFFFFFFFF\r\nFFFFFFFFFFFFFFF\r\n");
}

// A list or flag file that cannot be read starts no practice and is not taken for an empty list.
TEST_F(RecordsTest, AListThatCannotBeReadStartsNoPractice)
{
    const struct {
        const char* unreadable;
        int button;
        cover::QuestionList list;
    } cases[] = {
        {"288862", 22, cover::QuestionList::Favourites},
        {"288872", 22, cover::QuestionList::Favourites},
        {"288863", 24, cover::QuestionList::Wrong},
        {"288873", 24, cover::QuestionList::Wrong},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        FrmFengmian& f = coverPage();
        const QString path = QDir::cleanPath(record(QString::fromLatin1(c.unreadable)));
        files::setReadFailureHook([&](const QString& p) {
            return QDir::cleanPath(p) == path ? files::ReadFailure::AtOpen : files::ReadFailure::None;
        });
        f.ClickBotn_Click(c.button);
        files::setReadFailureHook(nullptr);
        EXPECT_EQ(messages, QStringList{cover::practiceTitle(c.list) + QStringLiteral("|记录文件无法读取，不能开始练习。")}) << c.unreadable;
        EXPECT_TRUE(Forms::isLoaded<FrmFengmian>()) << c.unreadable;
        EXPECT_FALSE(Forms::isLoaded<FrmTm>()) << c.unreadable;
        EXPECT_TRUE(log().contains(QStringLiteral("read failed: ") + path)) << c.unreadable;
    }
}

// A read-only record file is kept by every path that would rewrite it, whoever runs the program,
// and the run log names it with an access error.
TEST_F(RecordsTest, AReadOnlyRecordFileIsKeptAndReportedAlikeEverywhere)
{
    const auto unitPractice = [] {
        S().SetIndex = 0;
        tsupport::setSessionQuestions(20, {{1, 4}, {2, 6}, {3, 0}}); // question 2 marked
        sessionEnd();
    };
    const struct {
        const char* readOnly;
        const char* path;
        std::function<void()> run;
        std::vector<const char*> kept;
    } cases[] = {
        {"288893", "cover build", [] { coverPage(); }, {"288893"}},
        {"288893", "unit practice end", unitPractice, {"288893"}},
        {"288862", "unit practice end", unitPractice, {"288862", "288872"}},
    };
    for (const auto& c : cases) {
        TearDown();
        QDir(QFileInfo(record(QStringLiteral("x"))).absolutePath()).removeRecursively();
        SetUp();
        const QString readOnly = record(QString::fromLatin1(c.readOnly));
        ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        std::map<const char*, QByteArray> before;
        for (const char* k : c.kept)
            before[k] = fileBytes(record(QString::fromLatin1(k)));
        c.run();
        const std::string what = std::string(c.readOnly) + " read-only, " + c.path;
        for (const auto& [k, bytes] : before)
            EXPECT_EQ(fileBytes(record(QString::fromLatin1(k))), bytes) << what << ": " << k;
        EXPECT_FALSE(QFileInfo(readOnly).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) << what << ": still read-only";
        const QRegularExpression reported(QStringLiteral("Path/File access error [^\\r\\n]*") + QString::fromLatin1(c.readOnly) + QStringLiteral("\\.mxy"));
        EXPECT_TRUE(log().contains(reported)) << what << "\n" << log().toStdString();
        EXPECT_FALSE(log().contains(QStringLiteral("Path not found"))) << what;
    }
}

// A session end rewrites no record whose bytes would not change: nothing marked or unmarked
// leaves the favourites' files as they are.
TEST_F(RecordsTest, ASessionEndRewritesNoFileWhoseBytesWouldNotChange)
{
    std::map<QString, std::optional<files::FileVersion>> before;
    for (const QString& k : {Fav, FavFlags, Wrong, WrongFlags})
        before[k] = files::fileVersion(record(k));
    const auto units = files::fileVersion(record(Units));
    S().SetIndex = 0;
    S().FavouritesMarked = true;
    tsupport::setSessionQuestions(20, {{1, 4}, {3, 0}, {101, 2}}); // 0101 still marked
    sessionEnd();
    for (const auto& [k, version] : before)
        EXPECT_EQ(files::fileVersion(record(k)), version) << k.toStdString() << " rewritten";
    EXPECT_NE(files::fileVersion(record(Units)), units) << "the unit's progress is written";
}

// A failed generation or deletion whose files cannot all be put back at once says that the
// records may not agree, never that they did not change, and the run log names the files; the
// next start puts them back from what the group kept.
TEST_F(RecordsTest, AFailedPutBackIsToldLoggedAndFinishedAtTheNextStart)
{
    const struct {
        const char* path;
        std::function<void()> run;
        QString notice;
    } cases[] = {
        {"generation", [] { frmFengmian().ClickBotn_Click(30); frmFengmian().ClickBotn_Click(21); },
         QStringLiteral("随机组卷|记录文件无法写入，没有生成随机试卷，记录可能不一致。")},
        {"deletion", [] { frmFengmian().ClickBotn_Click(31); frmFengmian().LblShiJuanDel_Click(20); },
         QStringLiteral("删除试卷|记录文件无法写入，试卷没有完全删除，记录可能不一致。")},
    };
    for (const auto& c : cases) {
        TearDown();
        QDir(QFileInfo(record(QStringLiteral("x"))).absolutePath()).removeRecursively();
        SetUp();
        coverPage().ClickBotn_Click(17);
        const std::string before = recordFiles();
        // Once the first file is replaced, a folder takes the second one's place: its rename fails,
        // and so does the putting back of its old file.
        QString second;
        int renames = 0;
        files::setGroupRenameHook([&](const QString& p) {
            if (!p.contains(QStringLiteral("/ksdata/")) || ++renames != 2)
                return;
            second = p;
            QFile::remove(p);
            QDir().mkpath(p + QStringLiteral("/x"));
        });
        c.run();
        files::setGroupRenameHook(nullptr);
        ASSERT_FALSE(second.isEmpty()) << c.path;
        EXPECT_EQ(messages.value(messages.size() - 1), c.notice) << c.path;
        EXPECT_TRUE(log().contains(QStringLiteral("not put back: ") + second)) << c.path << "\n" << log().toStdString();
        EXPECT_FALSE(Forms::isLoaded<FrmLogon>()) << c.path;

        ASSERT_TRUE(QDir(second).removeRecursively());
        EXPECT_EQ(files::recoverSaves({QFileInfo(second).absolutePath()}), QStringList()) << c.path;
        EXPECT_EQ(recordFiles(), before) << c.path;
    }
}

namespace {

using tsupport::Spelling;
using tsupport::spelled;

// Every folder and file below `root` renamed to the spelling, the deepest first.
void respell(const QString& root, Spelling spelling)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
    for (const QString& p : paths) {
        const QFileInfo f(p);
        const QString to = f.dir().filePath(spelled(f.fileName(), spelling));
        ASSERT_TRUE(to == p || QDir().rename(p, to)) << p.toStdString();
    }
}

// Every folder and file below `root` by its path there, with its bytes (none for a folder).
std::map<QString, QByteArray> entriesBelow(const QString& root)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out[QDir(root).relativeFilePath(p)] = QFileInfo(p).isDir() ? QByteArray() : fileBytes(p);
    }
    return out;
}

// The paths that equal another's without regard to case: a second file or folder beside one.
QStringList twins(const std::map<QString, QByteArray>& entries)
{
    std::map<QString, QStringList> folded;
    for (const auto& [path, bytes] : entries)
        folded[path.toCaseFolded()] << path;
    QStringList out;
    for (const auto& [key, paths] : folded)
        if (paths.size() > 1)
            out << paths;
    return out;
}

} // namespace

// The installation spelled in lower, upper and mixed case, as one copied from another system may
// be (ver.txt and the program still say "excel" and "ksdata"): each writer writes into the folder
// and the file that are there, never a second one beside them in another case; and a group of
// records cut off by a kill is put back by the next start.
TEST_F(RecordsTest, EveryWriterKeepsTheInstallationsSpelling)
{
    const auto unitPractice = [] {
        S().SetIndex = 0;
        tsupport::setSessionQuestions(20, {{1, 4}, {2, 6}, {3, 0}});
        sessionEnd();
    };
    const auto generate = [] { generatePaper(); };
    const auto remove = [] { removeFirstPaper(); };
    const auto listSession = [](int button) {
        return [button] { coverPage().ClickBotn_Click(button); };
    };
    const struct {
        const char* writer;
        std::function<void()> run;
        std::vector<const char*> changed; // as the program spells them
    } rows[] = {
        {"unit progress and favourites at a practice end", unitPractice, {"ksdata/288893.mxy", "ksdata/288862.mxy", "ksdata/288872.mxy"}},
        {"unit progress fitted by the cover build", [] { coverPage(); }, {"ksdata/288893.mxy"}},
        {"favourites session", listSession(22), {"excel/288819.mxy", "excel/288869.mxy"}},
        {"wrong-list session", listSession(24), {"excel/288819.mxy", "excel/288869.mxy"}},
        {"wrong list at a session end",
         [] {
             tsupport::setSessionQuestions(13, {{202, 4}, {204, 0}});
             sessionEnd();
         },
         {"ksdata/288873.mxy"}},
        {"random paper generated", generate, {"ksdata/288891.mxy", "ksdata/288892.mxy", "excel/288819.mxy"}},
        {"random paper deleted", remove, {"ksdata/288891.mxy", "ksdata/182420.mxy"}},
        {"score report", handIn, {"ksdata/288862.mxy", "ksdata/288863.mxy", "ksdata/288892.mxy"}},
        {"run log", [] { reportFailure(QStringLiteral("test"), 53); }, {"ksdata/run.txt"}},
    };
    for (const Spelling spelling : {Spelling::Lower, Spelling::Upper, Spelling::Mixed}) {
        for (const auto& row : rows) {
            TearDown();
            QDir(app.path()).removeRecursively();
            QDir().mkpath(app.path());
            SetUp();
            writeLines(record(Units), {QStringLiteral("TT")}); // fitted by the build
            writeLines(data(QStringLiteral("288819")), {QStringLiteral("an earlier session")});
            writeLines(data(QStringLiteral("288869")), {QStringLiteral("an earlier session")});
            respell(app.path(), spelling);
            const std::string what = std::string(row.writer) + ", spelled " + spelled(QStringLiteral("ksdata"), spelling).toStdString();
            const auto before = entriesBelow(app.path());
            row.run();
            Forms::unloadAll();
            const auto after = entriesBelow(app.path());
            EXPECT_EQ(twins(after), QStringList()) << what;
            for (const auto& entry : before)
                EXPECT_EQ(after.count(entry.first), 1u) << what << ": " << entry.first.toStdString() << " gone";
            for (const char* f : row.changed) {
                const QString path = QDir(app.path()).relativeFilePath(files::resolvePath(app.filePath(QString::fromLatin1(f))));
                EXPECT_NE(after.count(path) ? after.at(path) : QByteArray(), before.count(path) ? before.at(path) : QByteArray())
                    << what << ": " << f << " not written";
            }
        }

        // A group killed before its third rename and a download killed in a picture folder, then
        // the next start.
        TearDown();
        QDir(app.path()).removeRecursively();
        QDir().mkpath(app.path());
        SetUp();
        QDir().mkpath(app.filePath(QStringLiteral("examdata/sub")));
        respell(app.path(), spelling);
        const auto before = entriesBelow(app.path());
        tsupport::writeBytes(app.filePath(spelled(QStringLiteral("examdata/sub/"), spelling) + QStringLiteral("p.mxy.talvesk-new-0a1b2c3d")), "cut");
        const pid_t pid = ::fork();
        if (pid == 0) {
            int renames = 0;
            files::setGroupRenameHook([&](const QString&) {
                if (++renames == 3)
                    ::raise(SIGKILL);
            });
            records::writeRecords({{record(Papers), QStringLiteral("new")}, {record(QStringLiteral("182420")), QStringLiteral("new")},
                                   {record(QStringLiteral("182421")), QStringLiteral("new")}});
            ::_exit(0);
        }
        int status = 0;
        ASSERT_TRUE(pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status));
        ASSERT_NE(entriesBelow(app.path()), before) << "killed half way";
        EXPECT_FALSE(recoverInterruptedSaves(S().AppPath, S().DataDir));
        EXPECT_EQ(entriesBelow(app.path()), before) << spelled(QStringLiteral("ksdata"), spelling).toStdString();
    }
}
