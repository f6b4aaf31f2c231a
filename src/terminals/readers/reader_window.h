#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class reader_window;
}

class QProgressBar;

namespace brex::readers {

struct Profile;
struct RunRequest;
struct RunResult;

// What the reader windows share around a run: the request from the process-wide values and the window's
// boxes, the run with its bar, and the messages after it (true when the order was stored).
RunRequest windowRequest(const QString &readingsPath, const QString &dateText, const QString &numberText);
RunResult runInWindow(const Profile &profile, const RunRequest &request, QProgressBar *bar);
bool showRunOutcome(const RunResult &result);
// "Modifica Ordine": the editor on the order before the proposed number (the window has closed itself).
void openLastOrder(const QString &numberText, const QString &yearText, const QString &dateText);

// The window every terminal reader shows: it proposes the year, today's date and the first free number, and
// its "Crea nuovo Ordine" turns the terminal's readings file into an order through the engine, then opens the
// order editor on it. What differs between terminals comes from the profile.
class ReaderWindow : public QWidget {
    Q_OBJECT
public:
    // The window of a profile, or nullptr when its readings file is missing (the message has been shown).
    static QWidget *create(const Profile &profile);
    ~ReaderWindow() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit ReaderWindow(const Profile &profile, QWidget *parent = nullptr);
    bool load();
    void Check1_Click();
    void Check2_Click();
    void Command1_Click(); // "Crea nuovo Ordine"
    void Command2_Click(); // "Aggiunge a Ordine"
    void runReadings(bool append);
    void hideRunControls();
    void Command5_Click(); // "Modifica Ordine"
    void showRunButton(bool shown);

    const Profile &m_profile;
    QString m_readings; // the readings file (Windows path)
    std::unique_ptr<Ui::reader_window> ui;
};

} // namespace brex::readers
