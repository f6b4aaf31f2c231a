/*
 * Builds one read-only Profile per terminal reader and returns it by reference. Each is held in a
 * function-local static, built on the first call and shared by every later call. Common shapes
 * come from small helpers (honeywell, normalisingReader, createOrAppend, meteor) that return a
 * partly filled Profile by value. A profile function either takes that Profile whole or overwrites
 * single members inside an immediately invoked lambda; the rest are written out with designated
 * initializers. allProfiles gathers pointers to all twenty statics, so its first call builds every
 * profile, and those pointers stay valid for the rest of the program.
 */
#include "terminals/readers/profiles.h"

#include "core/values/textfile.h"

// A profile names what its terminal does differently; every member it leaves out keeps the engine's default
// (see engine.h), which is what designated initializers are for here.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace brex::readers {

namespace {

// fitLeft brings the text to 35 characters. It becomes the description of every profile except the
// pdtxxx, allegro and telxon ones, which give their own text or none.
const QString kKoramend = fitLeft(QStringLiteral("KORAMEND ROMA"), 35);

// The bar of most readers: 1000 over the lines of the file, on a bar of 1200.
constexpr ProgressRule kThousandOverLines{ProgressRule::Kind::PerLine, 1200, 1000, false};

// The two Honeywell readers differ in their file and the quantity's column only.
Profile honeywell(const char *window, const QString &folder, const char *name, int quantityColumn)
{
    // Members must appear in the order Profile declares them, as designated initializers require.
    // Members left out, such as centred, typeFrame and places, keep their defaults. Both readers
    // take a 13-character code from column 1 and a five-character quantity: honeyProfile from
    // column 23, honey2Profile from column 18.
    return Profile{
        .window = QLatin1String(window),
        .caption = QStringLiteral("Trasferimento Dati Honeywell"),
        .title = QStringLiteral("Programma di acquisizione Dati da terminalino HONEYWELL"),
        .description = kKoramend,
        .file = {folder, QLatin1String(name), QStringLiteral("File  %1 Dati Terminalino non esiste ...")},
        .layout = {.record = 40, .codeColumn = 1, .codeWidth = 13, .quantityColumn = quantityColumn, .quantityWidth = 5},
        .parse = parseFixed,
        .lookup = normalised,
        .notFound = entryNormalised,
        .progress = kThousandOverLines,
    };
}

// The readers laid out as the Honeywell window: its description, the normalising chain and its bar.
Profile normalisingReader(const char *window, const char *caption, const char *title)
{
    // File, layout, parse and notFound stay at their defaults here. Each caller sets them
    // afterwards in its own lambda.
    return Profile{
        .window = QLatin1String(window),
        .caption = QLatin1String(caption),
        .title = QLatin1String(title),
        .description = kKoramend,
        .lookup = normalised,
        .progress = kThousandOverLines,
    };
}

} // namespace

const Profile &falconProfile()
{
    // The lambda runs once, on the first call. Every later call returns the same object, so a
    // caller may keep the reference or its address.
    static const Profile p = [] {
        Profile f = normalisingReader("trxfalcon", "Trasferimento Dati da PSC",
                                      "Programma di acquisizione Dati da terminalino PSC");
        f.centred = true;
        // Assigning a braced list replaces the whole file member. Anything in it that is not
        // listed here goes back to its default.
        f.file = {QStringLiteral("\\krterminal\\"), QStringLiteral("ordini.txt")};
        f.layout = {.record = 25, .codeColumn = 1, .codeWidth = 13, .quantityColumn = 15, .quantityWidth = 8};
        f.parse = parseFixed;
        f.notFound = entryEan13StoreFlag;
        return f;
    }();
    return p;
}

const Profile &pdt3100HyperProfile()
{
    static const Profile p = [] {
        Profile h = normalisingReader("trxpdt3100HY", "Trasferimento Dati da PDT3100",
                                      "Programma di acquisizione Dati da terminalino SYMBOL  PDT3100  con Hyperterminal");
        h.file = {QStringLiteral("\\PDT3100\\"), QStringLiteral("dati.txt")};
        // Every line of the capture is a reading, blank and junk lines included.
        h.layout = {.record = 40, .codeColumn = 18, .codeWidth = 13, .quantityColumn = 31, .quantityWidth = 6};
        h.parse = parseFixed;
        h.notFound = entryEan13;
        return h;
    }();
    return p;
}

