#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class ord04;
}

namespace brex::orders {

// Order deletion `ord04` ("Cancella Ordini"): deletes the orders of a year whose numbers lie in a range,
// headers and lines, and offers "Sistema Ordini", which marks every order line as sent. After a deletion
// the window shows only its success label; a further deletion needs the window to be opened again.
class Ord04 : public QWidget {
    Q_OBJECT
public:
    static QWidget *create();
    ~Ord04() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    explicit Ord04(QWidget *parent = nullptr);
    void load();
    void cancella();       // Command2
    void sistemaOrdini();  // Command1

    std::unique_ptr<Ui::ord04> ui;
};

} // namespace brex::orders
