#pragma once

#include <QDialog>

class QLineEdit;
class TBsComm;

// "Options": how long tracking information stays on the host, and how often the host
// checks for job attributes to reset.
class TOptionsForm : public QDialog
{
    Q_OBJECT

public:
    // Stores on `connection`.
    TOptionsForm(TBsComm *connection, QWidget *parent);

    // Reads the settings on `connection`, shows the dialog and stores them on OK or
    // Apply; the dialog stays open while the host refuses them. Settings that could not
    // be read leave the boxes empty, to be typed afresh.
    static void Options1Click(TBsComm *connection, QWidget *parent);

    QLineEdit *OptionsDaysEdit;
    QLineEdit *OptionsHoursEdit;
    QLineEdit *OptionsJobRestEdit;

private:
    void store();

    TBsComm *m_connection;
};
