#pragma once

#include <QWidget>

#include <memory>

#include "core/platform/ftp.h"

namespace Ui {
class trxManuale;
}

namespace brex::shop {

// The window `trxManuale` "Scarica Manuale": downloads the user manual from the maker's server into
// "c:\programmi\Vaku\". Opened from the main window, which stays open.
class TrxManuale : public QWidget {
    Q_OBJECT
public:
    explicit TrxManuale(QWidget *parent = nullptr);
    ~TrxManuale() override;

    void Command1_Click(); // "&Scarica"
    void Command2_Click(); // "&Annulla"

private:
    std::unique_ptr<Ui::trxManuale> ui;
    // The window's FTP instance: its connection ends with the window.
    platform::Ftp m_ftp;
};

} // namespace brex::shop
