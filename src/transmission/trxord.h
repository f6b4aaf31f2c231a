#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/platform/pdf_routines.h"

class QTimer;

namespace brex {
class TextFileWriter;
}

namespace Ui {
class trxord;
}

namespace brex::transmission {

struct OrderParty;

// The procedures the window's buttons reach. They start as the window's own; a test replaces one to record
// that it ran.
struct TrxordRoutes {
    std::function<void()> unico, unico_2, sendmail2, sendBat, tramite_out;
};

// The window `trxord` "Trasferimento ordine ": the order handed over through the store record, made into the
// order file and the order PDF ("Crea file ") and sent by the store's transmission mode ("Invia ordine").
// No close box: any close acts as "Esci", refused while a print or a send runs.
class Trxord : public QWidget {
    Q_OBJECT
public:
    // Builds and loads the window; nullptr when the database cannot be read (already reported).
    static QWidget *create();

    explicit Trxord(QWidget *parent = nullptr);
    ~Trxord() override;

    void load();

    void Command1_Click(); // "Crea file "
    void Command2_Click(); // "Esci"
    void Command3_Click(); // "Invia ordine"

    // The procedures the buttons dispatch to.
    void unico();
    void unico_2();
    void sendmail2();
    void sendBat();
    void tramite_out();

    TrxordRoutes &routes() { return m_routes; }
    platform::PdfRoutines &pdf() { return *m_pdf; }
    void scrivo_stato(const QString &text) { m_pdf->scrivo_stato(text); }
    // The largest number of packages per line accepted without a warning (0: no limit).
    qint16 quantityLimit() const { return m_qua; }

    // While one lives, "Esci" is disabled and the window refuses to close.
    class Busy {
    public:
        explicit Busy(Trxord &window) : m_window(window) { m_window.setBusy(true); }
        ~Busy() { m_window.setBusy(false); }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        Trxord &m_window;
    };

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // "Esci" and the window's close are refused while a print or a send runs.
    void setBusy(bool busy);
    // The delivery date is a date; else its message, and "Esci" enabled.
    bool deliveryDateAccepted();
    // Store and site of this run, their codes and names copied into the process-wide values.
    OrderParty takeOrderParty();
    // Marks the order transmitted; a failure is shown (the mail went out, the order is not marked).
    bool markSent(const QDateTime &moment);
    // After a failed pass: the document ended and its PDF removed, the partial order file removed.
    void abandonPass(bool printing, const QString &orderFile, TextFileWriter &file);

    std::unique_ptr<Ui::trxord> ui;
    platform::PdfRoutines *m_pdf = nullptr;
    QTimer *Timer1 = nullptr;
    TrxordRoutes m_routes;
    qint16 m_qua = 0;
    bool m_busy = false;

};

} // namespace brex::transmission
