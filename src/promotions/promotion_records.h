#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The fixed-column files of the group's promotions and the rules shared by every promotion import.
namespace brex::promotions {

// How a field is read.
enum class Reading {
    Text,       // as it stands
    Value,      // the number the text begins with (leadingNumber), 0 without one
    Conversion, // the whole text must be an Italian number (parseItalianNumber), else the field has no value
};

// One field of a fixed-column line: 1-based first column, width, reading. A field beyond the end of a shorter
// line reads as empty text.
struct Field {
    int column;
    int width;
    Reading reading;
};

// The field's text.
QString text(const QString &line, Field field);
// The field read as a number by its reading: the leading number (0 without one) for Reading::Value, the whole
// text for Reading::Conversion (false, *out untouched, when it is not a number).
bool number(const QString &line, Field field, double *out);
// The leading number rounded to a whole number, halves to even (years, promotion numbers, departments).
qint64 wholeValue(const QString &line, Field field);

// `trapro`: one line of a promotion file (promoBrex.txt, promofolta.txt). Fields are apart by one unread
// column; the department code lies inside the long description, and both are read from the same line.
namespace trapro {
inline constexpr Field year{1, 4, Reading::Value};
inline constexpr Field number{6, 5, Reading::Value};
inline constexpr Field recordDate{12, 8, Reading::Text};          // dd/mm/yy, stored as it stands
inline constexpr Field code{21, 9, Reading::Conversion};          // text to codafo, number to articoli
inline constexpr Field ean{31, 13, Reading::Text};                // "0000000000000" = no EAN
inline constexpr Field description{45, 30, Reading::Text};
inline constexpr Field pack{76, 4, Reading::Conversion};
inline constexpr Field unit{81, 2, Reading::Text};
inline constexpr Field vat{84, 2, Reading::Text};                 // its leading number is the rate of the margin
inline constexpr Field cost{102, 9, Reading::Conversion};         // thousandths
inline constexpr Field startDate{114, 8, Reading::Text};          // dd/mm/yy
inline constexpr Field endDate{125, 8, Reading::Text};
inline constexpr Field kind{134, 1, Reading::Text};
inline constexpr Field publicPrice{136, 9, Reading::Conversion};  // thousandths
inline constexpr Field promotionDescription{152, 50, Reading::Text}; // the first 45 characters are kept
inline constexpr Field delivery{203, 15, Reading::Text};          // "Rifatturazione" = direct delivery
inline constexpr Field longDescription{219, 100, Reading::Text};
inline constexpr Field department{236, 3, Reading::Value};
} // namespace trapro

// The older promotion line: `trapro` up to column 19, then a 6-character article code and every later field 3
// columns earlier, except the department code, still at 236.
namespace oldpro {
inline constexpr Field year{1, 4, Reading::Value};
inline constexpr Field number{6, 5, Reading::Value};
inline constexpr Field recordDate{12, 8, Reading::Text};
inline constexpr Field code{21, 6, Reading::Conversion};
inline constexpr Field ean{28, 13, Reading::Text};
inline constexpr Field description{42, 30, Reading::Text};
inline constexpr Field pack{73, 4, Reading::Conversion};
inline constexpr Field unit{78, 2, Reading::Text};
inline constexpr Field vat{81, 2, Reading::Text};
inline constexpr Field cost{99, 9, Reading::Conversion};        // thousandths
inline constexpr Field startDate{111, 8, Reading::Text};
inline constexpr Field endDate{122, 8, Reading::Text};
inline constexpr Field kind{131, 1, Reading::Text};
inline constexpr Field publicPrice{133, 9, Reading::Conversion}; // thousandths
inline constexpr Field promotionDescription{149, 50, Reading::Text};
inline constexpr Field delivery{200, 15, Reading::Text};
inline constexpr Field department{236, 3, Reading::Value};
} // namespace oldpro

// `tragru`: one line of the group-promotion file, fitted to 206 characters. The columns of `trapro` with a
// 6-character article code in place of the 9-character one, so every later field stands 3 columns earlier.
namespace tragru {
inline constexpr int kWidth = 206;
inline constexpr Field year{1, 4, Reading::Value};
inline constexpr Field number{6, 5, Reading::Value};
inline constexpr Field recordDate{12, 8, Reading::Text};
inline constexpr Field ean{28, 13, Reading::Text};
inline constexpr Field description{42, 30, Reading::Text};
inline constexpr Field pack{73, 4, Reading::Conversion};
inline constexpr Field unit{78, 2, Reading::Text};
inline constexpr Field vat{81, 2, Reading::Text};
inline constexpr Field promotionalPrice{99, 9, Reading::Conversion}; // thousandths
inline constexpr Field startDate{111, 8, Reading::Text};
inline constexpr Field endDate{122, 8, Reading::Text};
inline constexpr Field kind{131, 1, Reading::Text};                  // only "G" lines are taken
inline constexpr Field publicPrice{133, 9, Reading::Conversion};     // thousandths
} // namespace tragru

// `tracli`: one line of a customer promotion file, fitted to 305 characters.
namespace tracli {
inline constexpr int kWidth = 305;
inline constexpr Field code{3, 6, Reading::Text};                    // the supplier's article code
inline constexpr Field description{16, 40, Reading::Text};           // the first 35 characters are kept
inline constexpr Field department{76, 3, Reading::Value};
inline constexpr Field vat{95, 2, Reading::Text};
inline constexpr Field pack{106, 4, Reading::Conversion};
inline constexpr Field ean{110, 13, Reading::Text};                  // trimmed, then zeros in front up to 13
inline constexpr Field kind{149, 1, Reading::Text};                  // "O", "N" and "H" are taken
inline constexpr Field startDate{151, 6, Reading::Text};             // ddmmyy
inline constexpr Field endDate{157, 6, Reading::Text};
inline constexpr Field promotionalPrice{167, 7, Reading::Conversion}; // hundredths
inline constexpr Field cost{174, 9, Reading::Conversion};             // hundredths
inline constexpr Field unit{205, 2, Reading::Text};
} // namespace tracli

// The EAN field value that means "no EAN"; nothing else does, not even blanks.
inline const QString kNoEan = QStringLiteral("0000000000000");
// The mark a promotion line gets when its EAN was added to the EAN table.
inline const QString kNewEanMark = QStringLiteral("* NUOVO EAN *");

// A `traabi` line of a participation file, taken as 16 characters (a longer line cut, a shorter one padded).
struct Participation {
    qint64 year = 0;
    qint64 number = 0;
    qint64 store = 0;  // the store code compared as a number ("001234" is 1234)
    bool flag = false; // "S": the shop takes part
};
Participation readParticipation(const QString &line);

// Whether the shop takes a promotion line of (year, number): always with a shop code of 0 (no store record),
// otherwise when a participation line has the same year, number and store code and either the number is 30
// or more or its flag is "S". Promotions numbered 30 and above are taken by every shop listed for them.
bool takesPart(qint64 year, qint64 number, qint64 shopCode, const QList<Participation> &participations);

// Whether a participation line names the shop for the promotion (year, number), whatever its flag and number;
// always with a shop code of 0. The older import's rule.
bool isListed(qint64 year, qint64 number, qint64 shopCode, const QList<Participation> &participations);

// A value rounded to two decimals, an exact half to the even digit (the binary noise of a decimal such as
// 1.125 * 100 is taken off first, so the half is seen as a half).
double roundTo2(double value);

// The margin of a promotion line: 100 x (public price - cost with VAT) / public price, the cost with VAT
// being cost + cost x rate / 100; 0 when the public price is 0. Not rounded.
double margin(double cost, double publicPrice, double vatRate);

} // namespace brex::promotions
