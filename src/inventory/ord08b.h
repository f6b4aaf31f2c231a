#pragma once

#include <QWidget>

#include <memory>

#include "inventory/inventory_grid.h"

namespace Ui {
class ord08b;
}

namespace brex::core {
class RecordGridModel;
}

namespace brex::inventory {

// The inventory grid editors: `ord08b` "Gestione Inventario - Mercatore" prices the counts from the store
// program's articles and shows the year, the month and two searches; `ord08a` "Gestione Inventario -
// Generico" prices them from the program's own articles. Both edit the month handed over in annsel/messel:
// a row is written when the user leaves it, after the row check.
class InventoryGridWindow : public QWidget {
    Q_OBJECT
public:
    explicit InventoryGridWindow(GridKind kind, QWidget *parent = nullptr);
    ~InventoryGridWindow() override;

    // Applies the column layout: locks, widths, headings.
    void vedo();

    void codw_Change();
    void ricw_Change();
    void Command3_Click(); // Totali
    void Command6_Click(); // Elimina
    void Command1_Click(); // Articoli
    void Command4_Click(); // Stampa

    core::RecordGridModel *model() const { return m_model; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool select(const QString &sql);
    void enterInGrid();

    GridKind m_kind;
    std::unique_ptr<Ui::ord08b> ui;
    core::RecordGridModel *m_model = nullptr;
};

} // namespace brex::inventory
