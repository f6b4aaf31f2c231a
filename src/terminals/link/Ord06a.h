#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Ord06a;
}

namespace brex::link {

// The MemorX3 article file: "Elabora" writes c:\brex\anag.csv from the EAN map and the articles.
class Ord06a : public QWidget {
    Q_OBJECT
public:
    explicit Ord06a(QWidget *parent = nullptr);
    ~Ord06a() override;

    void Command1_Click(); // Elabora

private:
    std::unique_ptr<Ui::Ord06a> ui;
};

} // namespace brex::link
