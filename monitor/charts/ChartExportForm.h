#pragma once

#include "monitor/charts/ChartPicture.h"

#include <QDialog>

class QPushButton;

// "Export/Copy Chart" (one chart) or "Export/Copy Charts" (a window of them): the picture to the clipboard or to a PNG or SVG file.
// A file that cannot be written is reported and the dialog stays open.
class ChartExportForm : public QDialog
{
    Q_OBJECT

public:
    ChartExportForm(ChartPicture::Source picture, const QString &caption, QWidget *parent = nullptr);

    QPushButton *CopyButton = nullptr;
    QPushButton *SaveButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void CopyClick();
    void SaveClick();

private:
    ChartPicture::Source m_picture;
};
