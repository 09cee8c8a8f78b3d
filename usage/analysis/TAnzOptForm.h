#pragma once

#include "usage/analysis/AnalysisSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

// "Analysis options": the settings of the analysis windows.
class TAnzOptForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAnzOptForm(QWidget *parent = nullptr);

    // Checks every field first, then writes; false (nothing written) when a check failed.
    bool Apply();

    QTabWidget *Pages = nullptr;
    QCheckBox *ShowFilterMsg = nullptr;
    QCheckBox *PlayFilterSound = nullptr;
    QLineEdit *FilterSound = nullptr;
    QCheckBox *FilterDelMsg = nullptr;
    QRadioButton *SqlView = nullptr;
    QRadioButton *SqlTable = nullptr;
    QLineEdit *RowLimit = nullptr;
    QCheckBox *CacheFact = nullptr;

private:
    QWidget *createPreferencesPage();
    QWidget *createFilterOptionsPage();
    QWidget *createResultsPage();
    void showSettings(const AnalysisSettings &settings);

    AnalysisSettings m_settings;
};
