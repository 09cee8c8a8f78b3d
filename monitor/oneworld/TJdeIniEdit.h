#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TBsComm;

// "Edit JDE.INI iSeries settings": the member's lines in a plain editor; Save backs the
// member up and writes the lines back (JdeIniSave) and closes only when that worked.
// Names: PascalCase ones are the system's own and kept as it names them.
class TJdeIniEdit : public QDialog
{
    Q_OBJECT

public:
    TJdeIniEdit(QWidget *owner, TBsComm *connection, QString library, QString file, QString dataLibrary);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr; // Save

    void setLines(const QStringList &lines);
    QStringList lines() const;
    void Button1Click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Memo1Change();

    TBsComm *m_connection;
    QString m_library;
    QString m_file;
    QString m_dataLibrary;
    bool m_cutting = false;
};
