#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Trxinvent;
}

namespace brex::inventory {

// The stock-taking count imports, one window for the four of them: `Trxinvent` (Telxon readings named after
// the store code), `Trxinvmet` (the Meteor file), `Trxinvme2` (the eacq file, with a progress bar, opening the
// grid editor when done) and `acqinvsmo` (Meteor counts priced from the store program's articles; the file is
// removed once imported). "Crea Inventario" imports the readings into the month typed; "Stampa Inventario"
// and "Modifica Inventario" then print the month or open it in the grid editor ord08b.
class CountImportWindow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Telxon, Meteor, Eacq, Store };

    explicit CountImportWindow(Kind kind, QWidget *parent = nullptr);
    ~CountImportWindow() override;

    void Command1_Click(); // Crea Inventario
    void Command4_Click(); // Stampa Inventario
    void Command5_Click(); // Modifica Inventario

private:
    // The month in the boxes, checked; a refusal is shown. False when refused.
    bool typedMonth(int *anno, int *mese);

    Kind m_kind;
    QString m_readings; // Windows path of the readings file
    std::unique_ptr<Ui::Trxinvent> ui;
};

} // namespace brex::inventory
