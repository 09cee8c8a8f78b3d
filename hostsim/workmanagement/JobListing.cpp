/*
 * Builds the spooled print of a job for one DSPJOB option. options() pairs each option name with
 * its title, column headings and a body function, and print() lays the body out in pages. Each
 * body gets the job and one status snapshot taken at the start of print(), and returns printable
 * lines; a leading \x02 marks a line that wants a blank line before it. line() frames every
 * printed line with three blanks, a spacing character and the text fitted to PrintLength. The
 * listing always ends with the end-of-listing line, even when the body is empty.
 */
#include "hostsim/workmanagement/JobListing.h"

#include "hostsim/jobs/Job.h"
#include "hostsim/jobs/ObjectLocks.h"
#include "hostsim/storage/HostNames.h"
#include "hostsim/storage/HostStorage.h"
#include "hostsim/workmanagement/JobFilter.h"

#include <QDateTime>

#include <functional>

namespace {

using Body = QStringList;

// One DSPJOB option: the name matched exactly against OPTION, the page title, the heading line,
// and the function that prints its lines.
struct Option
{
    const char *name;
    const char *title;
    const char *headings; // column headings under the job line; empty when none
    // The body takes the Job for what the status snapshot lacks, such as its log, and the storage
    // for library lists and locks.
    std::function<Body(Job &, const Job::Status &, const HostStorage &)> body;
};

QString yesNo(bool yes) { return yes ? QStringLiteral("*YES") : QStringLiteral("*NO"); }

// "  Label . . . . . . :   value", the label led out with dots as the host prints it.
QString field(const QString &label, const QString &value)
{
    // Dots fall only at odd lengths, so every label's dots line up in the same columns. For "Job
    // status", the lead is 13 characters long, gets '.' at 13 and ' ' at 14, and so on up to 44,
    // and the value starts after ':   ' at 48.
    QString led = QStringLiteral("  ") + label + u' ';
    while (led.size() < 44)
        led += led.size() % 2 == 0 ? QStringLiteral(" ") : QStringLiteral(".");
    return led + QStringLiteral(":   ") + value;
}

// Any severity other than *INFO and *ESCAPE prints as Diagnostic.
QString messageType(const QString &severity)
{
    if (severity == QLatin1String("*INFO"))
        return QStringLiteral("Information");
    if (severity == QLatin1String("*ESCAPE"))
        return QStringLiteral("Escape");
    return QStringLiteral("Diagnostic");
}

Body jobLog(Job &job, const Job::Status &, const HostStorage &)
{
    Body lines;
    for (const JobLog::Entry &entry : job.log().entries()) {
        // Information entries print severity 00, all other entries 30.
        const bool information = entry.severity == QLatin1String("*INFO");
        // Each entry starts with a blank line, then columns of 11, 24, 5 and 10 characters under
        // the *JOBLOG headings.
        lines << u'\x02' + QStringLiteral("%1%2%3%4%5")
                             .arg(entry.message.id.leftJustified(11), messageType(entry.severity).leftJustified(24),
                                  (information ? QStringLiteral("00") : QStringLiteral("30")).leftJustified(5),
                                  entry.time.toString(QStringLiteral("MM/dd/yy")).leftJustified(10),
                                  entry.time.toString(QStringLiteral("hh:mm:ss.zzz")));
        // The message text is wrapped so that each line starts at column 37.
        lines << JobListing::wrapped(QStringLiteral("Message . . . . :   ") + entry.message.text, 37);
    }
    return lines;
}

Body statusAttributes(Job &, const Job::Status &job, const HostStorage &)
{
    // The entry date and time are worked back from the current time by the elapsed milliseconds,
    // so they are computed anew on each print.
    const QDateTime entered = QDateTime::currentDateTime().addMSecs(-job.elapsedMilliseconds);
    Body lines = {field(QStringLiteral("Status of job"), QStringLiteral("ACTIVE")),
                  field(QStringLiteral("Job status"), job.state()),
                  field(QStringLiteral("Current user profile"), job.currentUser),
                  field(QStringLiteral("Type of job"), JobFilter::typeText(job)),
                  field(QStringLiteral("Subsystem"), job.subsystem.isEmpty() ? QStringLiteral("*NONE") : job.subsystem),
                  field(QStringLiteral("Entered system:  Date"), entered.toString(QStringLiteral("MM/dd/yy"))),
                  field(QStringLiteral("                 Time"), entered.toString(QStringLiteral("hh:mm:ss")))};
    // Client address and port are printed only for a job with a known address.
    if (!job.clientAddress.isEmpty())
        lines << field(QStringLiteral("Client IP address"), job.clientAddress)
              << field(QStringLiteral("Client port"), QString::number(job.clientPort));
    return lines;
}

QString waitText(int seconds)
{
    // Job::NoMaxWait prints as *NOMAX, and any other wait as its number of seconds.
    return seconds == Job::NoMaxWait ? QStringLiteral("*NOMAX") : QString::number(seconds);
}

Body definitionAttributes(Job &, const Job::Status &job, const HostStorage &)
{
    return {field(QStringLiteral("Job description"), QStringLiteral("QDFTJOBD")),
            field(QStringLiteral("  Library"), HostNames::generalLibrary),
            field(QStringLiteral("Eligible for purge"), yesNo(job.purge)),
            field(QStringLiteral("Default wait time, in seconds"), waitText(job.defaultWait)),
            field(QStringLiteral("Query options file library"),
                  job.attributes.optionsLibrary.isEmpty() ? QStringLiteral("*NONE") : job.attributes.optionsLibrary),
            field(QStringLiteral("Current directory"), job.currentDirectory)};
}

Body runAttributes(Job &, const Job::Status &job, const HostStorage &)
{
    const JobAttributes &query = job.attributes;
    // Processing time is kept in microseconds and printed in whole milliseconds, so 2500 prints as
    // 2. The parallel degree carries its task count only when that count is above zero.
    Body lines = {field(QStringLiteral("Run priority"), QString::number(job.runPriority)),
                  field(QStringLiteral("Time slice in milliseconds"), QString::number(job.timeSlice)),
                  field(QStringLiteral("Eligible for purge"), yesNo(job.purge)),
                  field(QStringLiteral("Default wait time, in seconds"), waitText(job.defaultWait)),
                  field(QStringLiteral("Processing unit time used, in milliseconds"),
                        QString::number(job.cpuMicroseconds / 1000)),
                  field(QStringLiteral("Page faults"), QString::number(job.pageFaults)),
                  field(QStringLiteral("Auxiliary I/O requests"), QString::number(job.auxiliaryIo)),
                  field(QStringLiteral("SQL statements run"), QString::number(job.statements)),
                  field(QStringLiteral("Rows read or changed"), QString::number(job.rows)),
                  field(QStringLiteral("Query processing time limit"), query.queryTimeLimit),
                  field(QStringLiteral("Parallel processing degree"),
                        query.tasks > 0 ? QStringLiteral("%1 %2").arg(query.degree).arg(query.tasks) : query.degree),
                  field(QStringLiteral("Asynchronous job usage"), query.asyncJobs),
                  field(QStringLiteral("Apply remote"), yesNo(query.applyRemote)),
                  field(QStringLiteral("Log SQL and optimizer messages"), yesNo(query.logSql))};
    // The statement running now is shown in preference to the last one, and its label says which
    // it is; with neither, no statement lines are printed.
    const QString statement = job.currentStatement.isEmpty() ? job.lastStatement : job.currentStatement;
    if (!statement.isEmpty())
        lines << field(job.currentStatement.isEmpty() ? QStringLiteral("Last SQL statement")
                                                      : QStringLiteral("Current SQL statement"),
                       QString())
              << JobListing::wrapped(statement, 4);
    return lines;
}

Body libraryList(Job &, const Job::Status &job, const HostStorage &storage)
{
    // The system library always comes first as SYS, and the temporary library always comes last as
    // USR.
    Body lines = {QStringLiteral("  %1%2").arg(HostNames::systemLibrary.leftJustified(12), QStringLiteral("SYS"))};
    QStringList libraries = job.attributes.libraryList;
    // A job with no library list of its own shows every library in storage except the system
    // library, which is already listed.
    if (libraries.isEmpty()) {
        libraries = storage.libraries();
        libraries.removeAll(HostNames::systemLibrary);
    }
    for (const QString &library : std::as_const(libraries))
        lines << QStringLiteral("  %1%2").arg(library.leftJustified(12), QStringLiteral("USR"));
    lines << QStringLiteral("  %1%2").arg(HostNames::tempLibrary.leftJustified(12), QStringLiteral("USR"));
    return lines;
}

Body callStack(Job &, const Job::Status &job, const HostStorage &)
{
    // Without a running statement the stack is empty; otherwise it shows one program entry,
    // followed by the statement wrapped from column 9.
    if (job.currentStatement.isEmpty())
        return {QStringLiteral("  No program runs a request of the job at this time.")};
    return Body{QStringLiteral("     1   RIZEDIVI    %1").arg(HostNames::programLibrary)}
           << JobListing::wrapped(job.currentStatement, 9);
}

Body commitmentControl(Job &, const Job::Status &job, const HostStorage &)
{
    // Server jobs show *JOB, and every other type shows *NONE.
    return {field(QStringLiteral("Commitment definition"),
                  job.type == Job::Type::Server ? QStringLiteral("*JOB") : QStringLiteral("*NONE"))};
}

Body jobLocks(Job &, const Job::Status &job, const HostStorage &storage)
{
    // The locks listed are those held under the job's qualified name, looked up through the data
    // folder.
    const QList<ObjectLocks::Held> held = ObjectLocks(storage.dataDir()).heldBy(job.qualifiedName());
    if (held.isEmpty())
        return {QStringLiteral("  No locks are held by the job.")};
    Body lines;
    for (const ObjectLocks::Held &lock : held)
        lines << QStringLiteral("  %1%2HELD").arg(lock.object.leftJustified(34), lock.state.leftJustified(10));
    return lines;
}

Body openFiles(Job &, const Job::Status &job, const HostStorage &)
{
    // Each temporary object counts as one open data path and is listed with the temporary library.
    Body lines = {field(QStringLiteral("Number of open data paths"), QString::number(job.tempObjects.size()))};
    for (const Job::TempObject &object : job.tempObjects)
        lines << QStringLiteral("  %1%2%3").arg(object.name.leftJustified(12), HostNames::tempLibrary.leftJustified(12),
                                                object.attribute);
    return lines;
}

Body fileOverrides(Job &, const Job::Status &, const HostStorage &)
{
    return {QStringLiteral("  No file overrides at any call level.")};
}

// The list is built once, on first use; find() returns pointers into it, which stay valid because
// the list never changes.
const QList<Option> &options()
{
    static const QList<Option> all = {
        {"*JOBLOG", "Job Log", "MSGID      TYPE                    SEV  DATE      TIME", jobLog},
        {"*STSA", "Display Job Status Attributes", "", statusAttributes},
        {"*DFNA", "Display Job Definition Attributes", "", definitionAttributes},
        {"*RUNA", "Display Job Run Attributes", "", runAttributes},
        {"*LIBL", "Display Library List", "  Library     Type", libraryList},
        {"*PGMSTK", "Display Call Stack", "   Rqs Lvl  Program     Library", callStack},
        {"*CMTCTL", "Display Commitment Control Status", "", commitmentControl},
        {"*JOBLCK", "Display Job Locks", "  Object                            Lock      Status", jobLocks},
        {"*OPNF", "Display Open Files", "", openFiles},
        {"*FILOVR", "Display File Overrides", "", fileOverrides},
    };
    return all;
}

const Option *find(const QString &option)
{
    // The match is exact and case-sensitive, so *runa is unknown.
    for (const Option &known : options())
        if (option == QLatin1String(known.name))
            return &known;
    return nullptr;
}

// A spooled line: three blanks, the spacing, the print cut or padded to its width.
QString line(const QString &print, QChar spacing = u' ')
{
    // A print longer than PrintLength is cut and a shorter one is padded with blanks, so every
    // line has the same length.
    return QStringLiteral("   ") + spacing + print.left(JobListing::PrintLength).leftJustified(JobListing::PrintLength);
}

QString pageHeader(const QString &title, int page)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The page number is right-aligned in four places, so page 3 prints as 'Page    3'; the
    // header's spacing character is '1'.
    return line(QStringLiteral(" 9999SS1 V5R4M0  060210   ") + title.leftJustified(52) + QStringLiteral("HOSTSIM   ")
                    + now.toString(QStringLiteral("MM/dd/yy hh:mm:ss")) + QStringLiteral("   Page %1").arg(page, 4),
                u'1');
}

} // namespace

