/*
 * Binds editor widgets to fields of the model's policy in both directions. Each bind connects the
 * widget's change signal to write its field and queues a matching show step. showPolicy runs those
 * steps in bind order, then the page's showRest, with m_showing set so writes triggered while
 * showing are ignored.
 */
#include "resources/pages/EditorPage.h"

#include "platform/NamedWidget.h"
#include "resources/editor/EditorModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

EditorPage::EditorPage(EditorModel &model, QWidget *parent)
    : QWidget(parent),
      m_model(model)
{
}

void EditorPage::showPolicy()
{
    m_showing = true;
    for (const std::function<void()> &show : std::as_const(m_shows))
        show();
    showRest();
    m_showing = false;
}

QComboBox *EditorPage::comboBox(const QStringList &items, const char *name, QWidget *parent)
{
    auto *box = namedWidget(new QComboBox(parent), name);
    box->setEditable(true);
    // NoInsert keeps typed text out of the item list; the text still reaches the policy through
    // currentTextChanged.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return fitValues(box);
}

QComboBox *EditorPage::fitValues(QComboBox *box)
{
    // Boxes size to at least ten characters rather than to their longest item.
    constexpr int longestValue = 10;
    box->setMinimumContentsLength(longestValue);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

void EditorPage::change(const std::function<void(PolicyTemplate &)> &change)
{
    // Writes caused by showPolicy filling the widgets are dropped, so showing a policy never
    // changes it.
    if (m_showing)
        return;
    // The edit goes straight into the model's policy, in place.
    change(m_model.policy());
}

QComboBox *EditorPage::bind(QComboBox *box, TextField field)
{
    // field returns a reference into the template, so assigning to it writes the field.
    connect(box, &QComboBox::currentTextChanged, this,
            [this, field](const QString &text) { change([&](PolicyTemplate &t) { field(t) = text; }); });
    m_shows << [this, box, field] {
        // Signals are blocked as well, so loading the box emits no currentTextChanged.
        const QSignalBlocker quiet(box);
        box->setCurrentText(field(m_model.policy()));
    };
    return box;
}

QLineEdit *EditorPage::bind(QLineEdit *edit, TextField field)
{
    connect(edit, &QLineEdit::textChanged, this,
            [this, field](const QString &text) { change([&](PolicyTemplate &t) { field(t) = text; }); });
    m_shows << [this, edit, field] {
        const QSignalBlocker quiet(edit);
        edit->setText(field(m_model.policy()));
    };
    return edit;
}

QAbstractButton *EditorPage::bind(QAbstractButton *box, FlagField field)
{
    // toggled fires for clicks and for setChecked alike; the show step below blocks it.
    connect(box, &QAbstractButton::toggled, this,
            [this, field](bool on) { change([&](PolicyTemplate &t) { field(t) = on; }); });
    m_shows << [this, box, field] {
        const QSignalBlocker quiet(box);
        box->setChecked(field(m_model.policy()));
    };
    return box;
}
