#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace brex::platform {

// Windows open one another by name, never by including each other's headers: the registry holds one factory
// per window name, opens a window by its exact name (or brings the open one to the front) and finds an open
// one. A window counts as open from the moment it is shown until it is closed (a closed window is hidden at
// once and deleted a little later; from the close on it is no longer found).
//
// Each library registers its windows in its one explicit registration function, called by the programs'
// main() and by the shared test main; nothing registers itself through static initialisers.
//
// An unknown name is a programming error: open() warns and returns nullptr.
class WindowRegistry {
public:
    // Builds the window. It may return nullptr when the window refuses to load (its own load step has already
    // told the user why); open() then returns nullptr without a warning.
    using Factory = std::function<QWidget *()>;

    void registerWindow(const QString &name, Factory factory);
    // Forgets a real window's factory (tests that register windows of their own take them out again).
    void unregisterWindow(const QString &name) { m_factories.remove(name); }

    bool isRegistered(const QString &name) const { return m_factories.contains(name); }
    // The names of the real windows registered, sorted.
    QStringList registeredNames() const { return m_factories.keys(); }

    // Opens the window `name` without blocking: an open one is brought to the front; otherwise a new one is
    // built, set to delete itself on close, and shown. Returns the window, or nullptr (see above).
    QWidget *open(const QString &name);
    template <class W>
    W *open(const QString &name)
    {
        return qobject_cast<W *>(open(name));
    }

    // The open window of that name, or nullptr.
    QWidget *find(const QString &name) const;
    template <class W>
    W *find(const QString &name) const
    {
        return qobject_cast<W *>(find(name));
    }
    bool isOpen(const QString &name) const { return find(name) != nullptr; }

    // Closes the open window of that name, as its close button would; false when none is open or it refused.
    bool close(const QString &name);

    // For tests: closes every window opened through the registry (and any other visible top-level window),
    // deletes what is left and flushes pending deletions. Registrations stay.
    void reset();

private:
    QMap<QString, Factory> m_factories;
    QList<QPointer<QWidget>> m_opened;
};

// The one registry of the process.
WindowRegistry &windows();

} // namespace brex::platform
