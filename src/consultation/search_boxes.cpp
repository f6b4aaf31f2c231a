/*
 * SearchBoxes filters the events of the four line edits it is given, painting them through
 * core::paint and turning Enter into searchRequested; fillTree and nodeTag build a group tree and
 * read a node's tag back. Colours change on clicks, on focus loss and, for m_ricw and m_gruw only,
 * on every text change, so a later event can paint over an earlier colour.
 */
#include "consultation/search_boxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "core/form_helpers.h"

namespace brex::consultation {

SearchBoxes::SearchBoxes(QLineEdit *ricw, QLineEdit *gruw, QLineEdit *forw, QLineEdit *codw, QObject *parent)
    : QObject(parent), m_ricw(ricw), m_gruw(gruw), m_forw(forw), m_codw(codw)
{
    // Installing the filter on each box routes its clicks, focus loss and keys through
    // eventFilter; each box starts idle.
    for (QLineEdit *box : {m_ricw, m_gruw, m_forw, m_codw}) {
        box->installEventFilter(this);
        paintBox(box, idleColour());
    }
    for (QLineEdit *box : {m_ricw, m_gruw})
        connect(box, &QLineEdit::textChanged, this, [box] { paintBox(box, inUseColour()); });
}

void SearchBoxes::chiaro()
{
    for (QLineEdit *box : {m_ricw, m_codw, m_gruw, m_forw})
        paintBox(box, idleColour());
}

void SearchBoxes::paintBox(QLineEdit *box, const QColor &colour)
{
    core::paint(box, colour);
}

QColor SearchBoxes::colourOf(const QLineEdit *box)
{
    return box->palette().color(QPalette::Base);
}

void SearchBoxes::left(QLineEdit *box)
{
    if (box == m_codw) {
        box->clear();
        paintBox(box, idleColour());
    } else if (box == m_gruw) {
        // Emptying the box is no typing: it stays pink.
        const QSignalBlocker quiet(box);
        // Without the blocker, clearing would emit textChanged and the constructor's lambda would
        // paint m_gruw yellow over the pink.
        box->clear();
        paintBox(box, emptyColour());
    } else {
        paintBox(box, box->text().isEmpty() ? emptyColour() : inUseColour());
    }
}

bool SearchBoxes::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    // chiaro runs first, so the clicked box ends up as the only yellow one.
    case QEvent::MouseButtonPress:
        chiaro();
        paintBox(box, inUseColour());
        break;
    case QEvent::FocusOut:
        left(box);
        break;
    case QEvent::KeyPress:
        if (core::isEnter(event)) {
            emit searchRequested(box);
            // Returning true consumes Enter, so the box itself never sees it.
            return true;
        }
        break;
    default:
        break;
    }
    // The clicks and focus losses handled above still reach the box, since the base filter does
    // not stop them.
    return QObject::eventFilter(watched, event);
}

void fillTree(QTreeWidget *tree, const QList<GroupNode> &groups)
{
    // Clearing first deletes the previous nodes, so a refill never duplicates them.
    tree->clear();
    for (const GroupNode &group : groups) {
        auto *node = new QTreeWidgetItem(tree, QStringList{group.text});
        node->setData(0, Qt::UserRole, group.text);
        for (const SubgroupNode &sub : group.subgroups) {
            auto *child = new QTreeWidgetItem(node, QStringList{sub.text});
            child->setData(0, Qt::UserRole, sub.text);
        }
        node->setExpanded(false);
    }
}

QString nodeTag(const QTreeWidgetItem *item)
{
    // A null item gives an empty tag.
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

} // namespace brex::consultation
