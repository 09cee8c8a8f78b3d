/*
 * Shows the INI member's lines in a plain-text editor without wrapping and saves them through
 * JdeIniSave, accepting only when the save reports success. setLines loads the text, lines reads
 * it back block by block, and Memo1Change caps the edited line at JdeIniSave::LineLimit. m_cutting
 * keeps text changes made by the code from re-entering that check.
 */
#include "monitor/oneworld/TJdeIniEdit.h"

#include "monitor/oneworld/JdeIniSave.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

// library, file and dataLibrary are kept by value and handed unchanged to JdeIniSave on each save.
TJdeIniEdit::TJdeIniEdit(QWidget *owner, TBsComm *connection, QString library, QString file, QString dataLibrary)
    : QDialog(owner), m_connection(connection), m_library(std::move(library)), m_file(std::move(file)),
      m_dataLibrary(std::move(dataLibrary))
{
    setObjectName(QStringLiteral("JdeIniEdit"));
    setWindowTitle(QStringLiteral("Edit JDE.INI iSeries settings"));
    resize(700, 500);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(QFont(QStringLiteral("Courier New")));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Button1 = new QPushButton(QStringLiteral("Save"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &TJdeIniEdit::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TJdeIniEdit::Memo1Change);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
}

void TJdeIniEdit::setLines(const QStringList &lines)
{
    m_cutting = true; // a loaded line longer than the limit stays as it is until saved
    // Each line becomes one text block, which lines() reads back in the same order.
    Memo1->setPlainText(lines.join(u'\n'));
    m_cutting = false;
}

// Read line by line: the memo's whole text turns no-break spaces into blanks.
QStringList TJdeIniEdit::lines() const
{
    QStringList lines;
    for (QTextBlock line = Memo1->document()->begin(); line.isValid(); line = line.next())
        lines << line.text();
    return lines;
}

void TJdeIniEdit::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Keeps the memo three button heights shorter than the window frame, clamped at zero, so the
    // button row stays visible.
    Memo1->setFixedHeight(qMax(0, frameGeometry().height() - 3 * Button1->height()));
}

// The line that holds the caret never grows past the limit.
void TJdeIniEdit::Memo1Change()
{
    // Set while text is loaded or cut, so neither the load nor the removal below triggers a second
    // cut or message.
    if (m_cutting)
        return;
    QTextCursor caret = Memo1->textCursor();
    const QTextBlock line = caret.block();
    if (line.text().size() <= JdeIniSave::LineLimit)
        return;
    m_cutting = true;
    QTextCursor cut(line);
    // Selects from the limit to the end of the block, leaving out its separator, because length()
    // counts it. If the limit were 80, a 95-character line would lose characters 80 through 94.
    cut.setPosition(line.position() + JdeIniSave::LineLimit);
    cut.setPosition(line.position() + line.length() - 1, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    m_cutting = false;
    Dialogs::showMessage(QStringLiteral("You have reached the line limit length for the JDE.INI file (")
                         + QString::number(JdeIniSave::LineLimit) + QStringLiteral(" characters)."));
}

void TJdeIniEdit::Button1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is restored before the result is used; a failed save keeps the dialog open
    // with the text intact.
    const bool saved = JdeIniSave(m_library, m_file, m_dataLibrary).run(m_connection, lines());
    QApplication::restoreOverrideCursor();
    if (saved)
        accept();
}
