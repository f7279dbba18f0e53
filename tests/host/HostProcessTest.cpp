// Runs the built tavelin-host, with the stand-in modules in place of libtavelin.so.

#include "tests/host/TestPrinters.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString HostProgram = QString::fromUtf8(TAVELIN_HOST_PROGRAM);
const QString FakeModule = QString::fromUtf8(TAVELIN_FAKE_MODULE);
const QString NoEntryModule = QString::fromUtf8(TAVELIN_NO_ENTRY_MODULE);

struct HostRun
{
    int exitCode = -1;
    QString out;
    QString err;

    // What the host said, without what Qt may have printed before it.
    QString message() const
    {
        const qsizetype start = err.indexOf(u"tavelin-host: "_s);
        return start < 0 ? err : err.mid(start);
    }

    // The fake module's report.
    QMap<QString, QString> reported() const
    {
        QMap<QString, QString> values;
        for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0)
                values.insert(line.left(equals), line.mid(equals + 1));
        }
        return values;
    }
};

// environment: added to the test's own; an empty value removes the variable.
HostRun runHost(const QStringList &arguments, const QMap<QString, QString> &environment = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.remove(u"TAVELIN_DEMO_DB"_s);
    for (auto it = environment.begin(); it != environment.end(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    process.setProcessEnvironment(env);
    process.start(HostProgram, arguments);
    HostRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "tavelin-host did not finish normally: " << process.errorString().toStdString() << "\n"
                      << process.readAllStandardError().toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A small hotel database: just what the fake module reads.
QString makeHotelFile(const QTemporaryDir &dir)
{
    const QString file = dir.filePath(u"hotel.sqlite"_s);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"host-test-fixture"_s);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(u"CREATE TABLE rmtype (code varchar(6) PRIMARY KEY, ChnDescp varchar(40))"_s));
        EXPECT_TRUE(query.exec(u"INSERT INTO rmtype VALUES ('ST', '标准间'), ('SK', '大床房')"_s));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"host-test-fixture"_s);
    return file;
}

} // namespace

TEST(HostProcess, CallsTheEntryPointWithTheHostsTextDateAndReadOnlyConnection)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hotel = makeHotelFile(dir);
    const HostRun run = runHost({u"--db"_s, u"sqlite:"_s + hotel, u"--business-date"_s, u"2026-03-29"_s,
                                 u"--host-text"_s, u"前台 A;user=7"_s, u"--module"_s, FakeModule});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto reported = run.reported();
    EXPECT_EQ(reported.value(u"hostText"_s), u"前台 A;user=7"_s);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(reported.value(u"businessDate"_s).toLongLong());
    EXPECT_EQ(start.date(), QDate(2026, 3, 29));
    EXPECT_EQ(start.time(), QTime(0, 0));
    EXPECT_EQ(reported.value(u"reserved"_s), u"0"_s);
    EXPECT_EQ(reported.value(u"application"_s), u"QApplication"_s);
    EXPECT_EQ(reported.value(u"open"_s), u"1"_s);
    EXPECT_EQ(reported.value(u"driver"_s), u"QSQLITE"_s);
    EXPECT_EQ(reported.value(u"grades"_s), u"2"_s);
    EXPECT_EQ(reported.value(u"writable"_s), u"0"_s);
}

TEST(HostProcess, TheDefaultHostTextIsEmptyAndTheDefaultDatabaseComesFromTheEnvironment)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const HostRun run = runHost({u"--module"_s, FakeModule}, {{u"TAVELIN_DEMO_DB"_s, makeHotelFile(dir)}});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.reported().contains(u"hostText"_s));
    EXPECT_EQ(run.reported().value(u"hostText"_s), QString());
    EXPECT_EQ(run.reported().value(u"grades"_s), u"2"_s);
}

TEST(HostProcess, AMissingSqliteFileIsNamedAndNotCreated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(u"no-such-hotel.sqlite"_s);
    const HostRun run = runHost({u"--db"_s, u"sqlite:"_s + missing, u"--module"_s, FakeModule});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.message().startsWith(u"tavelin-host: cannot open database sqlite:"_s + missing + u": "_s))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << "the module ran: " << run.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(HostProcess, TheDefaultDatabaseWhenMissingIsNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(u"demo-hotel.sqlite"_s);
    const HostRun run = runHost({u"--module"_s, FakeModule}, {{u"TAVELIN_DEMO_DB"_s, missing}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(missing)) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(HostProcess, AFileThatIsNoDatabaseIsRefusedWithTheDriversText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"notes.txt"_s);
    {
        QFile notes(file);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write(QByteArray(4096, 'x'));
    }
    const HostRun run = runHost({u"--db"_s, u"sqlite:"_s + file, u"--module"_s, FakeModule});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.message().startsWith(u"tavelin-host: cannot open database sqlite:"_s + file + u": "_s))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"not a database"_s)) << run.err.toStdString();
}

