#include "host/DatabaseUrl.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace tavelin::host {

namespace {

ParsedDatabaseUrl failure(const QString &error)
{
    return {std::nullopt, error};
}

// PWD=... in an ODBC connection string must not reach a terminal or a log.
QString hideOdbcPassword(const QString &connection)
{
    static const QRegularExpression password(u"(\\bPWD\\s*=\\s*)(\\{[^}]*\\}|[^;]*)"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    QString shown = connection;
    shown.replace(password, u"\\1***"_s);
    return shown;
}

// The URL as it may be shown, also when it does not parse.
QString hideUrlPassword(const QString &text)
{
    static const QRegularExpression password(u"^([^:/]+://[^:@/]*:)[^@/]*@"_s);
    QString shown = text;
    shown.replace(password, u"\\1***@"_s);
    return shown;
}

ParsedDatabaseUrl parsePostgresUrl(const QString &original)
{
    const QString text = hideUrlPassword(original);
    const QUrl url(original, QUrl::StrictMode);
    if (!url.isValid())
        // QUrl's text goes on to quote the whole URL, password included.
        return failure(u"%1 is not a valid URL: %2"_s.arg(text, url.errorString().section(u';', 0, 0)));
    DatabaseUrl db;
    db.driver = u"QPSQL"_s;
    db.hostName = url.host(QUrl::FullyDecoded);
    if (db.hostName.isEmpty())
        return failure(u"%1 names no host"_s.arg(text));
    db.port = url.port(-1);
    if (db.port == 0)
        return failure(u"%1: port 0 is not a port"_s.arg(text));
    db.userName = url.userName(QUrl::FullyDecoded);
    db.password = url.password(QUrl::FullyDecoded);
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    if (path.isEmpty())
        return failure(u"%1 names no database (…/dbname)"_s.arg(text));
    if (path.contains(u'/'))
        return failure(u"%1: the database name %2 contains a slash"_s.arg(text, path));
    db.databaseName = path;

    // libpq options from the query, plus a bounded wait and read-only
    // transactions unless the URL says otherwise.
    QStringList options;
    bool timeoutGiven = false;
    bool optionsGiven = false;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        options.append(key + u'=' + value);
        timeoutGiven = timeoutGiven || key == u"connect_timeout";
        optionsGiven = optionsGiven || key == u"options";
    }
    if (!timeoutGiven)
        options.append(u"connect_timeout=10"_s);
    if (!optionsGiven)
        options.append(u"options='-c default_transaction_read_only=on'"_s);
    db.connectOptions = options.join(u';');

    db.display = url.toDisplayString(QUrl::RemovePassword);
    return {db, QString()};
}

} // namespace

DatabaseUrl sqliteDatabaseUrl(const QString &path)
{
    DatabaseUrl db;
    db.driver = u"QSQLITE"_s;
    db.databaseName = path;
    db.connectOptions = u"QSQLITE_OPEN_READONLY"_s;
    db.display = u"sqlite:"_s + path;
    return db;
}

ParsedDatabaseUrl parseDatabaseUrl(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return failure(u"%1 is not a database URL (sqlite:PATH, odbc:DSN or postgresql://…)"_s.arg(text));
    const QString scheme = text.left(colon).toLower();
    const QString rest = text.mid(colon + 1);

    if (scheme == u"sqlite") {
        if (rest.isEmpty())
            return failure(u"sqlite: needs a file path (sqlite:PATH)"_s);
        return {sqliteDatabaseUrl(rest), QString()};
    }
    if (scheme == u"odbc") {
        if (rest.trimmed().isEmpty())
            return failure(u"odbc: needs a DSN or a connection string (odbc:DSN)"_s);
        DatabaseUrl db;
        db.driver = u"QODBC"_s;
        db.databaseName = rest;
        db.connectOptions = u"SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"_s;
        db.display = u"odbc:"_s + hideOdbcPassword(rest);
        return {db, QString()};
    }
    if (scheme == u"postgresql" || scheme == u"postgres") {
        if (!rest.startsWith(u"//"))
            return failure(u"a PostgreSQL URL reads postgresql://user[:password]@host[:port]/dbname"_s);
        return parsePostgresUrl(text);
    }
    return failure(u"unknown database scheme %1: (use sqlite:, odbc: or postgresql://)"_s.arg(text.left(colon)));
}

} // namespace tavelin::host
