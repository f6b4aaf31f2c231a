#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class aggean;
}

namespace brex::consultation {

// The linked-EAN list `aggean` ("Aggancio Codici Ean "): the EAN codes of the article in artean, read once
// when the window opens, and their bar codes printed on the current printer. It writes nothing.
class aggean : public QWidget {
    Q_OBJECT
public:
    // Builds the list and loads it; nullptr when the database cannot be read (the user was told).
    static QWidget *create();
    ~aggean() override;

private:
    explicit aggean(QWidget *parent = nullptr);
    bool load();
    void printEans();

    std::unique_ptr<Ui::aggean> ui;
};

} // namespace brex::consultation
