#pragma once

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportQuery.h"

#include <QWidget>

class ReportPreview;
class TBsComm;

// The report window: looks a report's title and file up in a catalogue, runs the
// report's query over the system's ODBC data source with the signed-on user, and shows
// the preview inside itself. The main window's launchers create it.
class TReportChild : public QWidget
{
    Q_OBJECT

public:
    // Where the report's entry is found.
    enum class Source {
        Catalogue, // Views\<name> without a group and root, else Reports\<root>\<group>\<name>
        Analysis,  // the analysis catalogue: Analysis\Reports\<name>
    };

    struct Request
    {
        QString name;
        QString dataSource;
        QString group;
        QString root;
        QString table; // replaces the report's first table when not empty
        Source source = Source::Catalogue;
        TBsComm *connection = nullptr; // whose user and password sign on to the data source
    };

    // How a run ended.
    enum class Outcome {
        Shown,   // the preview shows the report
        Stopped, // nothing ran; the user has been told why
        Refused, // nothing ran: no definition could be read, or the table is no name; see lastError()
        Failed,  // the report's query could not run: see lastError()
    };

    explicit TReportChild(QWidget *parent = nullptr);
    ~TReportChild() override;

    static QString securityDetailReport(); // "Security Operation Detail by User"

    Outcome ActivateReport(const Request &request);
    QString lastError() const { return m_error; }
    ReportPreview *preview() const { return m_preview; }

private:
    struct Entry
    {
        QString title;
        QString file;
    };
    static Entry lookUp(const Request &request);
    static QString tableFor(const Request &request);
    // Runs the query on a worker behind the modal wait and shows the rows.
    Outcome runReport();

    ReportPreview *m_preview = nullptr;
    ReportDefinition m_definition;
    ReportQuery::LogOn m_logOn;
    QString m_error;
};
