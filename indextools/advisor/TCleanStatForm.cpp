/*
 * Builds the wait box that `deleteRows` shows, without waiting, around its blocking delete
 * statements; it holds a single label.
 */
#include "indextools/advisor/TCleanStatForm.h"

#include <QLabel>
#include <QVBoxLayout>

TCleanStatForm::TCleanStatForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CleanStatForm"));
    setWindowTitle(QStringLiteral("Delete advice"));
    auto *text = new QLabel(QStringLiteral("Removing index recommendations.  Please wait."));
    text->setObjectName(QStringLiteral("Action"));
    (new QVBoxLayout(this))->addWidget(text);
}
