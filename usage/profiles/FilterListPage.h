#pragma once

#include "usage/profiles/FilterRules.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TBsComm;

// One entry page of the filter pages: an entry box and the final list of what the
// profile filters on, either with Add and Remove buttons of its own (Job Names,
// Subsystems; their filter pages handle them) or with a select list that the host
// fills, "Add to final list" and the Delete key. It keeps the final list and the
// check boxes of the select list in step, under the rules of the profile type. The IP
// Address page also chooses between single addresses and a range.
class FilterListPage : public QObject
{
    Q_OBJECT

public:
    using Page = FilterRules::Page;

    // The entry pages in the order of the page control, each built from its row.
    static QList<Page> order();
    struct Row;

    // The page, added to `tabs`; `profileType` answers the profile type at each moment
    // ("A", "J", "O" or " ").
    FilterListPage(QTabWidget *tabs, Page page, std::function<QString()> profileType, QObject *parent);

    Page page() const { return m_page; }
    QWidget *tab = nullptr;
    QGridLayout *layout = nullptr;
    QLineEdit *edit = nullptr;
    QListWidget *finalList = nullptr;
    // With a select list.
    QLabel *description = nullptr;
    QTreeWidget *selectList = nullptr;
    QPushButton *fillButton = nullptr;
    // On the IP Address page.
    QGroupBox *IpAddressRadioGroup = nullptr;
    QRadioButton *IpAddressSelections = nullptr;
    QRadioButton *IpAddressRange = nullptr;
    QLabel *IpAddressLabel2 = nullptr;
    // Without one.
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
    // The next free row of the layout below the page's own controls.
    int nextRow = 0;

    QStringList entries() const;
    // The two IP addresses bound a range.
    bool rangeMode() const;
    // "Add to final list": the entry box's text after the entry rules; the box is reset.
    void addToFinalList();
    // Adds (`checked`) or removes a value; false when the rules refuse the addition.
    bool IncorporateItem(bool checked, const QString &text, bool throughSelectList);
    void removeEntries(const QList<int> &rows);
    void DeleteSelectedItems();
    // Asks to cut the final list down to its first entry (system wide allows one).
    void ClearFinalFilterList();
    // Fills the select list from the host, once, with the final list's values checked.
    void PopulateListViewWithItems(TBsComm *connection);
    void addFinalEntry(const QString &value);

private:
    void addOwnButtons(const Row &row);
    void addSelectList(const Row &row);
    int addAddressModes(int line);
    bool setListViewCheckbox(const QString &value, bool checked);
    void checkStateChanged(QTreeWidgetItem *item);

    Page m_page;
    std::function<QString()> m_profileType;
};
