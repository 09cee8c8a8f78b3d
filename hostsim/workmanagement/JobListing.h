#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class HostStorage;
class Job;

// What DSPJOB OUTPUT(*PRINT) writes of a job: pages of spooled lines in the host's
// layout (a page header naming the system, the title, the job line and column
// headings; the job's own data; the end-of-listing line). A line is 136 characters:
// three blanks, the spacing digit (or a blank), then 132 characters of print.
namespace JobListing {

constexpr int LineLength = 136;
constexpr int PrintLength = 132;
constexpr int LinesPerPage = 60;

// `text` with its blanks run together, in lines of at most `width` characters, each
// after `indent` blanks.
QStringList wrapped(const QString &text, int indent, int width = PrintLength);

// The spooled file an option writes: QPJOBLOG for *JOBLOG, QPDSPJOB for the others;
// none for an unknown option.
std::optional<QString> spooledFile(const QString &option);
// The listing of `job` for OPTION(`option`); none for an unknown option.
std::optional<QStringList> print(Job &job, const QString &option, const HostStorage &storage);

} // namespace JobListing
