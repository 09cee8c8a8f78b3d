/*
 * Builds the fixed-size "SQL statement" dialog: a read-only text view above a right-aligned Close
 * button that accepts the dialog.
 */
#include "indextools/create/TShowSqlForm.h"

#include "platform/NamedWidget.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TShowSqlForm::TShowSqlForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ShowSqlForm"));
    setWindowTitle(QStringLiteral("SQL statement"));
    SqlText = namedWidget(new QPlainTextEdit, QStringLiteral("SqlText"));
    SqlText->setReadOnly(true);
    QPushButton *close = namedButton(QStringLiteral("CloseButton"), QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    // Stretch 1 gives the text view all the height the fixed size leaves after the button.
    layout->addWidget(SqlText, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    setFixedSize(420, 260);
}
