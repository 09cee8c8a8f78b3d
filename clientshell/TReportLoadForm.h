#pragma once

#include <QDialog>

class QLabel;

// "Loading Report...": the small stay-on-top window shown while a report loads, with
// the report's title and what is being done.
class TReportLoadForm : public QDialog
{
    Q_OBJECT

public:
    explicit TReportLoadForm(QWidget *parent = nullptr);

    QLabel *ReportName = nullptr;
    QLabel *Status = nullptr;

    // Sets the status and paints it at once.
    void setStatus(const QString &text);
};
