#pragma once

#include <QWidget>

#include <memory>

#include "core/platform/ftp.h"

namespace Ui {
class Trxvar;
}

namespace brex::transmission {

// The window `Trxvar` "Controllo Ordini": the store's orders that the group's order server has received, read
// once when it opens. The connection stays open while the window is, and is closed however it closes.
class Trxvar : public QWidget {
    Q_OBJECT
public:
    static QWidget *create();

    explicit Trxvar(QWidget *parent = nullptr);
    ~Trxvar() override;

    void via_ftp();
    void Command1_Click(); // "Esci"

    platform::Ftp &ftp() { return m_ftp; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::Trxvar> ui;
    platform::Ftp m_ftp;
};

} // namespace brex::transmission