const Profile &dolphinProfile()
{
    static const Profile p = [] {
        Profile d = normalisingReader("trxdolphin", "Trasferimento Dati da PDT3100",
                                      "Programma di acquisizione Dati da terminalino DOLPHIN");
        // The terminal's files lie in the install folder; the first by name is read, and only that one goes.
        d.file = {QString(), QStringLiteral("coe*.*")};
        // This must come after the brace assignment above, which would otherwise reset it to its
        // default.
        d.file.inInstallFolder = true;
        // Unlike the parseFixed layouts, this one gives no quantity column, only a kind character
        // for parseKind. cipherLab8001Profile does the same with u'R'.
        d.layout = {.record = 40, .codeColumn = 2, .codeWidth = 13, .kind = u'2'};
        d.parse = parseKind;
        d.notFound = entryEan13;
        return d;
    }();
    return p;
}

const Profile &pdt630Profile()
{
    static const Profile p = [] {
        Profile g = normalisingReader("trxpdt630", "Trasferimento Dati da PDT630",
                                      "Programma di acquisizione Dati da terminalino GENERAL CODE  PDT630");
        g.centred = true;
        g.file = {QStringLiteral("\\"), QStringLiteral("archivio.txt")};
        g.layout = {.record = 25, .codeColumn = 1, .codeWidth = 13, .quantityColumn = 14, .quantityWidth = 8};
        g.parse = parseFixed;
        // notFoundFile and notFoundFolder are set together only here and in allegroProfile, each
        // time with entryFileLine. The folder is an absolute path, not one built from the drive or
        // folder of the readings file.
        g.notFound = entryFileLine;
        g.notFoundFile = true;
        g.notFoundFolder = QStringLiteral("C:\\pralo\\");
        return g;
    }();
    return p;
}

const Profile &pdt3100Profile()
{
    // Shares the readings file and layout of pdt3100HyperProfile, but shows the type frame and
    // looks codes up with thirteenDigits. Its bar has a maximum of 15000, filled 15000 over the
    // lines.
    static const Profile p{
        .window = QStringLiteral("trxpdt3100"),
        .caption = QStringLiteral("Trasferimento Dati da PDT3100"),
        .title = QStringLiteral("Programma di acquisizione Dati da terminalino SYMBOL  PDT3100"),
        .description = kKoramend,
        .typeFrame = true,
        .file = {QStringLiteral("\\PDT3100\\"), QStringLiteral("dati.txt")},
        .layout = {.record = 40, .codeColumn = 18, .codeWidth = 13, .quantityColumn = 31, .quantityWidth = 6},
        .parse = parseFixed,
        .lookup = thirteenDigits,
        .notFound = entryLayoutsAB,
        .progress = {ProgressRule::Kind::PerLine, 15000, 15000, true},
    };
    return p;
}

const Profile &honeyProfile()
{
    // Each doubled backslash in the literal is a single backslash of the folder path. The helper
    // is called only once, when the static is first reached.
    static const Profile p = honeywell(
        "trxhoney",
        QStringLiteral("\\documents and settings\\administrator\\documenti\\id12197D00D3 my documents\\downloadscanning\\"),
        "ordi.dat", 23);
    return p;
}

const Profile &honey2Profile()
{
    static const Profile p = honeywell("trxhoney2", QStringLiteral("\\krordini\\"), "ordini.txt", 18);
    return p;
}

const Profile &vespariProfile()
{
    // Like pdt3100Profile, it shows the type frame and uses entryLayoutsAB for readings not found.
    // It has its own columns: code at 6, a four-character quantity at 27. It uses the shared
    // 1000-over-lines bar.
    static const Profile p{
        .window = QStringLiteral("trxvespari"),
        .caption = QStringLiteral("Trasferimento Dati da PDT3100"),
        .title = QStringLiteral("Programma di acquisizione Dati da terminalino VESPARINO"),
        .description = kKoramend,
        .typeFrame = true,
        // The terminal's software names each file after its serial number; the first by name is read.
        .file = {QStringLiteral("\\mc-controller\\"), QStringLiteral("38676*.*")},
        .layout = {.record = 40, .codeColumn = 6, .codeWidth = 13, .quantityColumn = 27, .quantityWidth = 4},
        .parse = parseFixed,
        .lookup = thirteenDigitsTwelveOnly,
        .notFound = entryLayoutsAB,
        .progress = kThousandOverLines,
    };
    return p;
}

