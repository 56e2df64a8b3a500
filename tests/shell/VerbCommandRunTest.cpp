// Runs the verb's commands the way file managers do, with a stand-in program
// that records its arguments, on hostile program paths and file names: exactly
// one argument must arrive, the chosen file, and nothing else may run.
#include "DesktopEntryExec.h"
#include "VerbTestSupport.h"
#include "shell/ExecQuoting.h"
#include "shell/FileManagerVerb.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace zarvok;

namespace {

// Folder and file name of the program, each a single path component. A '%', a
// '=' or a control character makes Add refuse the path (FileManagerVerbTest).
struct ProgramCase {
    const char* label;
    const char* folder;
    const char* name;
};

void PrintTo(const ProgramCase& program, std::ostream* out) {
    *out << program.label;
}

const ProgramCase kPrograms[] = {
    {"Plain", "bin", "zarvok"},
    {"Blanks", " with  blanks ", "zar vok "},
    {"Quotes", "say \"hi\"", "it's"},
    {"Dollar", "$HOME$(touch PWNED)${x}", "`touch PWNED`"},
    {"Separators", "a;touch PWNED && touch PWNED|cat", "b&c"},
    {"Backslashes", "back\\slash\\\\", "end\\"},
    {"ShellGlob", "~#*?[a](b)<c>", "!x^{y,z}"},
    {"Chinese", "程序 目录", "用Zarvok拆分"},
};

const char* const kFileNames[] = {
    "report.doc",
    "with blank.doc",
    " lead and trail ",
    "it's \"quoted\".doc",
    "$(touch PWNED).doc",
    "`touch PWNED`",
    "${HOME}",
    "a;touch PWNED",
    "b && touch PWNED",
    "c|touch PWNED",
    "%f %F %u %%.doc",
    "back\\slash\\",
    "-reverse",
    "~tilde",
    "#hash",
    "*?[a]",
    "tab\there",
    "new\nline",
    "报告 (1).doc",
};

// Every hostile name with every hostile program would take long: the plain
// program runs with every name, the hostile programs with this one name.
const char kOneHostileName[] = "it's $(touch PWNED) `x` \"%f\";&&.doc";

// Everything the stand-in program recorded, one argument list per run.
QList<QStringList> recordedRuns(const QString& log) {
    QList<QStringList> runs;
    const QList<QByteArray> fields = readAll(log).split('\0');
    QStringList* current = nullptr;
    for (const QByteArray& field : fields) {
        if (field == "run" && current == nullptr) {
            runs << QStringList();
            current = &runs.last();
        } else if (field == "end" && current != nullptr) {
            current = nullptr;
        } else if (current != nullptr) {
            *current << QFile::decodeName(field);
        }
    }
    return runs;
}

class VerbCommandRun : public ::testing::TestWithParam<ProgramCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.root.isValid());
        work = home.root.filePath("work");
        log = home.root.filePath("argv.log");
        const QString folder = home.root.filePath("programs/") + GetParam().folder;
        ASSERT_TRUE(QDir().mkpath(folder));
        program = folder + "/" + GetParam().name;
        ASSERT_TRUE(QFile::link(QStringLiteral(ZARVOK_ARGV_RECORDER), program));
        ASSERT_TRUE(QDir().mkpath(work));
        // All names are there for every program, so a stray glob would match.
        for (const char* name : kFileNames) {
            QFile file(work + "/" + QString::fromUtf8(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        }
        QFile hostile(work + "/" + QString::fromUtf8(kOneHostileName));
        ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
        ASSERT_TRUE(AddFileManagerVerb(program, home.homes));
    }

    // The file names this program runs with.
    static QStringList names() {
        QStringList all{QString::fromUtf8(kOneHostileName)};
        if (QString::fromUtf8(GetParam().label) != "Plain")
            return all;
        for (const char* name : kFileNames)
            all << QString::fromUtf8(name);
        return all;
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZARVOK_ARGV_LOG", log);
        return env;
    }

    // Runs argv without a shell, in the folder of the files, and returns what the
    // program received.
    QList<QStringList> run(const QStringList& argv) {
        QFile::remove(log);
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setWorkingDirectory(work);
        process.start(argv.first(), argv.mid(1));
        EXPECT_TRUE(process.waitForFinished(60000)) << argv.first().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return recordedRuns(log);
    }

    void expectNothingElseRan() {
        EXPECT_FALSE(QFileInfo::exists(work + "/PWNED"));
        EXPECT_FALSE(QFileInfo::exists(home.root.filePath("PWNED")));
    }

    void checkDesktopEntry(const QString& path, const QString& group) {
        const std::optional<QString> exec = rawExec(path, group);
        ASSERT_TRUE(exec) << path.toStdString();
        for (const QString& name : names()) {
            const QString file = work + "/" + name;
            SCOPED_TRACE(file.toStdString());
            const std::optional<QStringList> command = desktop_entry::CommandForFile(*exec, file);
            ASSERT_TRUE(command) << exec->toStdString();
            ASSERT_EQ(command->first(), program);
            EXPECT_EQ(run(*command), QList<QStringList>{QStringList{file}});
        }
        expectNothingElseRan();
    }

    TemporaryHomes home;
    QString work;
    QString log;
    QString program;
};

