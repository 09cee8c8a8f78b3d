#pragma once

#include <QComboBox>

// An editable combo box whose list is filled by its owner the first time it drops
// down empty: `dropDown` is emitted before the list shows, and the owner adds items.
class LazyComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit LazyComboBox(QWidget *parent = nullptr);

    void showPopup() override;
    // Empties the list (and keeps the text) so that the next drop-down fills it again.
    void clearList();

signals:
    void dropDown();
};
