/*
 * Builds the small "Loading Report..." window: an icon beside the bold report title and a wrapped
 * status line, kept on top of other windows. setStatus changes the status text and paints it
 * straight away.
 */
#include "clientshell/TReportLoadForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

TReportLoadForm::TReportLoadForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("ReportLoadForm"));
    setWindowTitle(QStringLiteral("Loading Report..."));
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(48, 48));
    ReportName = new QLabel(this);
    ReportName->setObjectName(QStringLiteral("ReportName"));
    QFont bold = ReportName->font();
    bold.setBold(true);
    ReportName->setFont(bold);
    Status = new QLabel(QStringLiteral("Preparing report.  Please wait."), this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);
    Status->setMinimumWidth(260);

    auto *texts = new QVBoxLayout;
    texts->addWidget(ReportName);
    texts->addWidget(Status);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(texts);
}

void TReportLoadForm::setStatus(const QString &text)
{
    Status->setText(text);
    // repaint paints now instead of waiting for the event loop, so the text shows even while the
    // caller is still busy loading the report.
    Status->repaint();
}
