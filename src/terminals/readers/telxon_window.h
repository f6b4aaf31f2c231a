#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class Trxtelex;
}

namespace brex::readers {

// The Telxon reader, opened from the menu whatever the store's terminal: the readings file named after the
// store code in the install folder becomes a new order priced at the promotions of the order date. The file
// stays (it is the terminal's own), so a second "Crea Ordine" on it makes a second order.
class TelxonWindow : public QWidget {
    Q_OBJECT
public:
    // The window, or nullptr when the store record or the readings file is missing (the message shown).
    static QWidget *create();
    ~TelxonWindow() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TelxonWindow();
    bool load();
    void Command1_Click(); // "Crea Ordine"
    void Command2_Click(); // "Primo libero"
    void Command5_Click(); // "Modifica Ordine"

    QString m_readings; // Windows path
    std::unique_ptr<Ui::Trxtelex> ui;
};

} // namespace brex::readers
