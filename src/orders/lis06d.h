#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class lis06d;
}

namespace brex::orders {

// `lis06d` ("Elaborazione files Excel"): turns the rows of an Excel order sheet (the shop's ordine.xls, or
// another workbook of the install folder) into a new order or into more lines of the year's last order,
// prints the codes it does not know, and opens the order list.
class Lis06d : public QWidget {
    Q_OBJECT
public:
    static QWidget *create();
    ~Lis06d() override;

    // The promotion list of the workbook whose name "File selezionato" ends with, taken from the promotions
    // folder, rows "Elaborazione dalla  riga" to "Alla riga" (the window has no column choice and no box for
    // the article code). No control starts it.
    void for3();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Lis06d(QWidget *parent = nullptr);
    void load();
    void fillList();
    void chooseFile();
    void importa();      // Command4
    void for2(int sheetNumber);
    void eliminaFile();  // Command3

    std::unique_ptr<Ui::lis06d> ui;
};

} // namespace brex::orders
