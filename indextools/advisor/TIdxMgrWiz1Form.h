#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

// The index manager's start chooser, offered when it was opened from the welcome chooser.
class TIdxMgrWiz1Form : public QDialog
{
    Q_OBJECT

public:
    explicit TIdxMgrWiz1Form(QWidget *parent = nullptr);

    QRadioButton *Advise = nullptr;
    QRadioButton *Create = nullptr;
    QRadioButton *Existing = nullptr;
    QCheckBox *DontShow = nullptr;

    // Whether the chooser is to be shown: IdxWizard1 absent or false.
    static bool wanted();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
