#pragma once

// The program's printer: one drawing object with the operations the reports use, in the manner of the
// page-drawing printer object the reports were written for.
//
//   Printer &p = brex::platform::currentPrinter();     // the process-wide printer (printer_current.h)
//   p.setFontName("courier new"); p.setFontSize(8); p.setFontBold(true);
//   p.setCurrentX(0); p.setCurrentY(1440);             // positions in twips (1440 to the inch) by default
//   p.printInline("Codice ");                          // text, the position stays on the line after it
//   p.printLine("Descrizione");                        // text, then the next line: X to the left, Y down
//   p.line(0, p.currentY() + 1, 16000, p.currentY() + 1);
//   p.newPage();
//   if (!p.endDoc()) show(p.error().text);            // hands the document to the device
//
// Reports are functions that draw on a Printer &: the window passes the current printer, tests pass a
// RecordingPrinter (printer_recording.h), which keeps every text and line with its page and position.
//
// Coordinates: the origin is the top left corner of the printable area. By default positions are in twips;
// scale() sets a user scale in which the printable area runs from (x1, y1) to (x2, y2). Font sizes are in
// points. Line widths (setDrawWidth) are in printer dots of 1/600 inch, whatever the scale.
//
// A report laid out on a page larger than the sheet declares that page before it prints:
//   p.setPageSizeTwips(QSizeF(14000, 68 * p.textHeight() + 2));
// and the printer scales the whole page down to the printable area, the same factor across and down, so its
// columns and its rows a page stay and nothing runs off the sheet. The report keeps working in its own twips:
// positions, measures and scaleWidth()/scaleHeight() are those of the page, which takes at least the size
// declared and the sheet's proportions. Only what reaches the device (and the recording printer's
// ...Twips fields, font sizes and measures) is scaled. A sheet as large as the page changes nothing.
//
// Lines and filled boxes are cut at the edge of the printable area, as a page printer clips its drawing there: a
// rule drawn "across the page" to a fixed length longer than the sheet ends at the sheet's edge. A box outline
// is drawn whole. So is a text that runs past the right edge: it is printed up to its last character that ends
// on the sheet, and the rest is left off. A bar code is never cut (the report keeps it on the sheet).
//
// A document begins with the first text or line drawn: setting fonts, positions or the scale starts nothing,
// and endDoc() on a printer that has drawn nothing produces no output at all. newPage() right before endDoc()
// adds no blank page. A text that would run past the bottom of the printable area starts a new page by itself
// and is printed at its top.

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace brex::platform {

// The font of the texts printed next. The name is the one the reports use ("courier new", "ARIAL", "tahoma",
// "times new roman", "Code EAN13", ...); printer_fonts.h says which installed face draws it.
struct PrinterFont {
    QString name = QStringLiteral("Arial");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const PrinterFont &) const = default;
};

// A printer failure: no printer installed, a device that refuses the job, a PDF that cannot be written.
// number is 0 and text empty when there is none; the text is Italian, ready to show to the user.
struct PrinterError {
    int number = 0;
    QString text;

    bool isError() const { return number != 0; }
};

enum class ScaleMode { User = 0, Twips = 1 };

// One text as drawn: what the device and the recording printer receive.
struct PrinterTextRun {
    QString text;
    PrinterFont font;
    QColor color;
    QPointF topLeftTwips;  // top left corner of the text, in twips from the printable area's corner
    QPointF topLeftUnits;  // the same corner in the scale units in force when it was printed
    double widthTwips = 0;
    double heightTwips = 0;
    double ascentTwips = 0;
    bool lineEnd = false;  // printed with printLine (true) or printInline (false)
    // The end of the text that the right edge of the printable area cut off (text holds what is printed, empty
    // for a text that begins past the edge); empty when the whole text is on the sheet.
    QString cutOff;
    int page = 1;
    // Twips of the sheet per twip of the report's page (below 1 when a declared page is scaled to the sheet).
    // font is the report's; the device draws sheetFont(). The ...Twips fields are on the sheet.
    double sheetScale = 1.0;
    // The font as drawn on the sheet: its size scaled, rounded down to a twentieth of a point (the device's
    // step), so the text never takes more room than the page scaled.
    PrinterFont sheetFont() const;
};

