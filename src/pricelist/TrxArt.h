#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TrxArt;
}

namespace brex::pricelist {

// `TrxArt` "Aggiornamento Articoli": the cooperative's article file (named by the settings key
// files/variazioni_articoli) into the article master, and the Telxon variation file `varart.txt` at `pervar`.
// The window does not open when the key or the file is missing (it says so). "OK" receives the file once;
// varart.txt is written only by "OK", and replaces the old file only once the articles are stored.
// No control opens the window; the main window's exit closes it.
class TrxArt : public QWidget {
    Q_OBJECT
public:
    // The window, or nullptr when its file is not there (the user was told).
    static QWidget *create();
    ~TrxArt() override;

    void Cmd_ric_Click(); // "OK"

protected:
    void keyPressEvent(QKeyEvent *event) override; // Esc is "Esci"

private:
    explicit TrxArt(QWidget *parent = nullptr);
    bool load();

    std::unique_ptr<Ui::TrxArt> ui;
    QString m_inputFile;
};

} // namespace brex::pricelist
