#pragma once

#include <QDialog>

class QTabWidget;

// The frame the index manager's property dialogs share: "Properties" with pages,
// and OK and Cancel that only close it.
class PropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PropertiesDialog(QWidget *parent);

    QTabWidget *PageControl1 = nullptr;
};