const Profile &memorx3Profile()
{
    // Only the record length is set, because parseSemicolon is not given columns. The line options
    // ask for today's date on each line and for readings of zero quantity to be skipped.
    static const Profile p{
        .window = QStringLiteral("trxmemorx3"),
        .caption = QStringLiteral("Trasferimento Dati da MEMORX3"),
        .title = QStringLiteral("Programma di acquisizione Dati da terminalino MEMORX3"),
        .description = kKoramend,
        .file = {QStringLiteral("\\prova\\"), QStringLiteral("letture.csv")},
        .layout = {.record = 25},
        .parse = parseSemicolon,
        .lookup = articleOrEan,
        .notFound = entryStoreFlag,
        .progress = kThousandOverLines,
        .line = {.todayAsLineDate = true, .skipZeroQuantity = true},
    };
    return p;
}

const Profile &pdt6100Profile()
{
    // With a slot of 22, the second reading's code starts at column 127 and its quantity at 140;
    // the third's start at 149 and 162. The record length is left at its default.
    static const Profile p{
        .window = QStringLiteral("trxpdt6100"),
        .caption = QStringLiteral("Trasferimento Dati da PDT3100"),
        .title = QStringLiteral("Programma di acquisizione Dati da terminalino SYMBOL  PDT6100"),
        .description = kKoramend,
        .file = {QStringLiteral("\\pralo\\"), QStringLiteral("filedati.001")},
        // Readings of 22 characters one after another from column 105: code 13, quantity 7, 2 not read.
        .layout = {.codeColumn = 105, .codeWidth = 13, .quantityColumn = 118, .quantityWidth = 7, .slot = 22},
        .parse = parseFixed,
        .lookup = codeAsRead,
        .notFound = entryOneLine,
        .progress = {ProgressRule::Kind::OnePerReading, 1200, 0, false},
    };
    return p;
}

const Profile &pdtxxxProfile()
{
    // Only widths are given, since parseLocated finds the columns from the content. This is the
    // only profile with a finish step (splitByArticleType), a Fractional bar and a headerKind,
    // here 1.
    static const Profile p{
        .window = QStringLiteral("trxpdtxxx"),
        .caption = QStringLiteral("Trasferimento Dati "),
        .title = QStringLiteral("Programma di acquisizione Dati da terminalino"),
        .description = QStringLiteral("KORAMEND"),
        .file = {QStringLiteral("\\pralo\\"), QStringLiteral("ordine.txt")},
        // The code is found by its content (the first run of eight digits), the quantity right after it.
        .layout = {.codeWidth = 13, .quantityWidth = 6},
        .parse = parseLocated,
        .lookup = codeAsRead,
        .notFound = entryOneLine,
        .progress = {ProgressRule::Kind::Fractional, 1200, 1200, false},
        .line = {.todayAsLineDate = true, .articleType = true, .headerKind = 1},
        .finish = splitByArticleType,
    };
    return p;
}

const Profile &allegroProfile()
{
    // The only profile with showsPath set, so the window shows the path of the readings file it
    // found in the tlxfdiw field. The description is its own text, not kKoramend.
    static const Profile p{
        .window = QStringLiteral("trxALLEGRO"),
        .caption = QStringLiteral("Trasferimento Dati Terminale Allegro"),
        .title = QStringLiteral("Programma di acquisizione Dati da terminalino ALLEGRO-BUNA"),
        .description = QStringLiteral("TARVO SRL"),
        .showsPath = true,
        .centred = true,
        .file = {QStringLiteral("\\MC3000\\dati\\"), QStringLiteral("*.txt")},
        // The line as read: code in columns 24-36, quantity in 44-49.
        .layout = {.codeColumn = 24, .codeWidth = 13, .quantityColumn = 44, .quantityWidth = 6},
        .parse = parseFixed,
        .lookup = threeStep,
        .notFound = entryFileLine,
        .notFoundFile = true,
        .notFoundFolder = QStringLiteral("C:\\brex\\"),
        .progress = kThousandOverLines,
    };
    return p;
}

