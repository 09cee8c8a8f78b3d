#include "explain/ui/imports/LazyComboBox.h"

LazyComboBox::LazyComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void LazyComboBox::showPopup()
{
    if (count() == 0) {
        const QString text = currentText();
        emit dropDown();
        // The first item added must not replace what the user typed.
        setCurrentIndex(-1);
        setEditText(text);
    }
    QComboBox::showPopup();
}

void LazyComboBox::clearList()
{
    const QString text = currentText();
    clear();
    setEditText(text);
}
