#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class art03;
}

namespace brex::consultation {

// The article card `art03` ("Visualizzazione Articoli"): everything the article master knows about the
// article in codsel, read once when the window opens; it changes nothing in the database. Openers put the
// code into codsel and open the card by name; an open card only comes to the front, so an opener that wants
// another article closes it first.
class art03 : public QWidget {
    Q_OBJECT
public:
    // Builds the card and loads it; nullptr when the database cannot be read (the user was told).
    static QWidget *create();
    ~art03() override;

    // Clears the chosen article and opens the article search, which opens a card again on its choice.
    void openArticleSearch();
    // Prints the description and the cession price on the current printer, in Arial 14 bold; false (with
    // the printer's error shown) when the document could not be printed.
    bool printDescriptionAndPrice();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit art03(QWidget *parent = nullptr);
    bool load();
    void otherEans();

    std::unique_ptr<Ui::art03> ui;
};

} // namespace brex::consultation
