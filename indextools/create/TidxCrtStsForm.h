#pragma once

#include <QDialog>

class QLabel;

// "Create index status": shown without being modal while Create works, naming the
// step that runs.
class TidxCrtStsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TidxCrtStsForm(QWidget *parent = nullptr);

    // Shows the text and repaints at once: the steps that follow wait on the host.
    void setAction(const QString &text);

    QLabel *Action = nullptr;
};
