#pragma once

#include <QColor>
#include <QObject>

#include "consultation/consultation_queries.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The widget side shared by the two consultation windows: the colours of their four search boxes and the
// group tree.
namespace brex::consultation {

// Search boxes: idle, in use, left empty.
inline QColor idleColour() { return QColor(255, 255, 192); }
inline QColor inUseColour() { return QColor(255, 255, 0); }
inline QColor emptyColour() { return QColor(255, 192, 255); }
// The read-only group and subgroup boxes.
inline QColor groupBoxColour() { return QColor(128, 255, 128); }

// The four search boxes of a consultation window and their colours:
//   a click on any of them: all idle, then the clicked one yellow;
//   a change of text in the description or EAN box: that box yellow;
//   leaving the code box: emptied, idle; leaving the EAN box: emptied, pink;
//   leaving the description or supplier box: yellow when it holds text, pink when empty.
// Enter in a box is reported by searchRequested() and goes no further.
class SearchBoxes : public QObject {
    Q_OBJECT
public:
    SearchBoxes(QLineEdit *ricw, QLineEdit *gruw, QLineEdit *forw, QLineEdit *codw, QObject *parent);

    // Every box back to the idle colour.
    void chiaro();
    // Paints one box.
    static void paintBox(QLineEdit *box, const QColor &colour);
    // The colour a box shows.
    static QColor colourOf(const QLineEdit *box);

signals:
    void searchRequested(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void left(QLineEdit *box);

    QLineEdit *m_ricw;
    QLineEdit *m_gruw;
    QLineEdit *m_forw;
    QLineEdit *m_codw;
};

// Fills the tree with the group nodes (collapsed) and their subgroup children; each node carries its stored
// name as its tag (Qt::UserRole).
void fillTree(QTreeWidget *tree, const QList<GroupNode> &groups);
// The tag of a tree node.
QString nodeTag(const QTreeWidgetItem *item);

} // namespace brex::consultation
