#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

// The start assistant of the explain window: how the user wants to begin.
class TSqlWiz1Form : public QDialog
{
    Q_OBJECT

public:
    enum class Choice { AS400Sql, DbSql, PcSql, TypeSql, SqlOpt };

    explicit TSqlWiz1Form(QWidget *parent = nullptr);

    // ...\Corvellinthra\ : SqlWizard1 there means "do not show".
    static QString key();
    Choice choice() const;

    QRadioButton *AS400Sql;
    QRadioButton *DbSql;
    QRadioButton *PcSql;
    QRadioButton *TypeSql;
    QRadioButton *SqlOpt;
    QCheckBox *DoNotShow;

    void OkClick();
    void CancelClick();

protected:
    // Centred on the screen: the explain window that asks for it is not placed yet.
    void showEvent(QShowEvent *event) override;

private:
    void finish(int result);
};
