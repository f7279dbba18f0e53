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

// A day written YYYY-MM-DD, nothing else.
std::optional<QDate> dayFrom(const QString &text)
{
    const QDate day = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (text.size() != 10 || !day.isValid())
        return std::nullopt;
    return day;
}

} // namespace

ParsedHostOptions parseHostOptions(const QStringList &arguments, QDate today)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Opens the hotel's database and shows the rentable-room forecast of libtavelin.so, or with "
        u"--export writes one of its grids without a window."_s);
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
    const QCommandLineOption exportOption(
        u"export"_s,
        u"Writes a grid instead of opening the window: availability (free rooms by room grade) or "
        u"occupancy (rooms by guest-source type). Runs the window's search; needs no display."_s,
        u"grid"_s);
    const QCommandLineOption fromOption(u"from"_s, u"Export: the first day; default the business date."_s,
                                        u"yyyy-mm-dd"_s);
    const QCommandLineOption toOption(u"to"_s, u"Export: the last day; default nine days after the first."_s,
                                      u"yyyy-mm-dd"_s);
    const QCommandLineOption sectionOption(u"section"_s, u"Export: a room section code (RmSection); default All."_s,
                                           u"code"_s);
    const QCommandLineOption featureOption(u"feature"_s, u"Export: a feature code (Exposure); default All."_s,
                                           u"code"_s);
    const QCommandLineOption gradesOption(
        u"grades"_s, u"Export: room grade codes, 'A','B' or A,B; default every grade."_s, u"list"_s);
    const QCommandLineOption dueOutOption(u"exclude-due-out"_s,
                                          u"Export: leave out the rooms due out on each day; by default they count."_s);
    const QCommandLineOption formatOption(
        u"format"_s,
        u"Export: csv, json, xlsx, text (an aligned table for a terminal) or pdf (the grid printed, as "
        u"the window's print button prints it); default csv."_s,
        u"format"_s);
    const QCommandLineOption outputOption(
        {u"o"_s, u"output"_s}, u"Export: the file to write; default standard output (xlsx and pdf need a file)."_s,
        u"file"_s);
    parser.addOptions({dbOption, dateOption, hostTextOption, moduleOption, exportOption, fromOption, toOption,
                       sectionOption, featureOption, gradesOption, dueOutOption, formatOption, outputOption});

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
        const std::optional<QDate> day = dayFrom(text);
        if (!day)
            return error(u"--business-date %1 is not a date of the form YYYY-MM-DD"_s.arg(text));
        options.businessDate = *day;
    }

    options.hostText = parser.value(hostTextOption);

    if (parser.isSet(moduleOption)) {
        options.module = parser.value(moduleOption);
        if (options.module.isEmpty())
            return error(u"--module needs a path"_s);
    }

    if (!parser.isSet(exportOption)) {
        for (const QCommandLineOption *option : {&fromOption, &toOption, &sectionOption, &featureOption,
                                                 &gradesOption, &dueOutOption, &formatOption, &outputOption}) {
            if (parser.isSet(*option))
                return error(u"--%1 belongs to --export"_s.arg(option->names().constLast()));
        }
        return parsed;
    }

    ExportOptions exporting;
    const QString grid = parser.value(exportOption);
    if (grid == u"availability")
        exporting.grid = ExportGrid::Availability;
    else if (grid == u"occupancy")
        exporting.grid = ExportGrid::Occupancy;
    else
        return error(u"--export %1: the grid is availability or occupancy"_s.arg(grid));

    if (parser.isSet(formatOption)) {
        const QString format = parser.value(formatOption);
        if (format == u"csv")
            exporting.format = ExportFormat::Csv;
        else if (format == u"json")
            exporting.format = ExportFormat::Json;
        else if (format == u"xlsx")
            exporting.format = ExportFormat::Xlsx;
        else if (format == u"text")
            exporting.format = ExportFormat::Text;
        else if (format == u"pdf")
            exporting.format = ExportFormat::Pdf;
        else
            return error(u"--format %1: the format is csv, json, xlsx, text or pdf"_s.arg(format));
    }

    if (parser.isSet(outputOption)) {
        exporting.outputFile = parser.value(outputOption);
        if (exporting.outputFile.isEmpty())
            return error(u"-o needs a file name"_s);
    }
    if (exporting.format == ExportFormat::Xlsx && exporting.outputFile.isEmpty())
        return error(u"--format xlsx needs a file to write: -o FILE"_s);
    if (exporting.format == ExportFormat::Pdf && exporting.outputFile.isEmpty())
        return error(u"--format pdf needs a file to write: -o FILE"_s);

    exporting.from = options.businessDate;
    if (parser.isSet(fromOption)) {
        const std::optional<QDate> day = dayFrom(parser.value(fromOption));
        if (!day)
            return error(u"--from %1 is not a date of the form YYYY-MM-DD"_s.arg(parser.value(fromOption)));
        exporting.from = *day;
    }
    exporting.to = exporting.from.addDays(9);
    if (parser.isSet(toOption)) {
        const std::optional<QDate> day = dayFrom(parser.value(toOption));
        if (!day)
            return error(u"--to %1 is not a date of the form YYYY-MM-DD"_s.arg(parser.value(toOption)));
        exporting.to = *day;
    }

    if (parser.isSet(sectionOption))
        exporting.section = parser.value(sectionOption);
    if (parser.isSet(featureOption))
        exporting.feature = parser.value(featureOption);
    exporting.grades = parser.value(gradesOption);
    exporting.includeDueOut = !parser.isSet(dueOutOption);
    options.exportOptions = exporting;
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