namespace {

// The places of the create-or-append window, where they differ from the shared window's.
const QVector<Profile::Place> kCreateOrAppendPlaces = {
    {"Label3", 120, 240, 5175, 855},     {"Annulla", 5640, 240, 1215, 975},   {"desclw", 4080, 2280, 2895, 285},
    {"Label1", 4440, 3000, 735, 240},    {"annow", 4440, 3240, 735, 285},     {"Label10", 5760, 3000, 1215, 240},
    {"datorw", 5760, 3240, 1215, 285},   {"Check1", 4440, 3840, 1335, 255},   {"numulw", 5760, 3840, 1215, 285},
    {"Check2", 4440, 4200, 1215, 255},   {"numerow", 5760, 4200, 1215, 285},  {"ProgressBar1", 240, 4680, 6495, 375},
    {"Command2", 120, 5280, 1815, 855},  {"Command5", 2520, 5280, 1815, 855}, {"Command1", 4920, 5280, 1815, 855}};

// The create-or-append readers: lines for found articles only, dated as the order; a reading not found
// printed in the printer's current font at size 12.
Profile createOrAppend(const char *window, const char *caption, const char *title)
{
    // Built member by member from a default Profile. It sets no file, parse or lookup; each caller
    // sets those.
    Profile p;
    p.window = QLatin1String(window);
    p.caption = QLatin1String(caption);
    p.title = QLatin1String(title);
    p.description = kKoramend;
    // The window applies places in list order, each entry resizing the control it names. A later
    // entry for the same control overrides an earlier one.
    p.places = kCreateOrAppendPlaces;
    p.notFound = entrySize12;
    p.progress = kThousandOverLines;
    return p;
}

// The two Meteor windows: light cyan, "Annulla" as the way out, "Ultimo ordine" enabled.
Profile meteor(const char *window)
{
    Profile p;
    // Exit caption, background colour, appending and the line options are set here. The two
    // profiles built on this helper share them.
    p.window = QLatin1String(window);
    p.caption = QStringLiteral("Trasferimento Dati da METEOR ");
    p.title = QStringLiteral("Programma di acquisizione Dati da terminalino METEOR a PC");
    p.description = kKoramend;
    p.exitCaption = QStringLiteral("Annulla");
    p.background = QStringLiteral("#c0ffff");
    p.progress = kThousandOverLines;
    p.line.todayAsLineDate = true;
    p.line.placeholders = true;
    p.append.enabled = true;
    // The main window hands the file over: it knows where each store's terminal leaves it.
    p.file.handedOver = true;
    // Only the folder is set, not the name. Each profile built on meteor() then assigns file.name
    // alone, because assigning the whole file member would drop handedOver and this folder.
    p.file.folder = QStringLiteral("\\meteor\\");
    return p;
}

} // namespace

const Profile &meteorEacqProfile()
{
    static const Profile p = [] {
        Profile m = meteor("trxmetex");
        // The create-or-append window's places, with its own title, ticks and buttons.
        m.places = kCreateOrAppendPlaces;
        // += appends, so Label3, Check1, Check2, Command2 and Command5 each appear twice. Because
        // places apply in order, the later entry wins: Label3 ends at a top of 360 twips (24
        // pixels), not 240.
        m.places += {{"Label3", 120, 360, 5175, 855},   {"Check1", 4440, 3840, 1215, 285},
                     {"Check2", 4440, 4200, 1215, 285}, {"Command2", 240, 5280, 1815, 855},
                     {"Command5", 2640, 5280, 1815, 855}};
        m.file.name = QStringLiteral("eacq.dat");
        // The 13-character code starts at column 1 and the five-character quantity at column 36 of
        // a 40-character record.
        m.layout = {.record = 40, .codeColumn = 1, .codeWidth = 13, .quantityColumn = 36, .quantityWidth = 5};
        m.parse = parseFixed;
        m.lookup = searchCode;
        m.notFound = entrySearchCode;
        // The run and the append each get their own companion pattern, in different folders. The
        // append also uses searchCodeOnly rather than searchCode.
        m.end.companions = QStringLiteral("\\meteor\\eacq*.*");
        m.end.outsideStoreKeeps = true;
        m.append.lookup = searchCodeOnly;
        m.append.companions = QStringLiteral("\\programmi\\vaku\\eacq*.*");
        return m;
    }();
    return p;
}

