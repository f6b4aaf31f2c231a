-- The shop's main database (dati.mdb) as it is shipped: every table and column the program
-- reads or writes, the named indexes it seeks on, the query "doppio", and the rows of the two
-- read-only lookup tables (price lists and payment terms).
--
-- Declared types are the Jet type words; the database layer reads and writes every value by them
-- (text(n) keeps trailing blanks and refuses longer texts, long/int/short/byte/counter are whole
-- numbers, single/double floating point, currency four decimals, date the stored date text,
-- yesno -1/0 and never Null: NOT NULL DEFAULT 0, as a Jet yes/no field). Text columns whose width nothing in the program fixes are text(255).
-- Every text column compares like Jet: case-insensitive, trailing blanks ignored.
--
-- No index is unique: the program keeps its keys unique by looking a row up before it adds one
-- (and the variations table holds one row per EAN, so codes repeat there).
--
-- The columns that the start-up upgrade adds to older databases are already here, with the
-- types the upgrade would give them, so a fresh database needs no upgrade statement.

-- The store record (row codcliente = 1) and, where present, further customers.
CREATE TABLE clienti (
    codcliente   long,
    dsccliente   text(255) COLLATE @TEXT@,
    codfis       text(255) COLLATE @TEXT@,
    piva         text(255) COLLATE @TEXT@,
    indirizzo    text(255) COLLATE @TEXT@,
    cap          text(255) COLLATE @TEXT@,
    citta        text(255) COLLATE @TEXT@,
    provincia    text(255) COLLATE @TEXT@,
    nazione      text(255) COLLATE @TEXT@,
    telefono1    text(50) COLLATE @TEXT@,
    telefono2    text(50) COLLATE @TEXT@,
    fax          text(255) COLLATE @TEXT@,
    postad       text(255) COLLATE @TEXT@,
    postam       text(255) COLLATE @TEXT@,
    server       text(255) COLLATE @TEXT@,
    passm        text(255) COLLATE @TEXT@,
    cc           text(255) COLLATE @TEXT@,
    riferi       text(255) COLLATE @TEXT@,
    listino      text(2) COLLATE @TEXT@,
    distri       text(255) COLLATE @TEXT@,
    codfat       text(255) COLLATE @TEXT@,
    codpagamento short,
    cedi         short,
    arro         short,
    iper         short,
    super        short,
    superette    short,
    cash         short,
    bofa         short,
    smtp         long,
    tiposcarico  text(1) COLLATE @TEXT@,
    vara         text(1) COLLATE @TEXT@,
    tipodivu     text(1) COLLATE @TEXT@,
    qua          int,
    tipobarcode  text(2) COLLATE @TEXT@,
    user         text(50) COLLATE @TEXT@,
    dataagg      date,
    flagagg      text(1) COLLATE @TEXT@,
    numord       long,
    annord       long,
    datord       date,
    totord       single,
    -- read only by the old site search; nothing writes them
    sconto       double,
    codlis       text(2) COLLATE @TEXT@
);
CREATE INDEX @INDEX(clienti,primary)@ ON clienti (codcliente);

-- Delivery sites of the store.
CREATE TABLE sedi (
    codcliente   long,
    codsede      short,
    dscsede      text(255) COLLATE @TEXT@,
    indirizzo    text(255) COLLATE @TEXT@,
    cap          text(255) COLLATE @TEXT@,
    citta        text(255) COLLATE @TEXT@,
    provincia    text(255) COLLATE @TEXT@,
    telefono1    text(255) COLLATE @TEXT@,
    telefono2    text(255) COLLATE @TEXT@,
    fax          text(255) COLLATE @TEXT@,
    note         text(255) COLLATE @TEXT@,
    codpagamento short,
    ric          long,
    codfat       text(255) COLLATE @TEXT@
);

