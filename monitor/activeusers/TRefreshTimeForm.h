#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

// "Refresh interval": how often the active users list refreshes itself, in whole
// seconds (0: only by hand). OK refuses an entry that is no such number, and warns
// before accepting a period shorter than the longest refresh measured so far.
class TRefreshTimeForm : public QDialog
{
    Q_OBJECT

public:
    explicit TRefreshTimeForm(QWidget *parent = nullptr);

    QLineEdit *RefreshTime = nullptr;
    qint64 LongestRefresh = 0; // milliseconds

    // Remembers the entry the dialog opened with.
    void FormActivate();
    // False, after telling the user, when the entry may not be used: no whole number
    // of seconds, or a short period the user did not confirm (the entry then goes
    // back to what it was).
    bool RefreshTimeExit();
    void OkClick();
    // The entered period in milliseconds; valid once OK closed the dialog.
    qint32 milliseconds() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_entryAtActivation;
};
