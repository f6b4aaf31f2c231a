#pragma once

#include <QWidget>

#include <memory>

#include "pricelist/cooperative_receipt.h"

class QLabel;
class QPushButton;

namespace Ui {
class TrxArt2;
class TrxArt3;
} // namespace Ui

namespace brex::pricelist {

// `TrxArt2` and `TrxArt3` "Ricezione Articoli dal Gruppo Vira": the articles without EAN of
// `disco` + "\app\art_vira.txt", and the EAN codes of `disco` + "\app\codean.txt" given to the articles with
// their descriptions. The window does not open when its file is missing (it says so). "Ricezione " receives
// the file once. Neither writes a file for the terminals. No control opens them.
class ViraReceiptWindow : public QWidget {
    Q_OBJECT
public:
    void Cmd_ric_Click(); // "Ricezione "
    // False when the file is missing (the user was told): the window is not shown.
    bool load() const;

protected:
    ViraReceiptWindow(CoopReceiptKind kind, const QString &inputFile);
    // Called by the window once its controls exist.
    void wire(QPushButton *receive, QPushButton *exit, QLabel *running, QLabel *done);
    void keyPressEvent(QKeyEvent *event) override; // Esc is "Esci"

private:
    CoopReceiptKind m_kind;
    QString m_inputFile;
    QPushButton *m_receive = nullptr;
    QPushButton *m_exit = nullptr;
    QLabel *m_running = nullptr;
    QLabel *m_done = nullptr;
};

class TrxArt2 : public ViraReceiptWindow {
    Q_OBJECT
public:
    static QWidget *create(); // nullptr when art_vira.txt is missing
    ~TrxArt2() override;

private:
    TrxArt2();
    std::unique_ptr<Ui::TrxArt2> ui;
};

class TrxArt3 : public ViraReceiptWindow {
    Q_OBJECT
public:
    static QWidget *create(); // nullptr when codean.txt is missing
    ~TrxArt3() override;

private:
    TrxArt3();
    std::unique_ptr<Ui::TrxArt3> ui;
};

} // namespace brex::pricelist
