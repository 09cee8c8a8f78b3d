/*
 * A small dialog that hands one chart picture on: Copy puts it on the clipboard and closes with
 * accept, Save asks for a PNG or SVG file name and writes it through ChartPicture::save, and Close
 * rejects. The picture source is kept from construction and drawn only when Copy or Save needs it.
 */
#include "monitor/charts/ChartExportForm.h"

#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>

ChartExportForm::ChartExportForm(ChartPicture::Source picture, const QString &caption, QWidget *parent)
    : QDialog(parent), m_picture(std::move(picture))
{
    setObjectName(QStringLiteral("ChartExportForm"));
    setWindowTitle(caption);
    // Makes a button owned by the dialog and gives it an object name, so it can be found by that
    // name.
    const auto button = [this](const char *name, const QString &caption) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    CopyButton = button("CopyButton", QStringLiteral("Copy to &Clipboard"));
    SaveButton = button("SaveButton", QStringLiteral("&Save to File..."));
    CloseButton = button("CloseButton", QStringLiteral("&Close"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(CopyButton);
    layout->addWidget(SaveButton);
    layout->addWidget(CloseButton);
    connect(CopyButton, &QPushButton::clicked, this, &ChartExportForm::CopyClick);
    connect(SaveButton, &QPushButton::clicked, this, &ChartExportForm::SaveClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ChartExportForm::CopyClick()
{
    ChartPicture::copyToClipboard(m_picture);
    accept();
}

void ChartExportForm::SaveClick()
{
    QFileDialog files(this, QStringLiteral("Save chart as"));
    files.setObjectName(QStringLiteral("SaveChartDialog"));
    // The name filters and the default suffix settle the format: a name typed without a suffix
    // gets .png, and save reads that suffix to pick PNG.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setNameFilters({QStringLiteral("PNG picture (*.png)"), QStringLiteral("SVG drawing (*.svg)")});
    files.setDefaultSuffix(QStringLiteral("png"));
    // A cancelled file dialog, or one with no file chosen, leaves the export dialog open.
    if (Dialogs::execModal(&files) != QDialog::Accepted || files.selectedFiles().isEmpty())
        return;
    const QString error = ChartPicture::save(m_picture, files.selectedFiles().first());
    if (!error.isEmpty()) {
        Dialogs::showMessage(error);
        return;
    }
    accept();
}
