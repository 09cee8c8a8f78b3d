#pragma once

#include "clientshell/ToolContext.h"

#include <QDialog>

class FilterPages;
class QTabWidget;

// "Edit Profile": the filters of an existing System-wide or Filtered-jobs profile,
// read back from the host into the filter pages and stored again on "Update".
class TeditProfile : public QDialog
{
    Q_OBJECT

public:
    TeditProfile(ToolContext context, const QString &profileType, QWidget *parent = nullptr);

    QTabWidget *NewProfPage = nullptr;
    FilterPages *filters = nullptr;
    QString profileType;
    qint64 profileId = 0;

    void FormActivate();
    void UpdateProfile();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool systemWide() const { return profileType == QLatin1String("A"); }
    QString filterJoin(const QString &kind) const;
    // The values of the first column of a select; a select the host did not answer
    // marks the read failed.
    QStringList values(const QString &sql);
    void readList(int page, const QString &sql, bool fillSelectList);
    void readAddresses();
    void readFilesAndThreshold();
    // Each appends its statements of the update; false when the update cannot be made.
    bool updateFilteredJobs(QStringList *statements);
    void updateSystemWide(QStringList *statements) const;
    void rewrite(const QString &table, const QString &insert, QWidget *page, QStringList *statements) const;

    ToolContext m_context;
    bool m_activated = false;
    // A stored value could not be read back: the pages do not hold what is stored.
    bool m_readFailed = false;
};
