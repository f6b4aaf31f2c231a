#pragma once

#include <QWidget>

namespace brex::core {

// Stands in for a window of the program that is not built yet: it carries that window's name (so callers and
// tests find it as they will find the real one) and says plainly that the function is not available.
class PlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderWindow(const QString &name, QWidget *parent = nullptr);

    static QString messageFor(const QString &name);
};

// The windows that are not built yet; each is replaced by its real window as it is built.
const QStringList &placeholderWindowNames();

// Installs the stand-ins of placeholderWindowNames() in the window registry. Every program and the shared
// test main call it before the libraries register their real windows (a real window wins either way).
void installPlaceholders();

} // namespace brex::core
