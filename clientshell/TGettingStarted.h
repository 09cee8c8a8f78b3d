#pragma once

#include <QDialog>

class QCheckBox;

// "Get online help": offers the Autonomic DBA getting-started page. However it is
// closed it stores "Don't ask again" as AUTODBA_GETTING_STARTED.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TGettingStarted : public QDialog
{
    Q_OBJECT

public:
    explicit TGettingStarted(QWidget *parent = nullptr);

    QCheckBox *DontAsk = nullptr;

    // Whether the console should offer the prompt: AUTODBA_GETTING_STARTED absent or false.
    static bool shouldAsk();

    void Button1Click();
    void Button2Click();
    void done(int result) override;
};
