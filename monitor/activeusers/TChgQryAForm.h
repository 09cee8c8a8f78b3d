#pragma once

#include "monitor/activeusers/AttributeDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
struct QueryAttributeChange;

// "Change Job Query Attributes": query time limit, parallelism, asynchronous jobs,
// multisystem and, for the product's command, SQL logging. Apply asks first, then
// sends for each selected job, in one queue, CHGQRYA or the product's CHGODBCA as
// the job's type says.
class TChgQryAForm : public AttributeDialog
{
    Q_OBJECT

public:
    TChgQryAForm(TBsComm *connection, const QString &programLibrary, QWidget *parent = nullptr);

    QComboBox *QryLmt = nullptr;
    QComboBox *Parallelism = nullptr;
    QLineEdit *Tasks = nullptr;
    QCheckBox *AlwAsync = nullptr;
    QCheckBox *ApyRmt = nullptr;
    QCheckBox *Debug = nullptr;
    QGroupBox *QueryLogging = nullptr;

    // Called once the jobs are listed and the values set: the Tasks state follows the
    // parallelism, and the logging group shows only when a job takes the product's
    // command.
    void FormActivate();
    void ParallelismChange();

protected:
    Applied apply() override;

private:
    QueryAttributeChange change() const;
    void focusOn(const QString &keyword);

    QString m_programLibrary;
    QString m_lastTasks;
};
