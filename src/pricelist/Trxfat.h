#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class Trxfat;
}

namespace brex::pricelist {

// The window `Trxfat` "Ricre": converts once more the invoice files "ibbe*.*" left in the folder
// disco + "\programmi\vaku\" into the store program's file disco + "\merca\F<n>.txt", without the server.
// One rebuild per opening: afterwards only "Esci" is usable. While it is open its timer counts the seconds in
// `numtic`.
class Trxfat : public QWidget {
    Q_OBJECT
public:
    explicit Trxfat(QWidget *parent = nullptr);
    ~Trxfat() override;

    void Cmd_ric_Click();  // the rebuild
    void Command1_Click(); // "Esci"
    void diecisec_Timer();
    void scarico_fatture();
    void scrivo_fattura();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::Trxfat> ui;
    QTimer m_diecisec;
    bool m_working = false;
};

} // namespace brex::pricelist
