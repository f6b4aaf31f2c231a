#pragma once

#include <QWidget>

#include <memory>

#include "core/platform/pdf_routines.h"

class QTimer;

namespace Ui {
class trxord2;
}

namespace brex::transmission {

// The window `trxord2` "Trasferimento ordine ": mails the order PDF that the mode-2 "Crea file " printed
// ("C:\brex\ORDINE.PDF") to the store's addresses and marks the order header as sent. No close box: any
// close acts as "Esci", refused while a send runs.
class Trxord2 : public QWidget {
    Q_OBJECT
public:
    static QWidget *create();

    explicit Trxord2(QWidget *parent = nullptr);
    ~Trxord2() override;

    void load();

    void Command2_Click(); // "Esci"
    void Command3_Click(); // "Invia ordine"
    void sendmail2();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void scrivo_stato(const QString &text) { m_pdf->scrivo_stato(text); }
    // numatt, annatt and datatt into their boxes.
    void showOrder();
    void setBusy(bool busy);

    std::unique_ptr<Ui::trxord2> ui;
    platform::PdfRoutines *m_pdf = nullptr;
    QTimer *Timer1 = nullptr;
    bool m_busy = false;
};

} // namespace brex::transmission
