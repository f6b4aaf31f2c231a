#include "core/platform/window_registry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QtDebug>

#include <exception>

#include "core/platform/messages.h"

namespace brex::platform {

WindowRegistry &windows()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::registerWindow(const QString &name, Factory factory)
{
    m_factories.insert(name, std::move(factory));
}

QWidget *WindowRegistry::find(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // Looked up among the live top-level windows rather than in a list of our own, so that a window built
    // directly (not through open()) is found as well. A closed window is hidden before it is deleted, so the
    // hidden test is what ends "open".
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->objectName() == name && !w->isHidden())
            return w;
    }
    return nullptr;
}

QWidget *WindowRegistry::open(const QString &name)
{
    if (QWidget *w = find(name)) {
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        w->activateWindow();
        return w;
    }

    QWidget *w = nullptr;
    try {
        if (auto it = m_factories.constFind(name); it != m_factories.constEnd()) {
            w = (*it)();
        } else {
            qWarning("Finestra sconosciuta: \"%s\"", qPrintable(name));
            return nullptr;
        }
    } catch (const std::exception &e) {
        // A load step that fails on a file or the database must not take the program down with it: an
        // exception would otherwise cross the event loop that called the handler opening this window.
        msgBox(QStringLiteral("La finestra \"%1\" non può essere aperta:\n%2").arg(name, QString::fromUtf8(e.what())),
               MsgIcon::Critical);
        return nullptr;
    }
    if (!w)
        return nullptr;

    if (w->objectName().isEmpty())
        w->setObjectName(name);
    else if (w->objectName() != name)
        qWarning("La finestra \"%s\" si chiama \"%s\"", qPrintable(name), qPrintable(w->objectName()));
    w->setAttribute(Qt::WA_DeleteOnClose);
    m_opened.removeAll(nullptr);
    m_opened.append(QPointer<QWidget>(w));
    // A window shown for the first time comes up in front with the focus by itself.
    w->show();
    return w;
}

bool WindowRegistry::close(const QString &name)
{
    QWidget *w = find(name);
    if (!w)
        return false;
    return w->close();
}

void WindowRegistry::reset()
{
    // First as the user would (each window's own close handling runs), then whatever refused or does not
    // delete itself goes for good. Only windows that open() built are deleted here: a test may own others.
    const auto tops = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> visible;
    for (QWidget *w : tops)
        if (!w->isHidden() && !w->parentWidget())
            visible.append(QPointer<QWidget>(w));
    for (const auto &w : visible)
        if (w)
            w->close();
    for (const auto &w : m_opened)
        if (w && !w->parentWidget())
            delete w.data();
    m_opened.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace brex::platform
