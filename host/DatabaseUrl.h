#pragma once

#include <QString>

#include <optional>

namespace tavelin::host {

// Where the hotel's database is and how Qt reaches it, read-only.
struct DatabaseUrl
{
    QString driver;       // QSQLITE, QODBC or QPSQL
    QString databaseName; // file, DSN or ODBC connection string, database
    QString hostName;
    int port = -1;
    QString userName;
    QString password;
    QString connectOptions;
    QString display; // for messages: the URL with any password hidden
};

struct ParsedDatabaseUrl
{
    std::optional<DatabaseUrl> url;
    QString error; // set when url is empty
};

// Accepts
//   sqlite:PATH
//   odbc:DSN  or  odbc:DRIVER=...;...   (unixODBC)
//   postgresql://user[:password]@host[:port]/dbname[?libpq-option=value&...]
// with user, password and dbname percent-decoded; postgres:// is taken too.
ParsedDatabaseUrl parseDatabaseUrl(const QString &text);

DatabaseUrl sqliteDatabaseUrl(const QString &path);

} // namespace tavelin::host