-- Payment terms (read only).
CREATE TABLE tabsca (
    tcod         long,
    tdsc         text(255) COLLATE @TEXT@
);
CREATE INDEX @INDEX(tabsca,tcod)@ ON tabsca (tcod);

-- Conversion factors by supplier and EAN.
CREATE TABLE eanconv (
    CodFor         short,
    Ean            text(255) COLLATE @TEXT@,
    fatconv        double,
    Azione         text(255) COLLATE @TEXT@,
    EanAlternativo text(255) COLLATE @TEXT@
);

CREATE TABLE divuelabo (
    dataelaborazione date,
    oraelaborazione  date,
    operatore        text(50) COLLATE @TEXT@
);

CREATE TABLE ordine (
    tipord       text(1) COLLATE @TEXT@
);

-- Order headers, identified by anno + numero.
CREATE TABLE testa (
    anno         long,
    numero       long,
    dataor       date,
    cliente      long,
    dsccliente   text(255) COLLATE @TEXT@,
    codsede      short,
    dscsede      text(255) COLLATE @TEXT@,
    codlis       text(2) COLLATE @TEXT@,
    fl3ts        text(1) COLLATE @TEXT@,
    fl1ts        short,
    ordine_tipo  text(15) COLLATE @TEXT@,
    data1        text(10) COLLATE @TEXT@,
    data2        text(10) COLLATE @TEXT@,
    totale       single,
    Impon        single,
    iva          single
);

-- Order lines, identified by bannoc + bnumer + bns. quantita holds packages, Colli pieces.
CREATE TABLE movimenti (
    bannoc       long,
    bnumer       long,
    bns          short,
    bdator       date,
    articoli     long,
    descrizione  text(255) COLLATE @TEXT@,
    eanrig       text(13) COLLATE @TEXT@,
    unitam       text(2) COLLATE @TEXT@,
    imballo      double,
    prezzo       double,
    quantita     double,
    Colli        double,
    totrig       double,
    iva          double,
    desgru       text(255) COLLATE @TEXT@,
    desfor       text(255) COLLATE @TEXT@,
    bflag1       short,
    bflag2       short,
    bflag3       yesno NOT NULL DEFAULT 0,
    note         text(255) COLLATE @TEXT@,
    des50        text(50) COLLATE @TEXT@
);

-- Price lists; the rows below are the whole table, the program only edits the dates.
CREATE TABLE listini (
    codlis       text(2) COLLATE @TEXT@,
    dsclistino   text(255) COLLATE @TEXT@,
    note         text(255) COLLATE @TEXT@,
    datafine     text(10) COLLATE @TEXT@
);
CREATE INDEX @INDEX(listini,codlis)@ ON listini (codlis);

-- The article master.
CREATE TABLE articolo (
    codart       long,
    desart       text(255) COLLATE @TEXT@,
    umart        text(2) COLLATE @TEXT@,
    imbart       double,
    przart       currency,
    przpub       single,
    ivart        short,
    ea1art       text(13) COLLATE @TEXT@,
    codrep       long,
    desrep       text(20) COLLATE @TEXT@,
    codgru       int,
    desgru       text(255) COLLATE @TEXT@,
    codsot       long,
    dessot       text(255) COLLATE @TEXT@,
    desfor       text(255) COLLATE @TEXT@,
    tipges       text(1) COLLATE @TEXT@,
    tipart       text(255) COLLATE @TEXT@,
    colli        double,
    quantiuo     double,
    colliuo      double,
    datauo       date,
    orauo        date,
    stato        text(255) COLLATE @TEXT@,
    marchio      text(255) COLLATE @TEXT@,
    fl1art       short,
    fl2art       short,
    fl3art       text(255) COLLATE @TEXT@,
    przoff       single,
    data1        date,
    data2        date,
    pezzatura    int,
    umconf       text(2) COLLATE @TEXT@,
    artvariato   text(1) COLLATE @TEXT@,
    datagg       date,
    ora          date
);
CREATE INDEX @INDEX(articolo,primary)@ ON articolo (codart);
CREATE INDEX @INDEX(articolo,desart)@ ON articolo (desart);

