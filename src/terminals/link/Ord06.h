#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Ord06;
}

namespace brex::link {

// "Ricezione Ordine ": starts the transfer program of the store's terminal type, which moves the readings from
// the terminal to the PC; "Acquisizione" of the main window then reads them.
class Ord06 : public QWidget {
    Q_OBJECT
public:
    explicit Ord06(QWidget *parent = nullptr);
    ~Ord06() override;

    void Command1_Click(); // OK

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::Ord06> ui;
};

} // namespace brex::link
