/*
 * Builds the analysis options dialog as three tabs whose widgets sit in public fields. It loads
 * the stored settings into them and writes them back on OK or Apply. The pages must be built
 * before the settings are read, because the default sound path comes from the FilterSound field
 * and showSettings() sets every field. Apply() checks the row limit, copies the widgets over the
 * last saved settings and writes them. Only a successful write replaces m_settings.
 */
#include "usage/analysis/TAnzOptForm.h"

#include "platform/Dialogs.h"
#include "platform/NamedWidget.h"
#include "usage/analysis/AnalysisCatalogue.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TAnzOptForm::TAnzOptForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TAnzOptForm"));
    setWindowTitle(QStringLiteral("Analysis options"));
    Pages = namedWidget(new QTabWidget(this), QStringLiteral("Pages"));
    Pages->addTab(createPreferencesPage(), QStringLiteral("Preferences"));
    Pages->addTab(createFilterOptionsPage(), QStringLiteral("Filter options"));
    Pages->addTab(createResultsPage(), QStringLiteral("Results"));
    // The filter options tab is built but hidden. SqlView and SqlTable are still set and read, out
    // of the user's sight.
    Pages->setTabVisible(1, false);
    Pages->setCurrentIndex(0);
    auto *ok = namedButton(QStringLiteral("OkButton"), QStringLiteral("OK"), this);
    auto *cancel = namedButton(QStringLiteral("CancelButton"), QStringLiteral("Cancel"), this);
    auto *apply = namedButton(QStringLiteral("ApplyButton"), QStringLiteral("Apply"), this);
    // OK closes the dialog only after Apply() has written; a bad row limit or a failed write keeps
    // it open.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &TAnzOptForm::Apply);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);

    // The line edit's built-in path is placed in m_settings before readSettings() fills the copy
    // in.
    m_settings.filterSound = FilterSound->text();
    QString error;
    // The copy is read into and then assigned back even when the read is incomplete, so whatever
    // it did fill is shown.
    AnalysisSettings read = m_settings;
    const bool complete = AnalysisCatalogue::readSettings(&read, &error);
    m_settings = read;
    showSettings(m_settings);
    // The error appears only after the fields hold what was read.
    if (!complete)
        Dialogs::showMessage(error);
}

QWidget *TAnzOptForm::createPreferencesPage()
{
    auto *page = new QWidget(this);
    ShowFilterMsg = namedWidget(new QCheckBox(QStringLiteral("Show message when a filter is added"), page),
                                QStringLiteral("ShowFilterMsg"));
    PlayFilterSound = namedWidget(new QCheckBox(QStringLiteral("Play sound when filter is added"), page),
                                  QStringLiteral("PlayFilterSound"));
    FilterSound = namedWidget(new QLineEdit(QStringLiteral("C:\\WINNT\\MEDIA\\OFFICE97\\type.wav"), page),
                              QStringLiteral("FilterSound"));
    FilterDelMsg = namedWidget(new QCheckBox(QStringLiteral("Show message when a filter is removed"), page),
                               QStringLiteral("FilterDelMsg"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(ShowFilterMsg);
    layout->addWidget(PlayFilterSound);
    layout->addWidget(FilterSound);
    layout->addWidget(FilterDelMsg);
    layout->addStretch();
    return page;
}

QWidget *TAnzOptForm::createFilterOptionsPage()
{
    auto *page = new QWidget(this);
    SqlView = namedWidget(new QRadioButton(QStringLiteral("SQL View"), page), QStringLiteral("SqlView"));
    SqlTable = namedWidget(new QRadioButton(QStringLiteral("SQL Table"), page), QStringLiteral("SqlTable"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(SqlView);
    layout->addWidget(SqlTable);
    layout->addStretch();
    return page;
}

QWidget *TAnzOptForm::createResultsPage()
{
    auto *page = new QWidget(this);
    RowLimit = namedWidget(new QLineEdit(page), QStringLiteral("RowLimit"));
    auto *cache = namedWidget(new QGroupBox(QStringLiteral(" Cache "), page), QStringLiteral("CacheGroup"));
    CacheFact = namedWidget(new QCheckBox(QStringLiteral("Cache master filter table to increase response time."), cache),
                            QStringLiteral("CacheFact"));
    (new QVBoxLayout(cache))->addWidget(CacheFact);
    // The cache group is hidden, but Apply() still reads its check box and writes the setting.
    cache->setVisible(false);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Number of result rows to show in the analysis grid."), page));
    layout->addWidget(RowLimit);
    layout->addWidget(cache);
    layout->addStretch();
    return page;
}

void TAnzOptForm::showSettings(const AnalysisSettings &settings)
{
    // filterManagement true checks SQL View and false checks SQL Table, so exactly one of them is
    // checked.
    SqlView->setChecked(settings.filterManagement);
    SqlTable->setChecked(!settings.filterManagement);
    ShowFilterMsg->setChecked(settings.showFilterMessage);
    FilterDelMsg->setChecked(settings.showFilterDelMessage);
    PlayFilterSound->setChecked(settings.playFilterSound);
    CacheFact->setChecked(settings.cacheFactTable);
    FilterSound->setText(settings.filterSound);
    RowLimit->setText(QString::number(settings.rowLimit));
}

bool TAnzOptForm::Apply()
{
    bool number = false;
    // " 250 " trims to 250. "25a" or an empty field fails, and nothing is written.
    const int rowLimit = RowLimit->text().trimmed().toInt(&number);
    if (!number) {
        Dialogs::showMessage(QStringLiteral("'%1' is not a valid integer value").arg(RowLimit->text()));
        RowLimit->setFocus();
        return false;
    }
    // Starting from m_settings keeps any setting that has no field on this form.
    AnalysisSettings settings = m_settings;
    settings.filterManagement = SqlView->isChecked();
    settings.showFilterMessage = ShowFilterMsg->isChecked();
    settings.playFilterSound = PlayFilterSound->isChecked();
    settings.cacheFactTable = CacheFact->isChecked();
    settings.filterSound = FilterSound->text();
    settings.rowLimit = rowLimit;
    settings.showFilterDelMessage = FilterDelMsg->isChecked();
    QString error;
    if (!AnalysisCatalogue::writeSettings(settings, &error)) {
        Dialogs::showMessage(error);
        return false;
    }
    m_settings = settings;
    return true;
}
