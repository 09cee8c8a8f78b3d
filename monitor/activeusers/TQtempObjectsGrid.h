#pragma once

#include <QDialog>

#include <memory>

class TBsDataGrid;
class TBsDescriptor;
struct ToolContext;

// The objects in a job's QTEMP library, listed by YKQTEMPSTG; refreshed each time
// the dialog is activated and by F5.
class TQtempObjectsGrid : public QDialog
{
    Q_OBJECT

public:
    TQtempObjectsGrid(const ToolContext &context, const QString &caption, const QString &qualifiedJob,
                      QWidget *parent = nullptr);
    ~TQtempObjectsGrid() override;

    TBsDataGrid *QtempGrid = nullptr;

    void RefreshClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_job;
    std::unique_ptr<TBsDescriptor> m_parameters;
};
