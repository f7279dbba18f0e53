#include "host/DatabaseUrl.h"
#include "tests/host/TestPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tavelin::host;

namespace {

DatabaseUrl parsed(const QString &text)
{
    const ParsedDatabaseUrl result = parseDatabaseUrl(text);
    if (!result.url) {
        ADD_FAILURE() << text.toStdString() << ": " << result.error.toStdString();
        return {};
    }
    EXPECT_TRUE(result.error.isEmpty());
    return *result.url;
}

QString rejection(const QString &text)
{
    const ParsedDatabaseUrl result = parseDatabaseUrl(text);
    EXPECT_FALSE(result.url) << text.toStdString() << " was accepted";
    EXPECT_FALSE(result.error.isEmpty());
    return result.error;
}

} // namespace

TEST(DatabaseUrl, SqliteTakesTheRestAsPathAndOpensReadOnly)
{
    const DatabaseUrl absolute = parsed(u"sqlite:/var/lib/hotel/front desk.db"_s);
    EXPECT_EQ(absolute.driver, u"QSQLITE"_s);
    EXPECT_EQ(absolute.databaseName, u"/var/lib/hotel/front desk.db"_s);
    EXPECT_TRUE(absolute.connectOptions.contains(u"QSQLITE_OPEN_READONLY"_s));
    EXPECT_EQ(absolute.display, u"sqlite:/var/lib/hotel/front desk.db"_s);

    EXPECT_EQ(parsed(u"sqlite:demo-hotel.sqlite"_s).databaseName, u"demo-hotel.sqlite"_s);
    EXPECT_EQ(parsed(u"SQLite:/x.db"_s).driver, u"QSQLITE"_s);
    EXPECT_EQ(parsed(u"sqlite:C:x.db"_s).databaseName, u"C:x.db"_s); // only the first colon ends the scheme
}

TEST(DatabaseUrl, SqliteNeedsAPath)
{
    EXPECT_TRUE(rejection(u"sqlite:"_s).contains(u"path"_s));
}

TEST(DatabaseUrl, OdbcTakesADsnOrAConnectionStringAndHidesItsPassword)
{
    const DatabaseUrl dsn = parsed(u"odbc:HotelPMS"_s);
    EXPECT_EQ(dsn.driver, u"QODBC"_s);
    EXPECT_EQ(dsn.databaseName, u"HotelPMS"_s);
    EXPECT_TRUE(dsn.connectOptions.contains(u"SQL_MODE_READ_ONLY"_s));

    const QString connection = u"DRIVER={PostgreSQL Unicode};SERVER=db;UID=front;PWD=s3cret;DATABASE=hotel"_s;
    const DatabaseUrl full = parsed(u"odbc:"_s + connection);
    EXPECT_EQ(full.databaseName, connection);
    EXPECT_FALSE(full.display.contains(u"s3cret"_s)) << full.display.toStdString();
    EXPECT_TRUE(full.display.contains(u"UID=front"_s));
    EXPECT_TRUE(full.display.contains(u"DATABASE=hotel"_s));
    EXPECT_FALSE(parsed(u"odbc:UID=a;pwd = {semi;colon};DSN=x"_s).display.contains(u"colon"_s));

    EXPECT_FALSE(rejection(u"odbc:"_s).isEmpty());
    EXPECT_FALSE(rejection(u"odbc:   "_s).isEmpty());
}

TEST(DatabaseUrl, PostgresqlDecodesUserPasswordAndDatabase)
{
    const DatabaseUrl db = parsed(u"postgresql://front%40desk:p%3A%2Fss%40@db.hotel.example:6543/pms%20main"_s);
    EXPECT_EQ(db.driver, u"QPSQL"_s);
    EXPECT_EQ(db.userName, u"front@desk"_s);
    EXPECT_EQ(db.password, u"p:/ss@"_s);
    EXPECT_EQ(db.hostName, u"db.hotel.example"_s);
    EXPECT_EQ(db.port, 6543);
    EXPECT_EQ(db.databaseName, u"pms main"_s);
    EXPECT_FALSE(db.display.contains(u"p:/ss"_s)) << db.display.toStdString();
    EXPECT_FALSE(db.display.contains(u"p%3A"_s)) << db.display.toStdString();
    EXPECT_TRUE(db.display.contains(u"db.hotel.example:6543"_s)) << db.display.toStdString();
    EXPECT_TRUE(db.connectOptions.contains(u"default_transaction_read_only=on"_s));
    EXPECT_TRUE(db.connectOptions.contains(u"connect_timeout="_s));
}

TEST(DatabaseUrl, PostgresqlDefaultsAndOptions)
{
    const DatabaseUrl plain = parsed(u"postgresql://front@localhost/hotel"_s);
    EXPECT_EQ(plain.port, -1);
    EXPECT_EQ(plain.password, QString());
    EXPECT_EQ(plain.userName, u"front"_s);

    EXPECT_EQ(parsed(u"postgres://front@[::1]:5432/hotel"_s).hostName, u"::1"_s);

    const DatabaseUrl tuned = parsed(u"postgresql://front@db/hotel?sslmode=require&connect_timeout=3"_s);
    EXPECT_TRUE(tuned.connectOptions.contains(u"sslmode=require"_s));
    EXPECT_TRUE(tuned.connectOptions.contains(u"connect_timeout=3"_s));
    EXPECT_FALSE(tuned.connectOptions.contains(u"connect_timeout=10"_s));
}

TEST(DatabaseUrl, PostgresqlRejectsBadPortsMissingPartsAndHidesThePasswordInErrors)
{
    EXPECT_TRUE(rejection(u"postgresql://front@db:port/hotel"_s).contains(u"port"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(rejection(u"postgresql://front@db:70000/hotel"_s).contains(u"port"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(rejection(u"postgresql://front@db:0/hotel"_s).contains(u"port"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(rejection(u"postgresql://front@db:5432/"_s).contains(u"database"_s));
    EXPECT_TRUE(rejection(u"postgresql://front@db:5432"_s).contains(u"database"_s));
    EXPECT_TRUE(rejection(u"postgresql://front@/hotel"_s).contains(u"host"_s));
    EXPECT_TRUE(rejection(u"postgresql://front@db/hotel/more"_s).contains(u"slash"_s));
    EXPECT_FALSE(rejection(u"postgresql:front@db/hotel"_s).isEmpty());

    EXPECT_FALSE(rejection(u"postgresql://front:s3cret@db:x/hotel"_s).contains(u"s3cret"_s));
    EXPECT_FALSE(rejection(u"postgresql://front:s3cret@db/"_s).contains(u"s3cret"_s));
    EXPECT_FALSE(rejection(u"postgresql:front:s3cret@db/hotel"_s).contains(u"s3cret"_s));
}

TEST(DatabaseUrl, UnknownOrMissingSchemeIsRejected)
{
    EXPECT_TRUE(rejection(u"mysql://front@db/hotel"_s).contains(u"mysql"_s));
    EXPECT_TRUE(rejection(u"/var/lib/hotel.db"_s).contains(u"sqlite:"_s));
    EXPECT_FALSE(rejection(u":memory:"_s).isEmpty());
    EXPECT_FALSE(rejection(QString()).isEmpty());
}
