#pragma once

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QString>

#include <functional>
#include <type_traits>

class QEvent;
class QPlainTextEdit;
class QWidget;

// Small pieces the data-entry windows of every library share: the hourglass of a long click, box colours, the length
// limit of a box of several lines, the Enter key, and the data file of the current profile.
namespace brex::core {

// The hourglass for the length of a click, restored however the click ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Paints a box (its text area and, for buttons and lists, its button face; a label's background) in `colour`.
void paint(QWidget *w, const QColor &colour);

// A box of several lines keeps at most `max` characters, a line end counting two as the database stores it.
void limitLines(QPlainTextEdit *edit, int max);

// Places a window in the middle of its screen.
void centreOnScreen(QWidget *window);

// Enter or Return pressed without modifiers.
bool isEnter(const QEvent *event);

// The data file of the current profile.
QString perdat();

// Runs a step of a window that touches the database; a failure is shown to the user (critical icon, with the
// database's own explanation) and the step ends there. False when it failed.
bool databaseStep(const std::function<void()> &step);

// The end of a window's create(): its load runs as a database step; when the load fails (the cause has been
// shown), or a load that answers returns false, the window is deleted and nothing opens.
template <class W, class Load>
QWidget *loadedWindow(W *window, Load &&load)
{
    bool loaded = true;
    const bool ran = databaseStep([&] {
        if constexpr (std::is_same_v<decltype(load(window)), bool>)
            loaded = load(window);
        else
            load(window);
    });
    if (!ran || !loaded) {
        delete window;
        return nullptr;
    }
    return window;
}

} // namespace brex::core
