#pragma once

#include <QWidget>
#include <memory>


namespace Ui {
class Ord03;
}

namespace brex::orders {

// The order list `Ord03` ("Ricerca Ordini"): the orders of the current year by transmission state, the last
// number of the year, and the doors to the editor: an order chosen in the list, a new order, the
// reactivation of a transmitted one.
class Ord03 : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs its opening; nullptr when the database cannot be read (the user was told).
    static QWidget *create();
    ~Ord03() override;

    // Applies the column widths of the list.
    void vedo();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit Ord03(QWidget *parent = nullptr);
    void load();
    void requery();
    void chooseState(const QString &suffix);
    bool takeRow(int row); // copies the chosen row into the current order; false for the heading
    void openChosen(bool mayTransmit);

    void flexClick(int row, int column);
    void flexDoubleClick(int row, int column);
    void visualizza();
    void nuovo();
    void riattiva();

    QString cell(int gridRow, int gridColumn) const;

    std::unique_ptr<Ui::Ord03> ui;
};

} // namespace brex::orders
