#pragma once

#include <QDialog>

class QPlainTextEdit;

// "SQL statement": a read-only view of one statement with a "Close" button.
class TShowSqlForm : public QDialog
{
    Q_OBJECT

public:
    explicit TShowSqlForm(QWidget *parent = nullptr);

    QPlainTextEdit *SqlText = nullptr;
};