-- EAN codes of the articles, several per article.
CREATE TABLE codean (
    codare       long,
    eanare       text(13) COLLATE @TEXT@,
    statoe       text(255) COLLATE @TEXT@
);
CREATE INDEX @INDEX(codean,keyean)@ ON codean (eanare);
CREATE INDEX @INDEX(codean,codare)@ ON codean (codare);

-- Price variations and new articles waiting to be applied (one row per EAN, so codes repeat).
CREATE TABLE variazioni (
    sel          text(1) COLLATE @TEXT@,
    codart       long,
    desart       text(255) COLLATE @TEXT@,
    umart        text(255) COLLATE @TEXT@,
    imbart       double,
    ivart        text(255) COLLATE @TEXT@,
    przart       currency,
    przvec       double,
    perc         double,
    przpub       single,
    margv        single,
    margn        single,
    codvar       int,
    codrep       int,
    codgru       long,
    codsot       long,
    pezzatura    int,
    ea1art       text(255) COLLATE @TEXT@,
    desgru       text(255) COLLATE @TEXT@,
    dessot       text(255) COLLATE @TEXT@,
    desfor       text(255) COLLATE @TEXT@,
    tipges       text(255) COLLATE @TEXT@,
    tipart       double,
    colli        double,
    stato        text(255) COLLATE @TEXT@,
    fl3art       text(255) COLLATE @TEXT@
);
CREATE INDEX @INDEX(variazioni,primary)@ ON variazioni (codart);

-- Merchandise groups, subgroups and departments.
CREATE TABLE gruppi (
    codice       long,
    descrizione  text(255) COLLATE @TEXT@,
    reparto      int,
    ricarica     int
);

CREATE TABLE sottogruppi (
    descrizione  text(30) COLLATE @TEXT@,
    codsot       long,
    codgru       long
);

CREATE TABLE reparti (
    descrizione  text(30) COLLATE @TEXT@,
    codrep       long
);

-- Offer types (read only).
CREATE TABLE offtab (
    brex         text(255) COLLATE @TEXT@,
    codice       long,
    descrizione  text(255) COLLATE @TEXT@
);

-- Units of measure.
CREATE TABLE unita (
    codice       text(2) COLLATE @TEXT@,
    descrizione  text(20) COLLATE @TEXT@
);
CREATE INDEX @INDEX(unita,codice)@ ON unita (codice);

-- Promotion headers (anno + numero) and lines (bannoc + bnumer + bns). The record dates of the
-- promotion files are kept as the 8-character texts of the file.
CREATE TABLE locte (
    anno         long,
    numero       long,
    data1        date,
    data2        date,
    dsccliente   text(255) COLLATE @TEXT@,
    codutente    long,
    dataor       text(255) COLLATE @TEXT@,
    cliente      long,
    tipo         text(255) COLLATE @TEXT@,
    sel          text(255) COLLATE @TEXT@
);

CREATE TABLE locmo (
    bnumer       long,
    bannoc       long,
    bdator       text(255) COLLATE @TEXT@,
    bns          long,
    articoli     long,
    imballo      double,
    prezzo       double,
    codute       long,
    costof       double,
    cosmp        double,
    quantita     double,
    bflag1       short,
    bflag2       text(255) COLLATE @TEXT@,
    iva          text(255) COLLATE @TEXT@,
    przpub       double,
    unitam       text(255) COLLATE @TEXT@,
    eanrig       text(255) COLLATE @TEXT@,
    colli        double,
    codafo       text(255) COLLATE @TEXT@,
    sconto       double,
    scopro       double,
    przpro       double,
    codpro       text(255) COLLATE @TEXT@,
    commesso     double,
    taglia       text(255) COLLATE @TEXT@,
    tipmov       text(255) COLLATE @TEXT@,
    ric          long,
    marg         double,
    codrep       long,
    dsccolore    text(255) COLLATE @TEXT@,
    descrizione  text(255) COLLATE @TEXT@,
    desfor       text(255) COLLATE @TEXT@,
    desgru       text(255) COLLATE @TEXT@,
    codfor       long,
    sel          double,
    desa100      text(100) COLLATE @TEXT@
);

