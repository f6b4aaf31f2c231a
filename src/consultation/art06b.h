#pragma once

#include <QWidget>
#include <memory>

class QLineEdit;
class QTreeWidgetItem;

namespace Ui {
class art06b;
}

namespace brex::consultation {

class SearchBoxes;

// The price-list consultation `art06b` ("Consultazione Listino"): the articles of the store's management
// type in a grid beside the tree of their groups and subgroups, narrowed by the tree or by four searches and
// sorted by cost; packages typed against an article wait in `articolo.colli` (across sessions) until
// "Conferma" turns every article with packages into an order and opens the editor on it.
//
// Opened by the main window's "Listino" (a new order) or by the order editor's (lines for the open order);
// both show "Attendere" meanwhile, and the editor is disabled. Closing the window, however it closes, gives
// both buttons back, enables the editor and closes the EAN list.
class art06b : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load step; nullptr when the database cannot be read (the user was told).
    static QWidget *create();
    ~art06b() override;

    // Every search box back to its idle colour.
    void chiaro();
    // Builds the tree of groups and subgroups.
    void vedo();
    // Lays out and marks the grid: layout 1 (the list), 2 (a tree click) or 3 (the supplier search, without
    // the code column).
    void vedo_articoli(int layout);
    // Makes the order from the packages typed (after "Conferma" found some).
    void creo_off();
    // Sorts the grid by cost, descending and ascending in turn.
    void ordino_prezzo();
    // Clears the packages of the article in codsel. Nothing in the window calls it.
    void azzero_colli();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit art06b(QWidget *parent = nullptr);
    void load();
    // Shows the grid's SELECT with a new WHERE and ORDER BY (kept in sqlwhe and sqlord) in a layout.
    void showArticles(const QString &where, const QString &order, int layout);

    void search(QLineEdit *box);
    void codeSearch();
    void descriptionSearch();
    void eanSearch();
    void supplierSearch();
    void treeClick(QTreeWidgetItem *item);
    void flexClick(int row, int column);
    void flexDoubleClick(int row, int column);
    void quanwChanged(const QString &text);
    void conferma();

    QString cell(int gridRow, int gridColumn) const;

    std::unique_ptr<Ui::art06b> ui;
    SearchBoxes *m_boxes = nullptr;
    // The grid's SELECT: the window's own, whatever other windows leave in the process-wide pieces.
    QString m_select;
    // The grid's current WHERE piece, which the cost sort keeps.
    QString m_where;
    // True once a row was chosen for packages since the grid was last filled: packages typed before that
    // store nothing (the process-wide row and article may come from other work, or name another row now).
    bool m_rowChosen = false;
};

} // namespace brex::consultation
