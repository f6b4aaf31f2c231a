#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TrxLic;
}

namespace brex::pricelist {

// The dialog `TrxLic` "Aggiornamento Listini": how the shop reaches the group before the price-list update.
// "Modem" starts the dial-up batch first; both choices open the update window `TrxLis`. No window opens it.
class TrxLic : public QWidget {
    Q_OBJECT
public:
    explicit TrxLic(QWidget *parent = nullptr);
    ~TrxLic() override;

    void Cmd_ric_Click();  // "Modem"
    void Command2_Click(); // "ADSL"
    void Command1_Click(); // "Uscita"

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TrxLic> ui;
};

} // namespace brex::pricelist
