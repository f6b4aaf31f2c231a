#pragma once

#include <QString>
#include <memory>

#include "terminals/readers/reader_window.h"

namespace Ui {
class Trxtelex;
}

namespace brex::readers {

// The Telxon reader, opened from the menu whatever the store's terminal: the readings file named after the
// store code in the install folder becomes a new order priced at the promotions of the order date. The file
// stays (it is the terminal's own), so a second "Crea Ordine" on it makes a second order.
class TelxonWindow : public ReaderWindowBase {
    Q_OBJECT
public:
    // The window, or nullptr when the store record or the readings file is missing (the message shown).
    static QWidget *create();
    ~TelxonWindow() override;

private:
    TelxonWindow();
    bool load();
    void Command1_Click(); // "Crea Ordine"
    void Command2_Click(); // "Primo libero"

    QString m_readings; // Windows path
    std::unique_ptr<Ui::Trxtelex> ui;
};

} // namespace brex::readers