// One line or box as drawn.
struct PrinterLineRun {
    enum class Kind { Line, Box, FilledBox };
    Kind kind = Kind::Line;
    QPointF fromTwips, toTwips;
    QPointF fromUnits, toUnits;
    int drawWidth = 1; // printer dots of 1/600 inch
    QColor color;
    int page = 1;
};

class Printer {
public:
    Printer() = default;
    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;
    virtual ~Printer();

    // --- Device -------------------------------------------------------------------------------------------
    // Device name of the printer the document goes to ("PDFCreator" for the PDF printer).
    virtual QString deviceName() const = 0;
    // Sends later documents to another device. A document in progress is ended first, on the old device.
    void setDeviceName(const QString &deviceName);

    // --- Font ---------------------------------------------------------------------------------------------
    const PrinterFont &font() const { return m_font; }
    void setFont(const PrinterFont &font) { m_font = font; }
    QString fontName() const { return m_font.name; }
    void setFontName(const QString &name) { m_font.name = name; }
    double fontSize() const { return m_font.size; }
    void setFontSize(double points);
    bool fontBold() const { return m_font.bold; }
    void setFontBold(bool on) { m_font.bold = on; }
    bool fontItalic() const { return m_font.italic; }
    void setFontItalic(bool on) { m_font.italic = on; }
    bool fontUnderline() const { return m_font.underline; }
    void setFontUnderline(bool on) { m_font.underline = on; }

    // Colour of texts and of lines drawn without a colour of their own (black at start).
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color) { m_foreColor = color; }

    // --- Position and scale (current scale units) ---------------------------------------------------------
    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double x) { m_x = x; }
    void setCurrentY(double y) { m_y = y; }
    void setPosition(double x, double y) { m_x = x; m_y = y; }

    // User scale: the printable area runs from (x1, y1) at its top left to (x2, y2) at its bottom right.
    void scale(double x1, double y1, double x2, double y2);
    // Back to twips with the origin at the printable area's top left (ScaleMode::User is set by scale()).
    void setScaleMode(ScaleMode mode);
    ScaleMode scaleMode() const { return m_scaleMode; }
    double scaleLeft() const;
    double scaleTop() const;
    double scaleWidth() const;  // printable width in current units (in twips by default)
    double scaleHeight() const; // printable height in current units

    // The page the report is laid out on, in twips (see the top of this file); an empty size: the sheet's
    // printable area; a width or height of 0: only the other is declared (a list that runs on from page to page
    // declares only its width). Declared before the first text of a document; endDoc() goes back to the sheet's.
    void setPageSizeTwips(const QSizeF &page) { m_pageSize = page; }
    QSizeF pageSizeTwips() const { return m_pageSize; }
    // Twips on the sheet of one twip of the page: 1, or less when a declared page is larger than the sheet.
    double pageScale() const;
    // The printable area of the sheet, in twips of the sheet (the device's own).
    QSizeF sheetPrintableTwips() const { return printableSizeTwips(); }

    // --- Drawing ------------------------------------------------------------------------------------------
    // Prints the text at the current position (its top left corner), then moves to the start of the next line:
    // X back to the left edge, Y down by the height of the current font. An empty text only moves down.
    void printLine(const QString &text = QString());
    // Prints the text at the current position and leaves the position right after it on the same line.
    void printInline(const QString &text);

    // A straight line; the current position becomes its end point.
    void line(double x1, double y1, double x2, double y2, std::optional<QColor> color = std::nullopt);
    // A rectangle outline with corners (x1, y1) and (x2, y2); the current position becomes (x2, y2).
    void box(double x1, double y1, double x2, double y2, std::optional<QColor> color = std::nullopt);
    // A rectangle filled with the colour (no outline); the current position becomes (x2, y2).
    void filledBox(double x1, double y1, double x2, double y2, std::optional<QColor> color = std::nullopt);

    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int dots) { m_drawWidth = dots < 1 ? 1 : dots; }

    // Width and height the text would take in the current font, in current scale units. The height is the
    // font's line height, by which printLine moves down.
    double textWidth(const QString &text) const;
    double textHeight(const QString &text = QString()) const;

    // --- Pages and document -------------------------------------------------------------------------------
    // Number of the current page of the document, from 1.
    int page() const { return m_page; }
    // Ends the page; the position goes back to the top left.
    void newPage();
    // Ends the document and hands it to the device. Returns false when the device failed (error() says why).
    // A printer that drew nothing since the last end produces no output and returns true.
    // Afterwards the page number is 1 again and the position is at the top left; fonts and scale stay.
    // The outcome is the only sign that the document was not printed (a queue removed, stopped or refusing
    // jobs answers only here), so it cannot be dropped: a report passes it on, its window shows error().
    [[nodiscard]] bool endDoc();
    // True between the first text or line of a document and endDoc().
    bool isPrinting() const { return m_begun; }
    // The failure of the current or last document (none when it went well).
    const PrinterError &error() const { return m_error; }

    // --- Helpers for report authors -----------------------------------------------------------------------
    // A colour value as the reports write it: 0xBBGGRR (5 is red 5; 0xE9E9E9 the light grey of the bands).
    static QColor colorFromValue(quint32 value);
    // A number as the printer writes numbers: a blank (or "-") in the place of the sign, the digits with the
    // decimal comma and no grouping, and one blank after: 12 -> " 12 ", -1.5 -> "-1,5 ".
    static QString numberText(double value);

    // Twips of the page of one user unit, horizontally and vertically (1 in twips mode).
    double twipsPerUnitX() const;
    double twipsPerUnitY() const;

