#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The "Loading System Information" box shown while a program connects or loads.
// The user cannot close it; its caller shows, updates, hides and frees it. A host wait
// that lasts offers "Disconnect" here.
class TProgressForm : public QDialog
{
    Q_OBJECT

public:
    explicit TProgressForm(QWidget *parent = nullptr);

    QLabel *Status = nullptr;
    QProgressBar *Bar = nullptr;
    // Hidden until a wait that lasts offers it.
    QPushButton *Disconnect = nullptr;

    // Says what the wait is for and shows "Disconnect", which runs `disconnect` once.
    void offerDisconnect(const QString &text, std::function<void()> disconnect);
    // The wait is over: the button goes and the status it replaced comes back.
    void withdrawOffer();

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void fitContent();

    std::function<void()> m_disconnect;
    QString m_statusBeforeOffer;
};
