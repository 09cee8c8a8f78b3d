#pragma once

#include <QDialog>
#include <QList>
#include <QStyle>

#include <functional>

class QCheckBox;
class QGridLayout;
class QRadioButton;

// The welcome dialog of the security and monitor programs: one of the program's tools to
// open through its view dispatcher, and NoUasWiz stored from the check box however it closes.
// Names: PascalCase ones are the system's own and kept as it names them.
class TMainUasWizForm : public QDialog
{
    Q_OBJECT

public:
    struct Choice
    {
        QString name; // the radio button's name
        QString caption;
        QString description;
        QString view;
        QStyle::StandardPixmap picture; // beside the caption
    };
    struct Texts
    {
        QString program; // "ardova/SECURITY", also the group's caption
        QString purpose;
        QList<Choice> choices;
        QSize size;
    };
    using OpenView = std::function<void(const QString &viewId)>;

    TMainUasWizForm(const Texts &texts, OpenView openView, QWidget *parent = nullptr);

    // Whether the dialog shows itself after sign-on (NoUasWiz not set).
    static bool showAfterSignOn();

    QRadioButton *choice(const QString &name) const;
    QCheckBox *DoNotShow = nullptr;

    // Continue (also a double click on a choice): stores the check box, closes with OK and
    // opens the chosen tool.
    void Button2Click();
    // Cancel, Escape and the close box: store the check box and close.
    void Button1Click();
    void reject() override;

private:
    QRadioButton *addChoice(const Choice &choice, QGridLayout *grid);
    void storeDoNotShow() const;

    OpenView m_openView;
    QList<QPair<QRadioButton *, QString>> m_choices;
};
