#pragma once

#include <QWidget>
#include <memory>

#include "orders/order_lines.h"

namespace Ui {
class ord02;
}

namespace brex::orders {

// The order editor `ord02` ("Gestione Ordini "): the current order of ordatt (annatt, numatt, datatt) with its
// header, its lines in a grid edited in place, paging, totals with VAT, and the hand-off to transmission.
// The quick-entry dialog and the price-list grid call caltot() and vedo() after writing lines; they find the
// editor through the window registry.
class Ord02 : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its load step; nullptr when the database cannot be read (the user was told).
    static QWidget *create();
    ~Ord02() override;

    // Recomputes every line amount and the totals of the current order, shows them and stores them in the
    // header. The grid is not re-queried: rewritten amounts show at the next vedo(), paging or search.
    void caltot();
    // Re-queries the grid from the page start rigini (one page back when nothing is left there) and formats it.
    void vedo();
    // Creates or updates the header of the current order.
    void testata();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Ord02(QWidget *parent = nullptr);
    void load();
    void fillCombos();
    // Re-queries the grid; the amounts show with their mask after a page query, as stored after a search.
    void queryLines(const QString &sql, bool formatAmounts);
    void setColumnWidths();

    void listino();
    void restoreListino();
    void inserimentoVeloce();
    void esporta();
    void trasmetti();
    void stampa();
    void elimina();
    void indietro();
    void avanti();
    void uscita();
    void sceltaSede(int index);
    void siteTextFinished();

    void flexClick(int row, int column);
    void flexDoubleClick(int row, int column);
    void flexKey(int key);
    void quanwChanged(const QString &text);
    void quanwKey(int key);
    void codwChanged(const QString &text);
    void ricwChanged(const QString &text);

    // Grid cells by the grid's own numbering: rows from 1 (row 0 is the heading), columns from 1.
    QString cell(int gridRow, int gridColumn) const;
    void setCell(int gridRow, int gridColumn, const QString &text);
    qint64 rowLine(int gridRow) const; // the bns of the line behind a grid row
    int lastGridRow() const;
    void moveToRow(int gridRow);

    std::unique_ptr<Ui::ord02> ui;
    std::unique_ptr<OrderLines> m_lines; // the edits on the grid's line source
    bool m_formatAmounts = false;
};

} // namespace brex::orders
