#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class prt02;
}

namespace brex::platform {
class PdfRoutines;
}

namespace brex::variations {

// The price list printed to PDF `prt02` ("Stampa Listino Articoli"): one section of lipralo.txt into
// listino.pdf in the program folder, with the index of its groups. Status lines go to txtStatus, the rows
// printed to cntw. The PDF printer is current for the document only: later prints go where they went before.
class Prt02 : public QWidget {
    Q_OBJECT
public:
    static QWidget *create();
    ~Prt02() override;

    QString tipsez() const { return m_tipsez; }
    platform::PdfRoutines *pdfRoutines() const { return m_pdf; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    explicit Prt02(QWidget *parent = nullptr);
    void load();
    void creaPdf(); // Command1

    std::unique_ptr<Ui::prt02> ui;
    platform::PdfRoutines *m_pdf = nullptr;
    QString m_tipsez = QStringLiteral("1");
};

} // namespace brex::variations