-- Supplier price-list lines (read only in this database).
CREATE TABLE listi01 (
    codart       long,
    Desart       text(255) COLLATE @TEXT@,
    desgru       text(255) COLLATE @TEXT@,
    desfor       text(255) COLLATE @TEXT@,
    cofart       double,
    cosmp        double,
    imbart       double,
    przart       currency,
    przpub       double,
    Umart        text(255) COLLATE @TEXT@,
    ivart        text(255) COLLATE @TEXT@,
    codafo       text(255) COLLATE @TEXT@
);
CREATE INDEX @INDEX(listi01,codafo)@ ON listi01 (codafo);
CREATE INDEX @INDEX(listi01,primary)@ ON listi01 (codart);

-- Work table of the printed price list's index of groups.
CREATE TABLE indice (
    gruppo       long,
    sottogruppo  long,
    descrizione  text(255) COLLATE @TEXT@,
    descrizioneb text(255) COLLATE @TEXT@,
    pagine       long
);

-- Promotional prices by EAN (Telxon reader).
CREATE TABLE promozioni (
    eanarp       text(255) COLLATE @TEXT@,
    dalarp       date,
    allarp       date,
    przarp       currency
);
CREATE INDEX @INDEX(promozioni,eanpro)@ ON promozioni (eanarp);

-- Readings and order files an import has set aside, by their aside name: a leftover file whose name is
-- here belongs to a committed import and is removed; any other is put back (see set_aside.h).
CREATE TABLE importati (
    nome         text(255) COLLATE @TEXT@,
    data         date
);

-- Each article paired with each of its EAN rows. Every column comes straight from its table, so
-- a write through the query (the ordering grids write Colli) lands in that table's row; the
-- article's rowid rides along as _rid_articolo for that purpose. "codean.eanare" is a column
-- name of its own, as the grids that read this query spell it.
CREATE VIEW doppio AS
SELECT articolo.rowid  AS _rid_articolo,
       articolo.colli  AS Colli,
       articolo.codart AS codart,
       codean.codare   AS codare,
       articolo.desart AS desart,
       articolo.umart  AS umart,
       articolo.imbart AS imbart,
       articolo.przart AS przart,
       articolo.ivart  AS ivart,
       articolo.ea1art AS ea1art,
       articolo.desfor AS desfor,
       articolo.desgru AS desgru,
       articolo.dessot AS dessot,
       articolo.stato  AS stato,
       articolo.tipges AS tipges,
       codean.eanare   AS eanare,
       codean.eanare   AS [codean.eanare]
  FROM articolo JOIN codean ON codean.codare = articolo.codart;

INSERT INTO listini (codlis, dsclistino) VALUES
    ('01', 'LISTINO GENERALE'),
    ('02', 'LISTINO SUPERMERCATI'),
    ('03', 'LISTINO SUPERETTE'),
    ('33', 'LISTINO CASH AND CARRY');

INSERT INTO tabsca (tcod, tdsc) VALUES
    (1, 'RIMESSA DIRETTA'),
    (2, 'RICEVUTA BANCARIA 30 GG D.F.'),
    (3, 'RICEVUTA BANCARIA 60 GG D.F.'),
    (4, 'RICEVUTA BANCARIA 30/60 GG D.F.'),
    (5, 'BONIFICO BANCARIO 30 GG D.F.'),
    (6, 'BONIFICO BANCARIO 60 GG F.M.'),
    (7, 'CONTRASSEGNO');
