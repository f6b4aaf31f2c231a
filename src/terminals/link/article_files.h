#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

#include "core/values/currency.h"

// The article files written for the terminals: `anag.csv` for the MemorX3 (the EAN without leading zeros,
// ";" and the description, 47 characters a line) and `articoli.dat` for the Meteor (57-character records).
// The widths are the terminals' own: a longer value is cut, never widened. Each file is written complete under
// a temporary name and then takes the place of the old one, so a failed run never leaves half a file.
namespace brex::link {

inline constexpr const char *kMemorx3File = "c:\\brex\\anag.csv";
inline constexpr const char *kMeteorFile = "c:\\meteor\\articoli.dat";
// Settings key holding the Windows path of the text file of codes and descriptions the Meteor file can also be
// made from (window `Ord06c`): the old program named none.
inline constexpr const char *kMeteorCodesKey = "files/meteor_codici";

struct ArticleFileResult {
    bool ok = false;
    QString error;   // Italian, ready to show
    int rows = 0;    // EAN rows read (MemorX3), records to write (Meteor), input lines (from a text file)
    int written = 0; // lines or records written
};

// Called for each row processed: rows done (from 1), rows in all.
using ArticleFileProgress = std::function<void(int done, int total)>;

// One line of anag.csv: the EAN as a plain number (no leading zeros), ";", the description in 30 characters,
// blanks to 47. Empty when the EAN is not a number of digits or the description is empty: no such line.
QString memorx3Line(const QString &eanare, const QString &desart);

// The fields of a Meteor record: pieces per package as 3 digits ("00" before 1-9, "0" before 10-99, cut to 3),
// the article code as at least 6 digits cut to 6.
QString meteorPackField(qint64 imbart);
QString meteorCodeField(qint64 codare);
QString meteorRecord(const QString &ean, const QString &description, const QString &pack, const QString &code);

// Writes anag.csv (at `windowsPath`) from the main database at `perdat`: one line per `codean` row whose article
// exists, by article code and then EAN. No `codean` row at all: the empty file is written and `rows` is 0.
ArticleFileResult writeMemorx3File(const QString &perdat, const QString &windowsPath,
                                   const ArticleFileProgress &progress = {});

// Writes articoli.dat from the main database: one record per EAN row of an article whose management type is
// "M", by EAN. `rows` (known before the first record) equals `written`.
ArticleFileResult writeMeteorFile(const QString &perdat, const QString &windowsPath,
                                  const std::function<void(int total)> &counted = {},
                                  const ArticleFileProgress &progress = {});

// Writes articoli.dat from a text file of codes and descriptions: the EAN from columns 2-14 (blanks before
// the code become zeros; a blank field stays 13 blanks), the description from columns 18-31, and the constant
// pack, filler and article-code fields.
// `counted` gets the number of input lines before the first record.
ArticleFileResult writeMeteorFileFromText(const QString &inputWindowsPath, const QString &windowsPath,
                                          const std::function<void(int total)> &counted = {},
                                          const ArticleFileProgress &progress = {});

// The bar of the article-file windows runs from 0 to 30002; each row moves it by 30000 / rows, kept to four
// decimals, to the nearest whole value (halves to even). The MemorX3 window first starts again from 0 once
// the value is above 29500; the Meteor window shows 0 once it is above 30000.
class ArticleFileBar {
public:
    enum class Wrap { Above29500First, Above30000After };
    static constexpr int kMaximum = 30002;

    ArticleFileBar(int rows, Wrap wrap);
    // The value after one more row (always within 0 .. kMaximum).
    int next();

private:
    Currency m_step;
    qint64 m_value = 0;
    Wrap m_wrap;
};

} // namespace brex::link