QStringList JobListing::wrapped(const QString &text, int indent, int width)
{
    QStringList lines;
    // Each line holds `room` characters after the indent; for example, a call with width 100 and
    // indent 4 splits a 250-character text into lines of 96, 96 and 58.
    const int room = width - indent;
    // Runs of white space, line breaks included, become single blanks before splitting, and an
    // empty or blank text gives no lines.
    const QString flat = text.simplified();
    for (qsizetype start = 0; start < flat.size(); start += room)
        lines << QString(indent, u' ') + flat.mid(start, room);
    return lines;
}

std::optional<QString> JobListing::spooledFile(const QString &option)
{
    if (!find(option))
        return std::nullopt;
    // *JOBLOG writes QPJOBLOG and every other known option writes QPDSPJOB; the caller compares
    // this name with CMDFILE.
    return option == QLatin1String("*JOBLOG") ? QStringLiteral("QPJOBLOG") : QStringLiteral("QPDSPJOB");
}

std::optional<QStringList> JobListing::print(Job &job, const QString &option, const HostStorage &storage)
{
    const Option *known = find(option);
    if (!known)
        return std::nullopt;
    // One snapshot serves the job line and every body line, so the whole listing shows one moment
    // of the job.
    const Job::Status status = job.status();
    const QString title = QLatin1String(known->title);
    const QString jobLine = QStringLiteral("  Job name . . . :   %1  User . . . :   %2  Number . . . :   %3")
                                .arg(status.name.leftJustified(10), status.user.leftJustified(10), status.number);
    const QString headings = QLatin1String(known->headings);
    // The first page: its header, the title and a blank line, then the job line and
    // headings; later pages repeat the header, title, job line and headings.
    QStringList lines = {pageHeader(title, 1), line(QStringLiteral("  ") + title), line(QString()), line(jobLine, u'2'),
                         line(headings)};
    // onPage counts body lines only, so each page carries LinesPerPage body lines before a new
    // header.
    int page = 1;
    int onPage = 0;
    for (const QString &print : known->body(job, status, storage)) {
        if (onPage == LinesPerPage) {
            // Later pages omit the blank line after the title that the first page has.
            lines << pageHeader(title, ++page) << line(QStringLiteral("  ") + title) << line(jobLine, u'2')
                  << line(headings);
            onPage = 0;
        }
        // A leading \x02 asks for one blank line before the print.
        lines << (print.startsWith(u'\x02') ? line(print.mid(1), u'2') : line(print));
        ++onPage;
    }
    // This closes the listing after the last body line, even when the body printed nothing.
    lines << line(QString(26, u' ') + QStringLiteral("* * * * *   E N D   O F   L I S T I N G   * * * * *"));
    return lines;
}
