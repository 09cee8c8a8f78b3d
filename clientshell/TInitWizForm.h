#pragma once

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

// The welcome chooser: opens one tool through the view dispatcher and remembers in
// FirstScreen whether to show itself again.
// Names: PascalCase ones are the system's own and kept as it names them; camelCase
// functions and m_ members are ours.
class TInitWizForm : public QDialog
{
    Q_OBJECT

public:
    // `openView` is called with the chosen option's view id, with the chooser hidden.
    using OpenView = std::function<void(const QString &viewId)>;
    explicit TInitWizForm(OpenView openView, QWidget *parent = nullptr);

    QRadioButton *DbProf = nullptr;
    QRadioButton *IdxMgr = nullptr;
    QRadioButton *UserAccess = nullptr;
    QRadioButton *Explain = nullptr;
    QRadioButton *AutoDBA = nullptr;
    QRadioButton *Help = nullptr;
    QCheckBox *DoNotShow = nullptr;

    void Button1Click();
    void Button2Click();

    // The view id of the selected option.
    QString selectedView() const;

    // Cancel, Escape and the close box all end here, and all store FirstScreen.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createOptions();
    QRadioButton *addOption(const QString &name, const QString &caption, const QString &text,
                            const QString &viewId, QWidget *group);
    void CommonClose();

    OpenView m_openView;
    QButtonGroup *m_options = nullptr;
};
