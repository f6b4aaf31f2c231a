#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class reader_window;
}

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace brex::readers {

struct Profile;
struct RunRequest;
struct RunResult;

// The request of a run from the process-wide values and the window's boxes.
RunRequest windowRequest(const QString &readingsPath, const QString &dateText, const QString &numberText);

// What every reader window shares around its own design: "Annulla" closes it and the Esc key presses it;
// "Modifica Ordine" opens the editor on the order before the proposed one; a run shows its bar and its
// messages, and an order stored is handed to the editor.
class ReaderWindowBase : public QWidget {
    Q_OBJECT
protected:
    // The controls of the window's design that the shared code works on.
    struct SharedControls {
        QPushButton *cancel = nullptr;    // Annulla
        QPushButton *editOrder = nullptr; // Command5, "Modifica Ordine"
        QLineEdit *year = nullptr;        // annow
        QLineEdit *number = nullptr;      // numerow
        QLineEdit *date = nullptr;        // datorw
        QLineEdit *status = nullptr;      // Text1
        QProgressBar *bar = nullptr;      // ProgressBar1
    };

    explicit ReaderWindowBase(QWidget *parent = nullptr) : QWidget(parent) {}
    // Wires the shared buttons; called once the design's controls exist.
    void shareControls(const SharedControls &controls);
    // Runs the readings through the engine with `button` hidden and the bar showing, then shows the run's
    // messages. When nothing was stored the bar goes and the button comes back, so the user may correct the
    // date and try again: nothing is returned.
    std::optional<RunResult> runReadings(const Profile &profile, const RunRequest &request, QPushButton *button);
    // The order stored: the status box says so, the order becomes the current one (its date too, when the run
    // wrote its header), the window closes and the editor opens on it.
    void handOver(const RunResult &result, const RunRequest &request);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Command5_Click(); // "Modifica Ordine"

    SharedControls m_shared;
};

// The window every terminal reader but the Telxon shows: it proposes the year, today's date and the first free
// number, and its "Crea nuovo Ordine" turns the terminal's readings file into an order through the engine, then
// opens the order editor on it. What differs between terminals comes from the profile.
class ReaderWindow : public ReaderWindowBase {
    Q_OBJECT
public:
    // The window of a profile, or nullptr when its readings file is missing (the message has been shown).
    static QWidget *create(const Profile &profile);
    ~ReaderWindow() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    explicit ReaderWindow(const Profile &profile, QWidget *parent = nullptr);
    bool load();
    void Check1_Click();
    void Check2_Click();
    void Command1_Click(); // "Crea nuovo Ordine"
    void Command2_Click(); // "Aggiunge a Ordine"
    void run(bool append);
    void hideRunControls();
    void showRunButton(bool shown);

    const Profile &m_profile;
    QString m_readings; // the readings file (Windows path)
    std::unique_ptr<Ui::reader_window> ui;
};

} // namespace brex::readers
