#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include "core/platform/paths.h"
#include "core/platform/settings.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "pricelist/cooperative_receipt.h"
#include "shop/store_fixture.h"
#include "support/test_database.h"
#include "terminals/readers/engine.h"
#include "terminals/readers/profiles.h"

namespace {

using brex::platform::windows;

// Every window of the program opened in turn, on a shop with a store record and an open order: no list, grid
// or box may reach assistive technology without a name (a label's buddy names a box, never a list), and no two
// boxes of one window share one.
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

bool insideBoxOrView(const QWidget *w)
{
    for (const QObject *p = w->parent(); p; p = p->parent())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

// The window's input and read-only boxes: line, text, spin, date and combo boxes. The line box inside a combo
// or spin box is named by its owner; a grid's cell editor by the grid.
QList<QWidget *> boxesOf(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool box = qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                         || qobject_cast<QComboBox *>(w) || qobject_cast<QTextEdit *>(w)
                         || qobject_cast<QPlainTextEdit *>(w);
        if (box && !insideBoxOrView(w))
            out << w;
    }
    return out;
}

// The name assistive technology gives a box: its accessible name, else the text of the label whose buddy it is,
// else the title of the frame it stands in. (Qt's interface of a combo box answers its current text on Linux,
// where the label reaches the screen reader as a relation, so the name is worked out here as Qt does for it.)
QString boxName(QWidget *box)
{
    if (!box->accessibleName().isEmpty())
        return box->accessibleName();
    QWidget *parent = box->parentWidget();
    if (!parent)
        return {};
    for (QObject *o : parent->children())
        if (auto *label = qobject_cast<QLabel *>(o); label && label->buddy() == box)
            return label->text().remove(u'&');
    if (auto *frame = qobject_cast<QGroupBox *>(parent))
        return frame->title();
    return {};
}

// "window/box" for each box without a name, and "window: name (box, box)" for each name two boxes share:
// a user of a screen reader must know which box is which.
QStringList badlyNamedBoxes(QWidget *window)
{
    QStringList out;
    QMap<QString, QStringList> byName;
    for (QWidget *box : boxesOf(window)) {
        const QString name = boxName(box).simplified();
        if (name.isEmpty())
            out << window->objectName() + u'/' + box->objectName();
        else
            byName[name] << box->objectName();
    }
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (it.value().size() > 1)
            out << window->objectName() + QStringLiteral(": ") + it.key() + QStringLiteral(" (")
                       + it.value().join(QStringLiteral(", ")) + u')';
    return out;
}

// An empty file at a Windows path, its folders made.
void leaveFile(const QString &windowsPath)
{
    const QString host = brex::platform::hostPath(windowsPath);
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile f(host);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << host.toStdString();
}

// The windows that read a file another program leaves (the terminals' readings, the cooperative's articles)
// refuse to open without it: each gets its file, so that the walk looks at them too.
void leaveTheFilesTheWindowsRead(const QString &storeCode)
{
    using namespace brex::readers;
    auto &p = brex::mod().perfil;
    for (const Profile *profile : allProfiles()) {
        const QString folder = readingsFolder(*profile, p.disco, p.cartel);
        if (profile->file.handedOver) {
            // The main window hands this file over: it knows where the store's terminal leaves it.
            p.permet = folder + QStringLiteral("letture.txt");
            leaveFile(p.permet);
        } else if (!profile->file.name.isEmpty()) {
            leaveFile(folder + QString(profile->file.name).replace(u'*', u'1').replace(u'?', u'1'));
        }
    }
    leaveFile(p.disco + p.cartel + telxonReadingsName(p.pretlx, storeCode));

    const QString coop = QStringLiteral("C:\\Brex\\variazioni.txt");
    ASSERT_TRUE(brex::platform::setSetting(brex::pricelist::coopArticleFileKey(), coop));
    leaveFile(coop);
    leaveFile(brex::pricelist::viraArticlesFile(p.disco));
    leaveFile(brex::pricelist::viraEansFile(p.disco));
}

TEST_F(AccessibleNames, EveryListGridAndBoxOfEveryWindowHasANameOfItsOwn)
{
    installDatabaseOn(QStringLiteral("C"));
    writeStoreRecord(typicalStore());
    brex::test::addRow(QStringLiteral("C:\\Brex\\dati.mdb"), QStringLiteral("testa"),
                       {{"anno", 2024}, {"numero", 7}, {"cliente", 1}, {"codlis", "01"}, {"fl3ts", "I"}});
    ASSERT_NE(windows().open(QStringLiteral("Main")), nullptr);
    windows().close(QStringLiteral("Main"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    leaveTheFilesTheWindowsRead(typicalStore().value(QStringLiteral("codfat")).toString());

    QStringList names = windows().registeredNames();
    names.removeAll(QStringLiteral("Main"));
    names.prepend(QStringLiteral("Main"));

    QStringList unnamed, badBoxes, checked;
    for (const QString &name : names) {
        brex::mod().ordatt.annatt = 2024;
        brex::mod().ordatt.numatt = 7;
        QWidget *w = windows().open(name);
        if (w) {
            checked << name;
            unnamed += unnamedViews(w);
            badBoxes += badlyNamedBoxes(w);
        }
        windows().reset();
    }
    // Every registered window was looked at: none refused to open.
    EXPECT_EQ(checked, names);
    EXPECT_EQ(unnamed, QStringList());
    // Every input and read-only box has a name of its own within its window.
    EXPECT_EQ(badBoxes, QStringList()) << badBoxes.join(u'\n').toStdString();
    // The windows with lists were really looked at.
    for (const char *name : {"Main", "arc04", "lis06d", "Ord03", "ord02", "art07", "sed02", "back01", "art03", "aggean"})
        EXPECT_TRUE(checked.contains(QLatin1String(name))) << name;
}

} // namespace
