/*
 * Shared helpers for the data-entry windows: box colouring, a length cap on boxes of several
 * lines, centring, Enter detection, the current profile's data file, and a wrapper that turns a
 * database error into a critical message and a false result.
 */
#include "core/form_helpers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>

#include "core/db/dbtypes.h"
#include "core/platform/messages.h"
#include "core/state/modulo1.h"

namespace brex::core {

void paint(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Button, colour);
    // A label has no box of its own: its background is the window colour, drawn only when asked to.
    if (qobject_cast<QLabel *>(w)) {
        p.setColor(QPalette::Window, colour);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

void limitLines(QPlainTextEdit *edit, int max)
{
    const QString t = edit->toPlainText();
    // Each line end counts twice, so "ab\ncd" with max 5 counts 6 and is cut to "ab\nc", which
    // counts 5.
    if (t.size() + t.count(QLatin1Char('\n')) <= max)
        return;
    QString cut = t;
    // Chopping a line end lowers the count by two at once.
    while (!cut.isEmpty() && cut.size() + cut.count(QLatin1Char('\n')) > max)
        cut.chop(1);
    edit->setPlainText(cut);
    // setPlainText puts the cursor at the start, so it is moved back to the end for further
    // typing.
    edit->moveCursor(QTextCursor::End);
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Uses the window's current size, so it centres correctly only once the window has its final
    // size.
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}

bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier;
}

QString perdat()
{
    return mod().perfil.perdat;
}

bool databaseStep(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const db::DbError &e) {
        platform::msgBox(QStringLiteral("Errore nell'accesso al database:\n") + e.text(), platform::MsgIcon::Critical);
        return false;
    }
}

} // namespace brex::core
