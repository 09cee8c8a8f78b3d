#pragma once

#include <QWidget>

#include <functional>

class EditorModel;
class QAbstractButton;
class QComboBox;
class QLineEdit;
struct PolicyTemplate;

// A page of the policy editor over the editor's model. A control bound to a value of
// the policy writes every change the user makes straight into the model, and
// showPolicy() sets every bound control from the model without counting as a change.
class EditorPage : public QWidget
{
    Q_OBJECT

public:
    using TextField = std::function<QString &(PolicyTemplate &)>;
    using FlagField = std::function<bool &(PolicyTemplate &)>;

    EditorPage(EditorModel &model, QWidget *parent);

    void showPolicy();

protected:
    // The combo boxes of the pages: editable, offering `items`.
    static QComboBox *comboBox(const QStringList &items, const char *name, QWidget *parent);
    // Wide enough for a host name or a value such as "*NBRTASKS", whatever it lists.
    static QComboBox *fitValues(QComboBox *box);

    QComboBox *bind(QComboBox *box, TextField field);
    QLineEdit *bind(QLineEdit *edit, TextField field);
    QAbstractButton *bind(QAbstractButton *box, FlagField field);
    // What the bound controls do not show by themselves: enabled states, radio groups.
    virtual void showRest() {}
    // Runs `change` on the model unless the page itself is setting its controls.
    void change(const std::function<void(PolicyTemplate &)> &change);
    bool isShowing() const { return m_showing; }

    EditorModel &m_model;

private:
    QList<std::function<void()>> m_shows;
    bool m_showing = false;
};