const Profile &meteorProfile()
{
    static const Profile p = [] {
        Profile m = meteor("trxmete2");
        // The window constructor fixes this at 472 by 405 pixels, 15 twips to a pixel, and it
        // cannot be resized.
        m.sizeTwips = QSize(7080, 6075);
        // A full list that replaces the shared places. Controls it leaves out keep the geometry of
        // the form's design.
        m.places = {{"Label3", 120, 360, 5175, 855},   {"Annulla", 5640, 240, 1215, 975},
                    {"desclw", 4080, 2280, 2895, 285}, {"Label1", 4440, 2640, 735, 240},
                    {"annow", 4440, 2880, 735, 285},   {"Label10", 5760, 2640, 1215, 240},
                    {"datorw", 5760, 2880, 1215, 285}, {"Check1", 4200, 3360, 1455, 285},
                    {"numulw", 5760, 3360, 1215, 285}, {"Check2", 4200, 3720, 1455, 285},
                    {"numerow", 5760, 3720, 1215, 285}, {"ProgressBar1", 240, 4200, 6495, 375},
                    {"Command2", 4920, 4680, 1815, 855}, {"Command5", 2520, 4920, 1815, 855},
                    {"Command1", 4920, 4920, 1815, 855}};
        m.file.name = QStringLiteral("dati1.dat");
        // Set after the name only. With it, a missing file leaves the window open with just the
        // way out, instead of load returning false.
        m.file.missingKeepsWindow = true;
        // Code field, quantity, EAN field; the article-file layout for its store.
        m.layout = {.record = 57, .codeColumn = 12, .codeWidth = 13, .quantityColumn = 7, .quantityWidth = 5,
                    .articleColumn = 1, .articleWidth = 6};
        // storeLayout has the same record length of 57 but different columns. It is paired with
        // kMeteorArticleLayoutStore, the store whose terminal writes in the article file's layout.
        m.layoutStore = kMeteorArticleLayoutStore;
        m.storeLayout = {.record = 57, .codeColumn = 1, .codeWidth = 13, .quantityColumn = 47, .quantityWidth = 5,
                         .articleColumn = 52, .articleWidth = 6};
        m.parse = parseEanAndArticle;
        m.lookup = eanOrArticleField;
        m.notFound = entryNone;
        m.progress.restartAbove = 1100;
        m.line.placeholderKeepsCode = true;
        m.line.groupDescription = true;
        m.line.headerSite = true;
        m.end.companions = QStringLiteral("\\meteor\\dati1*.*");
        m.append.lookup = articleField;
        // Copied after the line above has set it, so both hold the same pattern.
        m.append.companions = m.end.companions;
        return m;
    }();
    return p;
}

const Profile &wceProfile()
{
    static const Profile p = [] {
        Profile w = createOrAppend("trxwce", "Trasferimento Dati da DATALOGIC WCE",
                                   "Programma di acquisizione Dati da terminalino DATALOGIC WCE");
        w.file = {QStringLiteral("\\term\\"), QStringLiteral("movim.txt")};
        // No code column is given. The code is left to parseShortOrLongCode and containsCode; only
        // the quantity is placed, at column 21, six wide.
        w.layout = {.record = 40, .quantityColumn = 21, .quantityWidth = 6};
        w.parse = parseShortOrLongCode;
        w.lookup = containsCode;
        return w;
    }();
    return p;
}

const Profile &cipherLab8000Profile()
{
    static const Profile p = [] {
        Profile c = createOrAppend("trxc8000", "Trasferimento Dati da DATALOGIC WCE",
                                   "Programma di acquisizione Dati da terminalino CIPHERLAB 8000");
        c.file = {QStringLiteral("\\cipherlab\\"), QStringLiteral("dati.txt")};
        // The only profile whose append has its own parse, layout, lookup and notFound.
        // append.enabled is what lets the window's Check1 be ticked.
        c.layout = {.record = 40, .zeroIsOne = true};
        c.parse = parseCommaFields;
        c.lookup = cipherLab8000;
        c.readsStoreProgram = true;
        c.append.enabled = true;
        c.append.parse = parseCommaFields;
        c.append.layout = {.record = 40, .quantityWidth = 5};
        c.append.lookup = cipherLab8000Append;
        c.append.notFound = entryWholeLine;
        return c;
    }();
    return p;
}

