/*
 * These tests exercise the global windows() registry, which maps names to factory functions. open
 * builds a window once and returns the same one while it is open, and find and isOpen also see
 * shown widgets that were not built through the registry. Unknown names produce a Qt warning,
 * caught by WarningCatcher. A factory that throws is reported through messages() as a critical
 * message, while a factory returning null stays silent. The fixture registers three factories in
 * SetUp; TearDown resets and unregisters them so the shared registry does not carry windows or
 * names into the next test.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/platform/window_registry.h"
#include "support/fixture.h"

namespace {

using brex::platform::windows;

// Collects the warnings Qt reports while it lives.
class WarningCatcher {
public:
    // The shared list is cleared before the handler is installed, so each catcher starts empty.
    // The destructor puts back whatever handler was there before.
    WarningCatcher() { s_messages.clear(), m_previous = qInstallMessageHandler(&WarningCatcher::handler); }
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    static const QStringList &messages() { return s_messages; }

private:
    // Only warnings are kept; other message types are dropped here and are not passed on to the
    // previous handler.
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &msg)
    {
        if (type == QtWarningMsg)
            s_messages.append(msg);
    }
    // Static, because a QtMessageHandler is a plain function pointer and cannot reach an instance.
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

class WindowRegistryTest : public brex::test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        // Captures this to count builds, which lets the tests tell a reused window from a newly
        // built one.
        windows().registerWindow(QStringLiteral("provaA"), [this]() -> QWidget * {
            ++built;
            return new QLabel(QStringLiteral("A"));
        });
        // Returning null stands for a window whose load declined to go on.
        windows().registerWindow(QStringLiteral("rifiuta"), []() -> QWidget * { return nullptr; });
        windows().registerWindow(QStringLiteral("guasta"), []() -> QWidget * {
            throw std::runtime_error("Il database C:\\Brex\\dati.mdb non esiste.");
        });
    }
    void TearDown() override
    {
        // Reset runs first so every window is closed and deleted before its factory is
        // unregistered.
        windows().reset();
        windows().unregisterWindow(QStringLiteral("provaA"));
        windows().unregisterWindow(QStringLiteral("rifiuta"));
        windows().unregisterWindow(QStringLiteral("guasta"));
        BrexTest::TearDown();
    }
    int built = 0;
};

TEST_F(WindowRegistryTest, OpensByNameAndBringsTheOpenWindowToTheFront)
{
    EXPECT_EQ(windows().find(QStringLiteral("provaA")), nullptr);
    QWidget *first = windows().open(QStringLiteral("provaA"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("provaA"));
    EXPECT_TRUE(first->isVisible());
    // Set by open, so closing the window also deletes it.
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(windows().find(QStringLiteral("provaA")), first);

    // A second open finds the window already open: no second copy.
    EXPECT_EQ(windows().open(QStringLiteral("provaA")), first);
    EXPECT_EQ(built, 1);
}

TEST_F(WindowRegistryTest, AClosedWindowIsNoLongerOpenAndOpensAnew)
{
    QPointer<QWidget> first = windows().open(QStringLiteral("provaA"));
    ASSERT_TRUE(first);
    // close returns true only when a window of that name was open, so the second call gives false.
    EXPECT_TRUE(windows().close(QStringLiteral("provaA")));
    // Closed at once, even though the widget is deleted only later.
    EXPECT_FALSE(windows().isOpen(QStringLiteral("provaA")));
    EXPECT_FALSE(windows().close(QStringLiteral("provaA")));

    QWidget *second = windows().open(QStringLiteral("provaA"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(windows().find(QStringLiteral("provaA")), second);
    // No event loop runs in the test, so posted deferred deletes are delivered by hand before
    // checking the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()); // the closed one deleted itself
}

TEST_F(WindowRegistryTest, FindsAWindowBuiltWithoutTheRegistryWhileItIsShown)
{
    // Found by its objectName only while it is shown: not before show() and not after close().
    QWidget direct;
    direct.setObjectName(QStringLiteral("diretta"));
    EXPECT_FALSE(windows().isOpen(QStringLiteral("diretta")));
    direct.show();
    EXPECT_EQ(windows().find(QStringLiteral("diretta")), &direct);
    direct.close();
    EXPECT_FALSE(windows().isOpen(QStringLiteral("diretta")));
}

TEST_F(WindowRegistryTest, AnUnknownNameIsAnErrorButARefusedWindowIsNot)
{
    WarningCatcher catcher;
    EXPECT_EQ(windows().open(QStringLiteral("nessuna_finestra")), nullptr);
    ASSERT_EQ(WarningCatcher::messages().size(), 1);
    EXPECT_TRUE(WarningCatcher::messages().first().contains(QStringLiteral("nessuna_finestra")));

    // A registered window whose load refuses to go on has told the user already: no warning.
    EXPECT_EQ(windows().open(QStringLiteral("rifiuta")), nullptr);
    EXPECT_EQ(WarningCatcher::messages().size(), 1);
}

TEST_F(WindowRegistryTest, AWindowWhoseLoadFailsIsReportedAndDoesNotOpen)
{
    // The text is "La finestra \"<name>\" non può essere aperta:\n" followed by the exception's
    // message.
    EXPECT_EQ(windows().open(QStringLiteral("guasta")), nullptr);
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().first().text,
              QStringLiteral("La finestra \"guasta\" non può essere aperta:\nIl database C:\\Brex\\dati.mdb non esiste."));
    EXPECT_EQ(messages().records().first().icon, brex::platform::MsgIcon::Critical);
    EXPECT_FALSE(windows().isOpen(QStringLiteral("guasta")));
}

TEST_F(WindowRegistryTest, ResetClosesAndDeletesEveryWindowButKeepsRegistrations)
{
    QPointer<QWidget> a = windows().open(QStringLiteral("provaA"));
    // Lives on the stack: reset must only close it, since deleting it would destroy it twice.
    QLabel own(QStringLiteral("di proprietà del test"));
    own.show();
    ASSERT_TRUE(a);
    windows().reset();
    EXPECT_TRUE(a.isNull());
    EXPECT_FALSE(windows().isOpen(QStringLiteral("provaA")));
    EXPECT_TRUE(own.isHidden()); // closed, but not deleted: the test owns it
    EXPECT_NE(windows().open(QStringLiteral("provaA")), nullptr);
}

} // namespace