TEST_P(VerbCommandRun, KdeServiceMenuPassesExactlyTheChosenFile) {
    checkDesktopEntry(home.kdeServiceMenu(), kKdeActionGroup);
}

TEST_P(VerbCommandRun, FileManagerActionPassesExactlyTheChosenFile) {
    checkDesktopEntry(home.fileManagerAction(), kActionProfileGroup);
}

// KIO and GLib look for the program before they expand field codes; it must be
// there under the very name they take from Exec.
TEST_P(VerbCommandRun, LaunchersFindTheProgramBeforeExpandingFieldCodes) {
    for (const auto& [path, group] : {std::pair{home.kdeServiceMenu(), kKdeActionGroup},
                                      std::pair{home.fileManagerAction(), kActionProfileGroup}}) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<QString> exec = rawExec(path, group);
        ASSERT_TRUE(exec);
        EXPECT_EQ(desktop_entry::ProgramLookedFor(*exec), program);
    }
}

TEST_P(VerbCommandRun, ScriptsPassExactlyTheChosenFileAbsolute) {
    for (const QString& script : home.scripts()) {
        SCOPED_TRACE(script.toStdString());
        for (const QString& relative : names()) {
            const QString file = work + "/" + relative;
            SCOPED_TRACE(relative.toStdString());
            // GNOME Files passes names relative to the folder it runs the script in;
            // other file managers pass full paths.
            EXPECT_EQ(run({script, file}), QList<QStringList>{QStringList{file}});
            EXPECT_EQ(run({script, relative}), QList<QStringList>{QStringList{file}});
        }
        // Only the first of several selected files is taken.
        EXPECT_EQ(run({script, work + "/report.doc", work + "/with blank.doc"}),
                  QList<QStringList>{QStringList{work + "/report.doc"}});
        // A remote location arrives as a URI and is passed on unchanged.
        EXPECT_EQ(run({script, "sftp://host/report.doc"}),
                  QList<QStringList>{QStringList{"sftp://host/report.doc"}});
        EXPECT_EQ(run({script}), QList<QStringList>{QStringList{}});
    }
    expectNothingElseRan();
}

// GLib's own launcher, the one GNOME and Caja use, reads the same Exec values.
TEST_P(VerbCommandRun, GioLaunchesTheSameCommand) {
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty()) {
        GTEST_SKIP() << "gio is not installed";
    }
    const std::pair<QString, QString> entries[] = {
        {home.kdeServiceMenu(), kKdeActionGroup},
        {home.fileManagerAction(), kActionProfileGroup},
    };
    for (const auto& [path, group] : entries) {
        const std::optional<QString> exec = rawExec(path, group);
        ASSERT_TRUE(exec);
        const QString launcher = home.root.filePath("launch.desktop");
        QFile entry(launcher);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write("[Desktop Entry]\nType=Application\nName=Zarvok verb check\nExec=" +
                    exec->toUtf8() + "\n");
        entry.close();
        for (const QString& name : names()) {
            const QString file = work + "/" + name;
            SCOPED_TRACE(file.toStdString());
            QFile::remove(log);
            QProcess process;
            QProcessEnvironment env = environment();
            env.remove("DISPLAY");
            env.remove("WAYLAND_DISPLAY");
            env.remove("DBUS_SESSION_BUS_ADDRESS");
            process.setProcessEnvironment(env);
            process.setWorkingDirectory(work);
            process.start(gio, {"launch", launcher, file});
            ASSERT_TRUE(process.waitForFinished(60000));
            ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
            // gio returns once the program is started; wait for its record.
            const QDeadlineTimer deadline(60000);
            while (!readAll(log).endsWith(QByteArray("end", 4)) && !deadline.hasExpired()) {
                QThread::msleep(10);
            }
            EXPECT_EQ(recordedRuns(log), QList<QStringList>{QStringList{file}});
        }
    }
    expectNothingElseRan();
}

// Why Add refuses a program path holding '%': GLib looks for the program before
// it expands the "%%" that spells it in Exec, and cannot load such an entry.
TEST(VerbRefusal, GioCannotStartAProgramWhosePathHoldsAPercent) {
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty()) {
        GTEST_SKIP() << "gio is not installed";
    }
    TemporaryHomes home;
    ASSERT_TRUE(QDir().mkpath(home.root.filePath("100%")));
    const QString program = home.root.filePath("100%/zarvok");
    ASSERT_TRUE(QFile::link(QStringLiteral(ZARVOK_ARGV_RECORDER), program));
    EXPECT_TRUE(VerbRefusalText(program));
    EXPECT_FALSE(AddFileManagerVerb(program, home.homes));

    const std::optional<QString> argument = DesktopExecArgument(program);
    ASSERT_TRUE(argument);
    const QString launcher = home.root.filePath("launch.desktop");
    QFile entry(launcher);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Zarvok verb check\nExec=" +
                argument->toUtf8() + " %f\n");
    entry.close();
    const QString log = home.root.filePath("argv.log");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZARVOK_ARGV_LOG", log);
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    process.setProcessEnvironment(env);
    process.start(gio, {"launch", launcher, launcher});
    ASSERT_TRUE(process.waitForFinished(60000));
    // gio exits at once, without starting anything.
    EXPECT_NE(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(log));
}

INSTANTIATE_TEST_SUITE_P(HostilePaths, VerbCommandRun, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
