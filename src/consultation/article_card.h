#pragma once

#include <QString>

namespace brex::consultation {

// What the article card shows for one article, box by box, as text. Boxes the article leaves empty keep the
// texts the window is drawn with ("0" in the price, margin, change, EAN, group and subgroup boxes).
struct ArticleCardTexts {
    bool found = false;
    QString codarw, desarw, desfow, desgrw, codgruw = QStringLiteral("0"), dessotw, codsotw = QStringLiteral("0");
    QString przpubw = QStringLiteral("0"), imbarw, umarw, przarw = QStringLiteral("0"), ivaarw;
    QString Margw = QStringLiteral("0"), Przivw, eanw1 = QStringLiteral("0"), Stato;
    bool magazzino = false; // "Magazzino"; once an article is found, otherwise "Delivery"
    bool delivery = false;
    bool inOfferta = false;
    QString przoffw = QStringLiteral("0"), data1w, data2w, variaw = QStringLiteral("0"), dataggw, oraw;
};

// Reads article `code` from the main database at `dbPath` (Windows path) and works out the card's texts:
// cession and promotion prices with the percentage change, the VAT-inclusive price, the public price and its
// margin over the cession price, and the EAN that sorts first as text among the article's rows of codean
// (its own ea1art when it has none). A missing article gives found = false, every box at its drawn text, and
// still the EAN rows filed under that code. Throws db::DbError when the database cannot be read.
ArticleCardTexts readArticleCard(const QString &dbPath, qint32 code);

} // namespace brex::consultation
