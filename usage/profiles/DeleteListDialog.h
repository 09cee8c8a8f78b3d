#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TBsComm;

// A confirmation that lists what is to be deleted and, on "Delete", runs one host
// command per listed item on its connection behind a "Processing status" box. Items whose command
// failed stay listed and the dialog stays open (the host's error has been shown);
// when every command ran it ends with OK.
class DeleteListDialog : public QDialog
{
    Q_OBJECT

public:
    using CommandFor = std::function<QString(const QTreeWidgetItem &item)>;

    struct Texts
    {
        QString objectName;
        QString caption;
        QString question;
        QStringList columns;
        QString status;
    };

    DeleteListDialog(TBsComm *connection, const Texts &texts, const QString &listName, CommandFor commandFor,
                     QWidget *parent);

    QTreeWidget *list() const { return m_list; }
    void DeleteClick();

private:
    TBsComm *m_connection;
    QTreeWidget *m_list;
    QString m_status;
    CommandFor m_commandFor;
};
