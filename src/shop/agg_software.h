#pragma once

#include <QWidget>

#include <memory>

#include "core/platform/ftp.h"

namespace Ui {
class agg_software;
}

namespace brex::shop {

// The window `agg_software` "Aggiornamento Software": downloads the program update from the maker's server,
// writes the batch that unpacks it and starts that batch. The main window closes itself right after opening
// this window, so that the batch can replace the program's files; this window opens the main window again
// whenever no batch was started (No, a failure, "&Annulla").
class AggSoftware : public QWidget {
    Q_OBJECT
public:
    explicit AggSoftware(QWidget *parent = nullptr);
    ~AggSoftware() override;

    void Command1_Click(); // "&Scarica"
    void Command2_Click(); // "&Annulla"

private:
    void backToMain();

    std::unique_ptr<Ui::agg_software> ui;
    // The window's FTP instance: its connection ends with the window.
    platform::Ftp m_ftp;
};

} // namespace brex::shop
