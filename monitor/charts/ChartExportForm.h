#pragma once

#include <QDialog>

class QPushButton;
class TSysAct;

// "Export/Copy Chart": the chart's picture to the clipboard or to a PNG or SVG file.
// A file that cannot be written is reported and the dialog stays open.
class ChartExportForm : public QDialog
{
    Q_OBJECT

public:
    ChartExportForm(TSysAct &chart, QWidget *parent = nullptr);

    QPushButton *CopyButton = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void CopyClick();
    void SaveClick();

private:
    TSysAct &m_chart;
};
