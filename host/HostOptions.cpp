#include "host/HostOptions.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavelin::host {

namespace {

ParsedHostOptions error(const QString &text)
{
    ParsedHostOptions parsed;
    parsed.outcome = ParsedHostOptions::Outcome::Error;
    parsed.text = text;
    return parsed;
}

} // namespace

ParsedHostOptions parseHostOptions(const QStringList &arguments, QDate today)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Opens the hotel's database and shows the rentable-room forecast of libtavelin.so."_s);
    parser.addHelpOption();
    const QCommandLineOption dbOption(
        u"db"_s,
        u"The hotel's database: sqlite:PATH, odbc:DSN (or an ODBC connection string) or "
        u"postgresql://user[:password]@host[:port]/dbname. Opened read-only. "
        u"Default: the demo database, $TAVELIN_DEMO_DB or demo-hotel.sqlite above the program's folder."_s,
        u"url"_s);
    const QCommandLineOption dateOption(u"business-date"_s, u"The hotel's business date; default today."_s,
                                        u"yyyy-mm-dd"_s);
    const QCommandLineOption hostTextOption(u"host-text"_s, u"Text handed to the module unchanged; default empty."_s,
                                            u"text"_s);
    const QCommandLineOption moduleOption(
        u"module"_s,
        u"The module file, or a folder holding libtavelin.so. For tests and for installs in unusual "
        u"places; by default the program's own folder is searched first, then the system's library path."_s,
        u"path"_s);
    parser.addOptions({dbOption, dateOption, hostTextOption, moduleOption});

    if (!parser.parse(arguments))
        return error(parser.errorText());
    if (parser.isSet(u"help"_s)) {
        ParsedHostOptions parsed;
        parsed.outcome = ParsedHostOptions::Outcome::Help;
        // The parser takes the name from an application object, and there may be none yet.
        static const QRegularExpression usage(u"^Usage: \\S+"_s);
        parsed.text = parser.helpText().replace(usage, u"Usage: tavelin-host"_s);
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty())
        return error(u"unexpected argument %1"_s.arg(parser.positionalArguments().constFirst()));

    ParsedHostOptions parsed;
    parsed.outcome = ParsedHostOptions::Outcome::Run;
    HostOptions &options = parsed.options;

    if (parser.isSet(dbOption)) {
        const ParsedDatabaseUrl url = parseDatabaseUrl(parser.value(dbOption));
        if (!url.url)
            return error(u"--db: "_s + url.error);
        options.database = url.url;
    }

    options.businessDate = today;
    if (parser.isSet(dateOption)) {
        const QString text = parser.value(dateOption);
        options.businessDate = QDate::fromString(text, u"yyyy-MM-dd"_s);
        if (text.size() != 10 || !options.businessDate.isValid())
            return error(u"--business-date %1 is not a date of the form YYYY-MM-DD"_s.arg(text));
    }

    options.hostText = parser.value(hostTextOption);

    if (parser.isSet(moduleOption)) {
        options.module = parser.value(moduleOption);
        if (options.module.isEmpty())
            return error(u"--module needs a path"_s);
    }
    return parsed;
}

QString defaultDatabasePath(const QString &applicationDir)
{
    const QString fromEnvironment = qEnvironmentVariable("TAVELIN_DEMO_DB");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::cleanPath(applicationDir + u"/../demo-hotel.sqlite"_s);
}

DatabaseUrl databaseFor(const HostOptions &options, const QString &applicationDir)
{
    return options.database ? *options.database : sqliteDatabaseUrl(defaultDatabasePath(applicationDir));
}

qint64 businessDateSeconds(QDate businessDate)
{
    // startOfDay, not 00:00: where a clock change skips midnight the day starts later.
    return businessDate.startOfDay().toSecsSinceEpoch();
}

} // namespace tavelin::host
