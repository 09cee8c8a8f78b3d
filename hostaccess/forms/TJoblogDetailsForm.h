#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QKeySequence;
class TBsComm;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QTimer;
class TProgressForm;

// The joblog window: the recent messages of the client's server job on one connection
// (the one whose call failed), most recent first, in a read-only text view with find, copy, print and
// appearance settings that are kept in the registry. It loads when first shown.
// Other text viewers are built on its frame: they give their own settings key and
// override the load (RefreshClick) and the progress timer (TimerTimer).
// Names: the published members keep the names the system gives them (PascalCase such as
// the controls and their Click handlers); the internals are ours (camelCase, m_ members).
class TJoblogDetailsForm : public QDialog
{
    Q_OBJECT

public:
    // The joblog of the server job behind `connection`; none says no system is connected.
    TJoblogDetailsForm(QWidget *parent, TBsComm *connection);
    ~TJoblogDetailsForm() override;

    // The caption while nothing has been loaded.
    static QString initialCaption();

    QWidget *Panel1 = nullptr;
    QPlainTextEdit *Log = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QMenu *PopupMenu = nullptr;
    QDialog *Find = nullptr;
    QTimer *Timer = nullptr;

    bool AutoRefresh = true;

    // Loads the joblog from the host (the "&Refresh" command).
    virtual void RefreshClick();
    // One returned record: a marker character, then the text; "M" continues the
    // message in the next record.
    void LoadJoblogDetails(const QString &record);
    // Searches forward for the find dialog's text.
    void FindDialog1Find();
    // Sets the find dialog's text and choices (what the user types there).
    void setFindOptions(const QString &text, bool matchCase, bool wholeWord);
    // What the window says when no system is connected.
    static QString noSystemText();
    virtual void TimerTimer();
    void FormActivate();

    void setWindowsDefaultColors();
    void setAs400DefaultColors();

    QColor textColor() const;
    QColor backgroundColor() const;

    void done(int result) override;

protected:
    // A viewer on this frame, of `connection`, whose text settings live under `settingsKey`.
    TJoblogDetailsForm(QWidget *parent, TBsComm *connection, const QString &settingsKey);

    TBsComm *connection() const { return m_connection; }

    void showEvent(QShowEvent *event) override;

    QPointer<TProgressForm> Progress;

private:
    enum class Pitch { Default, Variable, Fixed };

    void buildMenus();
    void buildFindDialog();
    QAction *addCommand(QMenu *menu, const QString &name, const QString &text,
                        const QKeySequence &shortcut, const std::function<void()> &command);
    void setColors(const QColor &text, const QColor &background);
    void readAppearance();
    void writeAppearance() const;
    void loadFrom(TBsComm *system);
    static bool callJoblog(TBsComm *system, qint16 &messageCount, QString &job,
                           QStringList &records);
    void finishLoad(int messageCount, const QString &job);
    void showFind();
    void printLog();
    void chooseFont();
    void chooseBackground();

    TBsComm *m_connection;
    QString m_settingsKey;
    QLineEdit *m_findText = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QString extraction;
    int m_fontCharset = 0;
    Pitch m_pitch = Pitch::Default;
};
