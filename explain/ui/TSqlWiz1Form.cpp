/*
 * Builds the modal start dialog of the explain window: five radio buttons that share one exclusive
 * group, a "do not show" check box, and OK and Cancel buttons. Both buttons end in finish. finish
 * stores the check box state as a boolean under key() before closing with Accepted or Rejected, so
 * the setting is saved whether the user goes on or cancels. The caller reads the selection
 * afterwards through choice(). Before it is first shown, the dialog moves itself to the centre of
 * the primary screen's available area.
 */
#include "explain/ui/TSqlWiz1Form.h"

#include "platform/FamilyKey.h"
#include "platform/Registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The button's parent is the group box, while the layout belongs to that box, so both are passed.
// The caller keeps the returned pointer in a member that choice() reads later.
QRadioButton *radio(const QString &name, const QString &caption, QWidget *parent, QLayout *layout)
{
    auto *button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    layout->addWidget(button);
    return button;
}

} // namespace

TSqlWiz1Form::TSqlWiz1Form(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SqlWiz1Form"));
    setWindowTitle(QStringLiteral("Visual SQL Explain"));
    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral(
        "Visual SQL Explain allows you to see how an SQL statement or Query/400 query will be implemented by "
        "DB2/400 on your AS/400 system.  Using this information, you can tune your SQL statement and database for "
        "better performance or diagnose other SQL problems."), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new QLabel(QStringLiteral("How would you like to continue?"), this));
    auto *sql = new QGroupBox(QStringLiteral(" SQL to analyze "), this);
    auto *sqlLayout = new QVBoxLayout(sql);
    AS400Sql = radio(QStringLiteral("AS400Sql"), QStringLiteral("Import SQL from an AS/400 object"), sql, sqlLayout);
    DbSql = radio(QStringLiteral("DbSql"), QStringLiteral("Import SQL from a database profile session"), sql, sqlLayout);
    PcSql = radio(QStringLiteral("PcSql"), QStringLiteral("Import SQL from a PC file"), sql, sqlLayout);
    TypeSql = radio(QStringLiteral("TypeSql"),
                    QStringLiteral("Enter SQL using SQL editor or cut and paste from another application"), sql, sqlLayout);
    layout->addWidget(sql);
    auto *options = new QGroupBox(QStringLiteral(" Options "), this);
    auto *optionsLayout = new QVBoxLayout(options);
    SqlOpt = radio(QStringLiteral("SqlOpt"), QStringLiteral("Set default options used when analyzing SQL statements"),
                   options, optionsLayout);
    layout->addWidget(options);
    // The two groups act as one choice.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *button : {AS400Sql, DbSql, PcSql, TypeSql, SqlOpt})
        group->addButton(button);
    // One button starts checked, so OK always has a visible selection behind it.
    AS400Sql->setChecked(true);
    DoNotShow = new QCheckBox(QStringLiteral("Do not show this in the future"), this);
    DoNotShow->setObjectName(QStringLiteral("DoNotShow"));
    layout->addWidget(DoNotShow);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSqlWiz1Form::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &TSqlWiz1Form::CancelClick);
    layout->addWidget(buttons);
}

QString TSqlWiz1Form::key()
{
    return FamilyKey::path() + QLatin1Char('\\');
}

// Buttons are tested in turn, and AS400Sql is the fallback. It is returned both when it is checked
// and when no button is.
TSqlWiz1Form::Choice TSqlWiz1Form::choice() const
{
    if (DbSql->isChecked())
        return Choice::DbSql;
    if (PcSql->isChecked())
        return Choice::PcSql;
    if (TypeSql->isChecked())
        return Choice::TypeSql;
    if (SqlOpt->isChecked())
        return Choice::SqlOpt;
    return Choice::AS400Sql;
}

void TSqlWiz1Form::OkClick()
{
    finish(Accepted);
}

void TSqlWiz1Form::CancelClick()
{
    finish(Rejected);
}

void TSqlWiz1Form::finish(int result)
{
    Registry registry;
    // The value is written only when openKey succeeds. A failed open is silent, and the dialog
    // still closes below.
    if (registry.openKey(key(), true))
        registry.writeBool(QStringLiteral("SqlWizard1"), DoNotShow->isChecked());
    done(result);
}

void TSqlWiz1Form::showEvent(QShowEvent *event)
{
    // Shifting by the difference of the two centres puts the frame's centre on the available
    // area's centre. For example, with an available centre of (960, 520) and a frame centred at
    // (200, 150), the dialog moves by (760, 370). Without a primary screen the position is left
    // unchanged.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(pos() + screen->availableGeometry().center() - frameGeometry().center());
    QDialog::showEvent(event);
}
