/*
 * Builds the "Create index status" dialog around one word-wrapped label, and lets callers replace
 * the label's text.
 */
#include "indextools/create/TidxCrtStsForm.h"

#include <QLabel>
#include <QVBoxLayout>

TidxCrtStsForm::TidxCrtStsForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("idxCrtStsForm"));
    setWindowTitle(QStringLiteral("Create index status"));
    Action = new QLabel(QStringLiteral("Creating index"), this);
    Action->setObjectName(QStringLiteral("Action"));
    Action->setWordWrap(true);
    Action->setMinimumWidth(280);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Action);
}

void TidxCrtStsForm::setAction(const QString &text)
{
    Action->setText(text);
    // Paints the label now rather than on the next pass of the event loop, since the caller may
    // block before control returns to it.
    Action->repaint();
}
