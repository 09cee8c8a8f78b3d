#pragma once

#include <QDialog>

class QLabel;

// "Processing status": a small modeless box with one message while long host work
// runs. It comes back where the user last left it.
class TLoadStatForm : public QDialog
{
    Q_OBJECT

public:
    explicit TLoadStatForm(QWidget *parent = nullptr);
    ~TLoadStatForm() override;

    QLabel *Status = nullptr;

    // Shows the box with `text` and paints it at once, before the host work starts.
    void showText(const QString &text);
};