const Profile &cipherLab8001Profile()
{
    static const Profile p = [] {
        // Built on normalisingReader, but its lookup is replaced with cipherLab8001.
        // missingKeepsWindow is set after the file assignment so that the assignment does not
        // reset it.
        Profile c = normalisingReader("trxc8001", "Trasferimento Dati da Cipherlab 8001 NELP",
                                      "Programma di acquisizione Dati da terminalino CIPHERLAB 8000");
        c.file = {QStringLiteral("\\cipherlab\\8001\\"), QStringLiteral("prova.txt")};
        c.file.missingKeepsWindow = true;
        c.layout = {.record = 40, .codeColumn = 2, .codeWidth = 13, .quantityColumn = 17, .quantityWidth = 4, .kind = u'R'};
        c.parse = parseKind;
        c.lookup = cipherLab8001;
        c.notFound = entrySize12;
        return c;
    }();
    return p;
}

const Profile &dl764Profile()
{
    static const Profile p = [] {
        Profile d = createOrAppend("trxdl764", "Trasferimento Dati Datalogic 764",
                                   "Programma di acquisizione Dati da terminalino Datalogic 764");
        d.file = {QStringLiteral("\\foltains\\"), QStringLiteral("dati.dat")};
        // No layout is set, so parseBars reads with the default layout.
        d.parse = parseBars;
        d.lookup = normalisedAsRead;
        d.notFound = entryCurrentFont;
        d.end.goneIsFine = true;
        return d;
    }();
    return p;
}

const Profile &sorvelProfile()
{
    static const Profile p = [] {
        Profile s = createOrAppend("sorvel", "Trasferimento Dati  Sorvel",
                                   "Programma di acquisizione Dati da terminalino Datalogic 764");
        s.file = {QStringLiteral("\\ordini\\"), QStringLiteral("ordine.txt")};
        // zeroIsOne is set here alongside parseFixed. cipherLab8000Profile sets it alongside
        // parseCommaFields.
        s.layout = {.record = 40, .codeColumn = 1, .codeWidth = 13, .quantityColumn = 14, .quantityWidth = 5,
                    .zeroIsOne = true};
        s.parse = parseFixed;
        s.lookup = normalisedAsRead;
        s.notFound = entryCurrentFont;
        return s;
    }();
    return p;
}

QString telxonReadingsName(const QString &pretlx, const QString &codfat)
{
    // A code that is empty or all spaces gives no name.
    if (codfat.trimmed().isEmpty())
        return {};
    // A separator, a colon or a parent step rejects the whole code rather than being stripped, so
    // a code such as 1/2 gives an empty name.
    for (const char *bad : {"\\", "/", ":", ".."})
        if (codfat.contains(QLatin1String(bad)))
            return {};
    // With prefix P and store code 12, the name is P, then 00, then 12 brought to three characters
    // by fitLeft, then .DAT.
    return pretlx + QStringLiteral("00") + fitLeft(codfat, 3) + QStringLiteral(".DAT");
}

const Profile &telxonProfile()
{
    // Caption, title, description and file stay at their defaults; telxonReadingsName builds the
    // readings name. keepReadings is set only here, and notFoundFileWhenEmpty is set false
    // explicitly.
    static const Profile p{
        .window = QStringLiteral("Trxtelex"),
        .layout = {.record = 17, .codeColumn = 1, .codeWidth = 13, .quantityColumn = 14, .quantityWidth = 4},
        .parse = parseFixed,
        .lookup = headTail,
        .notFound = entryRecordLine,
        .notFoundFile = true,
        .notFoundFileWhenEmpty = false,
        .progress = kThousandOverLines,
        .line = {.placeholders = true, .noLineDate = true, .promotions = true},
        .end = {.keepReadings = true},
    };
    return p;
}

const QList<const Profile *> &allProfiles()
{
    // The order matches the header's list, with telxonProfile last. Taking each address calls the
    // profile function, so building this list builds every profile.
    static const QList<const Profile *> profiles = {
        &pdt3100Profile(),     &honeyProfile(),        &honey2Profile(),       &vespariProfile(),
        &memorx3Profile(),     &pdt6100Profile(),      &pdtxxxProfile(),       &allegroProfile(),
        &falconProfile(),      &pdt3100HyperProfile(), &dolphinProfile(),      &pdt630Profile(),
        &meteorEacqProfile(),  &meteorProfile(),       &wceProfile(),          &cipherLab8000Profile(),
        &cipherLab8001Profile(), &dl764Profile(),      &sorvelProfile(),       &telxonProfile()};
    return profiles;
}

} // namespace brex::readers