TEST(HostProcess, AMissingModuleIsReportedWithWhereItWasLookedFor)
{
    QTemporaryDir dir;
    QTemporaryDir empty;
    ASSERT_TRUE(dir.isValid() && empty.isValid());
    const HostRun run = runHost({u"--db"_s, u"sqlite:"_s + makeHotelFile(dir), u"--module"_s, empty.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.message().startsWith(u"tavelin-host: cannot load module "_s + empty.path() + u"/libtavelin.so: "_s))
        << run.err.toStdString();
}

TEST(HostProcess, AModuleWithoutTheEntryPointIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const HostRun run = runHost({u"--db"_s, u"sqlite:"_s + makeHotelFile(dir), u"--module"_s, NoEntryModule});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.message().startsWith(u"tavelin-host: module "_s + NoEntryModule + u" has no entry point Tavelin_Ex"_s))
        << run.err.toStdString();
}

TEST(HostProcess, OdbcReachesTheDatabaseThroughUnixOdbc)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hotel = makeHotelFile(dir);
    const HostRun run =
        runHost({u"--db"_s, u"odbc:DRIVER=SQLite3;Database="_s + hotel, u"--module"_s, FakeModule});
    if (run.exitCode == 1 && run.err.contains(u"SQLite3"_s))
        GTEST_SKIP() << "no SQLite3 ODBC driver here: " << run.err.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.reported().value(u"driver"_s), u"QODBC"_s);
    EXPECT_EQ(run.reported().value(u"grades"_s), u"2"_s);
}

TEST(HostProcess, AnUnknownOdbcSourceIsReportedWithTheDriversText)
{
    const HostRun run = runHost({u"--db"_s, u"odbc:TavelinNoSuchSource"_s, u"--module"_s, FakeModule});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.message().startsWith(u"tavelin-host: cannot open database odbc:TavelinNoSuchSource: "_s))
        << run.err.toStdString();
    EXPECT_GT(run.err.trimmed().size(), 60);
}

TEST(HostProcess, AnUnreachablePostgresqlServerIsReportedWithoutThePassword)
{
    const HostRun run =
        runHost({u"--db"_s, u"postgresql://front:s3cret@127.0.0.1:1/hotel"_s, u"--module"_s, FakeModule});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.message().startsWith(u"tavelin-host: cannot open database postgresql://front@127.0.0.1:1/hotel: "_s))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(u"s3cret"_s));
}

TEST(HostProcess, BadOptionsExitWithTwo)
{
    const QList<QStringList> cases = {
        {u"--business-date"_s, u"2026-02-30"_s},
        {u"--db"_s, u"mysql://front@db/hotel"_s},
        {u"--db"_s, u"postgresql://front@db:99999/hotel"_s},
        {u"--no-such-option"_s},
        {u"stray"_s},
    };
    for (const QStringList &arguments : cases) {
        const HostRun run = runHost(arguments + QStringList{u"--module"_s, FakeModule});
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.message().startsWith(u"tavelin-host: "_s)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

TEST(HostProcess, HelpNeedsNoDatabaseAndExitsWithZero)
{
    const HostRun run = runHost({u"--help"_s}, {{u"TAVELIN_DEMO_DB"_s, u"/nonexistent/demo.sqlite"_s}});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(u"--module"_s));
    EXPECT_TRUE(run.out.contains(u"Usage: tavelin-host"_s)) << run.out.toStdString();
}

TEST(HostProcess, NoDisplayIsReportedInsteadOfAborting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const HostRun run = runHost({u"--db"_s, u"sqlite:"_s + makeHotelFile(dir), u"--module"_s, FakeModule},
                                {{u"QT_QPA_PLATFORM"_s, QString()}, {u"DISPLAY"_s, QString()},
                                 {u"WAYLAND_DISPLAY"_s, QString()}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.message().startsWith(u"tavelin-host: no display"_s)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}
