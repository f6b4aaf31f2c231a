-- The stock-taking database (datinv.mdb): one row per counted line of a month's inventory,
-- identified by anno + mese + ns. quantita holds packages, Colli pieces; a row whose article was
-- not found carries a description beginning with "AAA".
-- Types as in the main database's schema (Jet type words read by the database layer).
CREATE TABLE inventario (
    anno         short,
    mese         short,
    ns           short,
    articolo     long,
    ean          text(13) COLLATE @TEXT@,
    descrizione  text(30) COLLATE @TEXT@,
    quantita     double,
    imballo      double,
    Colli        double,
    prezzo       currency,
    iva          short,
    unitam       text(2) COLLATE @TEXT@,
    totrig       currency
);
