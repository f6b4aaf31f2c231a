#include "core/placeholder_window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/platform/window_registry.h"

namespace brex::core {

PlaceholderWindow::PlaceholderWindow(const QString &name, QWidget *parent) : QWidget(parent, Qt::Window)
{
    // The object name is the requested name, so a lookup by name finds this window as it would the
    // real one.
    setObjectName(name);
    setWindowTitle(name);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *text = new QLabel(messageFor(name), this);
    text->setObjectName(QStringLiteral("messaggio"));
    text->setWordWrap(true);
    text->setMargin(12);
    layout->addWidget(text);

    auto *chiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("chiudi"));
    // Being the default button, Enter closes the window.
    chiudi->setDefault(true);
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(chiudi, 0, Qt::AlignRight);
    resize(420, 140);
}

QString PlaceholderWindow::messageFor(const QString &name)
{
    return QStringLiteral("La funzione \"%1\" non è ancora disponibile in questa versione del programma.").arg(name);
}

const QStringList &placeholderWindowNames()
{
    // Grouped by the part of the program each window belongs to.
    static const QStringList names = {
        // terminal link and standard readers
        QStringLiteral("Ord06c"),
    };
    return names;
}

void installPlaceholders()
{
    // The factory makes a new window with no parent for each request; WA_DeleteOnClose frees it
    // when closed.
    platform::windows().setPlaceholders(placeholderWindowNames(),
                                        [](const QString &name) -> QWidget * { return new PlaceholderWindow(name); });
}

} // namespace brex::core
