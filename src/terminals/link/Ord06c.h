#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Ord06c;
}

namespace brex::link {

// The Meteor article file from a text file of EAN codes and descriptions (the file the settings name) instead
// of the database: the run writes c:\meteor\articoli.dat, starts the batch `batagt` and closes the window.
// Nothing in the program opens it.
class Ord06c : public QWidget {
    Q_OBJECT
public:
    explicit Ord06c(QWidget *parent = nullptr);
    ~Ord06c() override;

    void Command1_Click(); // the run

private:
    std::unique_ptr<Ui::Ord06c> ui;
};

} // namespace brex::link
