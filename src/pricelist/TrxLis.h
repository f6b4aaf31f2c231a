#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

#include "core/platform/ftp.h"

namespace Ui {
class TrxLis;
}

namespace brex::pricelist {

// The window `TrxLis` "Aggiornamento Listini": one click ("OK", `Cmd_ric`) downloads the price list from the
// maker's server and imports it into the article master; the hidden "Manuale" imports a list put on the PC
// by hand and removes the articles it no longer names. A run ends with only the exit button usable: the
// window is opened again for another update.
class TrxLis : public QWidget {
    Q_OBJECT
public:
    explicit TrxLis(QWidget *parent = nullptr);
    ~TrxLis() override;

    void Cmd_ric_Click();  // the update run
    void Command1_Click(); // exit
    void Command2_Click(); // "Manuale"
    void diecisec_Timer();
    // The shop's invoices from the group's server into the store program's file (box "Documenti", which the
    // window never lets the user tick: the run reaches them only when it is ticked).
    void scarico_fatture();
    void scrivo_fattura();

    // The window's FTP object, which the invoice download shares; it disconnects when the window closes.
    platform::Ftp &ftp() { return m_ftp; }
    // Puts a status text into the status label, shown and repainted at once.
    void setStatus(const QString &text);
    bool running() const { return m_running; }

signals:
    // Each status text as it is shown.
    void statusShown(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void startOfRun();
    void endStep();
    void importList(bool manual, const QString &inputFile);
    void showProgress(int value);

    std::unique_ptr<Ui::TrxLis> ui;
    platform::Ftp m_ftp;
    QTimer m_diecisec;
    bool m_running = false;
    int m_painted = -1; // the bar's value last repainted
};

} // namespace brex::pricelist
