#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>

#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "shop/store_fixture.h"
#include "support/test_database.h"

namespace {

using brex::platform::windows;

// Every window of the program opened in turn, on a shop with a store record and an open order: no list or
// grid may reach assistive technology without a name (a label's buddy names a box, never a list).
class AccessibleNames : public brex::test::StoreTest {};

// The name assistive technology reads for a widget.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

bool insideComboBox(const QWidget *w)
{
    for (const QObject *p = w->parent(); p; p = p->parent())
        if (qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// "window/view" for each list or grid of the window without an accessible name.
QStringList unnamedViews(QWidget *window)
{
    QStringList out;
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        // A combo box's drop-down list is named by the box, a grid's headings belong to the grid.
        if (insideComboBox(view) || qobject_cast<QHeaderView *>(view))
            continue;
        if (accessibleName(view).trimmed().isEmpty())
            out << window->objectName() + u'/' + view->objectName();
    }
    return out;
}

TEST_F(AccessibleNames, EveryListAndGridOfEveryWindowHasOne)
{
    installDatabaseOn(QStringLiteral("C"));
    writeStoreRecord(typicalStore());
    brex::test::addRow(QStringLiteral("C:\\Brex\\dati.mdb"), QStringLiteral("testa"),
                       {{"anno", 2024}, {"numero", 7}, {"cliente", 1}, {"codlis", "01"}, {"fl3ts", "I"}});
    ASSERT_NE(windows().open(QStringLiteral("Main")), nullptr);
    windows().close(QStringLiteral("Main"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QStringList names = windows().registeredNames();
    names.removeAll(QStringLiteral("Main"));
    names.prepend(QStringLiteral("Main"));
    names += windows().placeholderNames();

    QStringList unnamed, checked;
    for (const QString &name : names) {
        brex::mod().ordatt.annatt = 2024;
        brex::mod().ordatt.numatt = 7;
        QWidget *w = windows().open(name);
        if (w) {
            checked << name;
            unnamed += unnamedViews(w);
        }
        windows().reset();
    }
    EXPECT_EQ(unnamed, QStringList());
    // The windows with lists were really looked at.
    for (const char *name : {"Main", "arc04", "lis06d", "Ord03", "ord02", "art07", "sed02", "back01"})
        EXPECT_TRUE(checked.contains(QLatin1String(name))) << name;
}

} // namespace
