#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Ord06b;
}

namespace brex::link {

// The Meteor article file: the run writes c:\meteor\articoli.dat from the articles managed as "M" and their
// EAN codes, then starts the batch `batagt` that hands it to the terminal.
class Ord06b : public QWidget {
    Q_OBJECT
public:
    explicit Ord06b(QWidget *parent = nullptr);
    ~Ord06b() override;

    void Command1_Click(); // the run

private:
    std::unique_ptr<Ui::Ord06b> ui;
};

} // namespace brex::link