protected:
    // The device side. The base class keeps every position, font and page rule; the device only draws.
    virtual QSizeF printableSizeTwips() const = 0;
    virtual bool beginDocument(PrinterError &error) = 0;
    virtual void beginNextPage() = 0;
    virtual void drawText(const PrinterTextRun &run) = 0;
    virtual void drawLine(const PrinterLineRun &run) = 0;
    virtual bool endDocument(PrinterError &error) = 0;
    virtual void changeDevice(const QString &deviceName) = 0;

    // Resets the printer to its start state (font, colour, scale, position, page), for reuse in tests.
    void resetState();

private:
    bool ensurePage();
    void print(const QString &text, bool lineEnd);
    // Leaves off the end of a text that runs past the right edge of the printable area.
    void cutAtRightEdge(PrinterTextRun &run) const;
    void addLine(PrinterLineRun::Kind kind, double x1, double y1, double x2, double y2,
                 const std::optional<QColor> &color);
    double toTwipsX(double x) const;
    double toTwipsY(double y) const;
    // The printable area in twips of the page: the sheet's, enlarged by the page scale.
    QSizeF pageAreaTwips() const;

    PrinterFont m_font;
    QColor m_foreColor = Qt::black;
    double m_x = 0;
    double m_y = 0;
    ScaleMode m_scaleMode = ScaleMode::Twips;
    double m_scaleLeft = 0, m_scaleTop = 0, m_scaleWidth = 0, m_scaleHeight = 0; // user scale only
    int m_drawWidth = 1;
    QSizeF m_pageSize;        // declared page, twips; empty: the sheet's printable area
    int m_page = 1;           // logical page number
    int m_devicePages = 0;    // pages the device has opened in this document
    bool m_begun = false;
    bool m_failed = false;
    PrinterError m_error;
};

} // namespace brex::platform
