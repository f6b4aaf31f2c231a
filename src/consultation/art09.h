#pragma once

#include <QList>
#include <QWidget>
#include <memory>

class QLineEdit;
class QTreeWidgetItem;

namespace Ui {
class art09;
}

namespace brex::consultation {

class SearchBoxes;

// The second price-list consultation `art09` ("Consultazione Listino"): the price list of the store's
// management type as one row per article and EAN (the query `doppio`) in a grid bound to its rows, beside the
// tree of groups and subgroups, with the same four searches as the first consultation. Packages are typed in
// the grid's first column and stored in the article when the row is left; "Conferma Ordine" turns them into
// lines of the current order. Opened maximised, without a close box: only "Uscita" and the confirmation
// close it. Nothing in the program opens it.
class art09 : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load step; nullptr when the database cannot be read (the user was told).
    static QWidget *create();
    ~art09() override;

    // Every search box back to its idle colour.
    void chiaro();
    // Builds the tree of groups and subgroups.
    void vedo();
    // Lays out the grid: mode 1 (the list), 2 (a tree click) or 3 (the supplier search); any other is 2.
    void vedo_articoli(int mode);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit art09(QWidget *parent = nullptr);
    void load();
    // Shows this window's SELECT with a new WHERE and ORDER BY (kept in sqlwhe2 and sqlord2).
    void reopen(const QString &where, const QString &order);

    void search(QLineEdit *box);
    void treeClick(QTreeWidgetItem *item);
    void gridPress(bool overRowSelector, const QPoint &pos);
    void conferma();
    void writeLines();

    std::unique_ptr<Ui::art09> ui;
    SearchBoxes *m_boxes = nullptr;
    // The SELECT in force: this window's own, whatever other grids leave in sqlsel2.
    QString m_select;
    QString m_where;
    // The widths the layout gave the first ten columns, in twips (the grid's own until it gives one).
    QList<double> m_widths;
};

} // namespace brex::consultation
